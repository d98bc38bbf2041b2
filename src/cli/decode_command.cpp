// pagexgen decode and verify: the text data files read back.
#include <algorithm>
#include <optional>

#include "cli/commands.h"
#include "cli/readtext.h"
#include "cli/say.h"
#include "generate/runfiles.h"
#include "generate/textdat_decode.h"
#include "generate/volumes.h"
#include "generate/plainform.h"
#include "text/errors.h"
#include "text/messages.h"
#include "text/osfile.h"

namespace pagex {

namespace {

// The password given, as the window's edit would take it.
std::string PasswordOf(const Parsed& p) {
  std::string password;
  if (!NormalizePassword(p.Get("--password"), password)) throw UsageError(Message(msg::kBadPassword));
  return password;
}

// Decodes one text data file; its errors name the file (a file error names
// it itself).
DecodedVolume DecodeFile(const std::string& path, const std::string& password, Console& console) {
  try {
    return DecodeTextDat(path, password);
  } catch (const IoError&) {
    throw;
  } catch (const Error& e) {
    throw Error(path + ": " + e.In(console.UserLanguage()));
  } catch (const std::exception& e) {
    throw Error(path + ": " + e.what());
  }
}

}  // namespace

int Decode(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kDecodeOptions, {"FILE"});
  const OutputEncoding output(p);
  const DecodedVolume volume = DecodeFile(PathOf(p.operands[0], "FILE"), PasswordOf(p), console);
  std::string text;
  for (const std::string& line : volume.lines) {
    text += line;
    text += "\r\n";
  }
  output.Write(console, text);
  // The check value is fixed by the viewer's format: each byte multiplies
  // it, so once the bytes after a given one multiply to a multiple of 65536
  // (a few dozen bytes of text do), that byte and all before it no longer
  // count. An agreeing one is worth that much.
  if (volume.enciphered) Tell(console, msg::kCheckAgrees);
  return kExitOk;
}

namespace {

// How many volumes the run that wrote the folder's build batch file had: one
// "copy TextDat.cN TextDat.c" line each. None when there is no batch file.
std::optional<int> VolumesOfRun(const std::string& folder) {
  const std::string batch = JoinPath(folder, kBatchFileName);
  FileId id;
  if (!PathId(batch, id)) return std::nullopt;
  TextReader in(batch);
  constexpr std::string_view kCopy = "copy TextDat.c", kTo = " TextDat.c";
  int volumes = 0;
  std::string_view line;
  while (!in.Eof()) {
    in.ReadLine(line, 64);
    if (line.size() <= kCopy.size() + kTo.size() || line.substr(0, kCopy.size()) != kCopy ||
        line.substr(line.size() - kTo.size()) != kTo)
      continue;
    const std::string_view number = line.substr(kCopy.size(), line.size() - kCopy.size() - kTo.size());
    if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) ++volumes;
  }
  return volumes;
}

}  // namespace

int Verify(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kVerifyOptions,
                         {"INPUT"});
  const ReadingOptions reading(p, console);
  const std::string folder = FolderOptions(p, console).ViewerDir();
  const std::string password = PasswordOf(p);

  const std::string path = PathOf(p.operands[0], "INPUT");
  TextReader in = ReadInput(path, reading, console);
  // The run's own count of volumes: the input must give exactly as many.
  const std::optional<int> run = VolumesOfRun(folder);
  VolumeLines lines(in);  // the input cut by the writer's own rules
  Progress progress(console);
  int volumes = 0;
  std::uint64_t total = 0;
  bool plain = false, enciphered = false;
  auto differs = [&](const std::string& what) {
    progress.Clear();
    console.Message("pagexgen: not verified: " + what + "\n");
    return kExitFailure;
  };

  while (lines.HasLine()) {
    if (run && volumes == *run)
      return differs(Format("the run in %s has %d volume%s (%s), but the input goes on: line %llu begins "
                            "volume %d",
                            folder.c_str(), *run, *run == 1 ? "" : "s", kBatchFileName,
                            static_cast<unsigned long long>(lines.lineNumber() + 1), volumes + 1));
    lines.BeginVolume();
    const int number = ++volumes;
    const std::string path = JoinPath(folder, TextDatName(number));
    const DecodedVolume volume = DecodeFile(path, password, console);
    (volume.enciphered ? enciphered : plain) = true;

    std::uint64_t count = 0;  // the volume's count, in its own form
    std::string_view line;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
      if (!lines.Next(count, line)) {
        if (!lines.HasLine())
          return differs(Format("%s holds %llu lines more than the input has", path.c_str(),
                                static_cast<unsigned long long>(volume.lines.size() - i)));
        return differs(Format("%s holds more lines than fit: line %llu of the input begins the next volume",
                              path.c_str(), static_cast<unsigned long long>(lines.lineNumber() + 1)));
      }
      if (line != volume.lines[i])
        return differs(Format("%s: its line %llu is not line %llu of the input", path.c_str(),
                              static_cast<unsigned long long>(i + 1),
                              static_cast<unsigned long long>(lines.lineNumber())));
      count += volume.enciphered ? line.size() + 1 : PlainCount(line);
    }
    if (lines.Next(count, line))
      return differs(Format("%s ends before line %llu of the input, which fits into it", path.c_str(),
                            static_cast<unsigned long long>(lines.lineNumber())));
    total += volume.lines.size();
    progress.Update(number);
  }
  if (run && volumes < *run)
    return differs(Format("the run in %s has %d volume%s (%s), but the input gives %d", folder.c_str(), *run,
                          *run == 1 ? "" : "s", kBatchFileName, volumes));
  // Without the batch file, a next volume could be the same run's or an older
  // run's: which one cannot be told, so neither is taken for granted.
  if (FileId id; !run && PathId(JoinPath(folder, TextDatName(volumes + 1)), id))
    return differs(Format("the input gives %d volume%s, but %s is there too, and no %s says whether the run has it",
                          volumes, volumes == 1 ? "" : "s", TextDatName(volumes + 1).c_str(), kBatchFileName));
  progress.Clear();
  ReportReplacements(in.replacements(), console);
  const char* form = plain && enciphered ? " (plain and enciphered)" : enciphered ? " (enciphered)" : plain ? " (plain)" : "";
  console.OutputText(Format("verified: %d volume%s, %llu line%s%s\n", volumes, volumes == 1 ? "" : "s",
                        static_cast<unsigned long long>(total), total == 1 ? "" : "s", form));
  return kExitOk;
}

}  // namespace pagex
