/*
 * Checks a viewer folder's text data files against an input text, volume by volume. VolumeLines
 * cuts the input by the fit rule while each volume's file is decoded in turn. The count, kept in
 * that file's own form, decides where the input's volume ends, so a file must hold exactly the
 * lines that fit there. The batch file's count of copy lines, when there is one, bounds how many
 * volumes the input may give. The first disagreement goes into the RunComparison and ends the
 * walk.
 */
#include "generate/verify.h"

#include <algorithm>
#include <string_view>

#include "generate/plainform.h"
#include "generate/runfiles.h"
#include "generate/textdat_decode.h"
#include "generate/volumes.h"
#include "text/osfile.h"

namespace pagex {

namespace {

// Decodes volume n's file; a file that cannot be read back is told with its
// volume.
DecodedVolume DecodeVolume(const std::string& path, int n, const std::string& password) {
  try {
    return DecodeTextDat(path, password);
  } catch (const TextDatError& e) {
    // Only TextDatError is rewrapped, to carry the volume number; any other exception, such as
    // IoError, passes through unchanged.
    throw VolumeDecodeError(e, n);
  }
}

}  // namespace

std::optional<int> VolumesOfRun(const std::string& folder) {
  const std::string batch = JoinPath(folder, kBatchFileName);
  FileId id;
  // No batch file gives no count at all, which differs from a count of 0.
  if (!PathId(batch, id)) return std::nullopt;
  TextReader in(batch);
  constexpr std::string_view kCopy = "copy TextDat.c", kTo = " TextDat.c";
  int volumes = 0;
  std::string_view line;
  while (!in.Eof()) {
    in.ReadLine(line, 64);
    // A line counts when digits stand between the two fixed parts: "copy TextDat.c12 TextDat.c"
    // leaves "12". The size test demands at least one digit, and any digits count whatever their
    // value.
    if (line.size() <= kCopy.size() + kTo.size() || line.substr(0, kCopy.size()) != kCopy ||
        line.substr(line.size() - kTo.size()) != kTo)
      continue;
    const std::string_view number = line.substr(kCopy.size(), line.size() - kCopy.size() - kTo.size());
    if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) ++volumes;
  }
  return volumes;
}

RunComparison CompareRun(TextReader& in, const std::string& folder, const std::string& password,
                         const std::function<void(int volume)>& progress) {
  RunComparison result;
  // The run's own count of volumes: the input must give exactly as many.
  result.runVolumes = VolumesOfRun(folder);
  const std::optional<int>& run = result.runVolumes;
  VolumeLines lines(in);  // the input cut by the writer's own rules
  // Each call overwrites the one difference slot; every caller returns right after, so only the
  // first difference found is kept.
  auto differs = [&](RunDifferenceKind kind) -> RunDifference& {
    result.difference = RunDifference{};
    result.difference->kind = kind;
    result.difference->folder = folder;
    return *result.difference;
  };

  while (lines.HasLine()) {
    // The batch file's volumes are used up while input remains, so the input would begin one more
    // volume.
    if (run && result.volumes == *run) {
      RunDifference& d = differs(RunDifferenceKind::kInputGoesOn);
      d.runVolumes = *run;
      d.volume = *run + 1;
      d.inputLine = lines.lineNumber() + 1;
      return result;
    }
    lines.BeginVolume();
    const int number = result.volumes + 1;
    const std::string path = JoinPath(folder, TextDatName(number));
    const DecodedVolume volume = DecodeVolume(path, number, password);
    (volume.enciphered ? result.enciphered : result.plain) = true;
    auto differsHere = [&](RunDifferenceKind kind) -> RunDifference& {
      RunDifference& d = differs(kind);
      d.path = path;
      d.volume = number;
      return d;
    };

    std::uint64_t count = 0;  // the volume's count, in its own form
    std::string_view line;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
      // False means either the input ran out, or the waiting line does not fit the count so far
      // and the file goes on past where the writer would cut.
      if (!lines.Next(count, line)) {
        if (!lines.HasLine()) {
          differsHere(RunDifferenceKind::kMoreLinesThanInput).extraLines = volume.lines.size() - i;
        } else {
          // The refused line is carried, not taken, hence the +1.
          differsHere(RunDifferenceKind::kMoreLinesThanFit).inputLine = lines.lineNumber() + 1;
        }
        return result;
      }
      if (line != volume.lines[i]) {
        RunDifference& d = differsHere(RunDifferenceKind::kLineDiffers);
        d.fileLine = i + 1;
        // Here the line was taken, so lineNumber() is its own number.
        d.inputLine = lines.lineNumber();
        return result;
      }
      // The count grows as the file's own form counts: each byte plus one for the line end when
      // enciphered, PlainCount when plain. Next applies the fit rule to that total.
      count += volume.enciphered ? line.size() + 1 : PlainCount(line);
    }
    // The file is exhausted; a further line that still fits would have gone into this volume.
    if (lines.Next(count, line)) {
      differsHere(RunDifferenceKind::kEndsBeforeFit).inputLine = lines.lineNumber();
      return result;
    }
    result.lines += volume.lines.size();
    result.volumes = number;
    if (progress) progress(number);
  }
  // The batch file lists more volumes than the input gives.
  if (run && result.volumes < *run) {
    RunDifference& d = differs(RunDifferenceKind::kRunHasMore);
    d.runVolumes = *run;
    d.inputVolumes = result.volumes;
    return result;
  }
  // Without the batch file, a next volume could be the same run's or an older
  // run's: which one cannot be told, so neither is taken for granted.
  const std::string next = JoinPath(folder, TextDatName(result.volumes + 1));
  // Only checked without a batch file; with one, its count above decides.
  if (FileId id; !run && PathId(next, id)) {
    RunDifference& d = differs(RunDifferenceKind::kNextWithoutBatch);
    d.path = next;
    d.volume = result.volumes + 1;
    d.inputVolumes = result.volumes;
  }
  return result;
}

}  // namespace pagex
