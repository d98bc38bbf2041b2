// Checking a run's text data files against the text they were made from:
// TextDat.c1, TextDat.c2, ... of a viewer folder must give back the input's
// lines exactly, cut where the writer's fit rule cuts them, and the run must
// have as many volumes as the input gives. The answer is data: a host words
// it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "generate/textdat_decode.h"
#include "text/errors.h"
#include "text/textfile.h"

namespace pagex {

// How a run and its input part, the first way found.
enum class RunDifferenceKind {
  // The run has fewer volumes than the input gives: the input goes on after
  // the run's last volume (`runVolumes`); line `inputLine` begins volume
  // `volume`.
  kInputGoesOn,
  // The text data file `path` holds `extraLines` lines more than the input
  // has.
  kMoreLinesThanInput,
  // `path` holds more lines than fit: it goes on where line `inputLine` of
  // the input does not fit into it, and so begins the next volume.
  kMoreLinesThanFit,
  // `path`: its line `fileLine` is not line `inputLine` of the input.
  kLineDiffers,
  // `path` ends before line `inputLine` of the input, which fits into it.
  kEndsBeforeFit,
  // The run has more volumes (`runVolumes`) than the input gives
  // (`inputVolumes`).
  kRunHasMore,
  // There is no batch file, and the input gives `inputVolumes` volumes, but
  // the next text data file, `path`, is there: whether it is this run's or an
  // older run's cannot be told, so neither is taken for granted.
  kNextWithoutBatch,
};

// The first difference found, with what names it. Fields a kind does not use
// are empty or 0.
struct RunDifference {
  RunDifferenceKind kind = RunDifferenceKind::kLineDiffers;
  std::string folder;             // the viewer folder
  std::string path;               // the text data file concerned
  int volume = 0;                 // the volume of `path`, or the one the input would begin
  int runVolumes = 0;             // the run's volumes, as its batch file has them
  int inputVolumes = 0;           // the volumes the input gives
  std::uint64_t inputLine = 0;    // a line of the input, counted from 1
  std::uint64_t fileLine = 0;     // a line of the text data file, counted from 1
  std::uint64_t extraLines = 0;   // lines of the file beyond the input's end
  bool operator==(const RunDifference&) const = default;
};

// What the comparison found. Without a difference, the run is the input's:
// `volumes` and `lines` are all of it. With one, they count the volumes that
// agreed before it.
struct RunComparison {
  std::optional<RunDifference> difference;
  int volumes = 0;
  std::uint64_t lines = 0;
  // The forms of the volumes read (a run asks each volume's password afresh,
  // so one run can hold both).
  bool plain = false, enciphered = false;
  // The run's volumes, as its batch file has them; none without the file.
  std::optional<int> runVolumes;
};

// A volume's text data file that cannot be read back (TextDatError), with
// the volume's number.
class VolumeDecodeError : public TextDatError {
 public:
  VolumeDecodeError(const TextDatError& e, int volume) : TextDatError(e), volume_(volume) {}
  int volume() const { return volume_; }

 private:
  int volume_;
};

// How many volumes the run that wrote the folder's batch file (AdiGen.bat)
// had: one "copy TextDat.cN TextDat.c" line each. None when there is no batch
// file.
std::optional<int> VolumesOfRun(const std::string& folder);

// Compares the text data files of `folder` with the text `in` gives from where
// it stands, cut into volumes by the writer's rules (VolumeLines), volume by
// volume; an enciphered volume is deciphered with `password`. Stops at the
// first difference. `progress`, when given, is called with each volume's
// number once it has agreed. Raises VolumeDecodeError for a text data file
// that cannot be decoded, IoError for a file that cannot be read (a volume
// missing included), and the Error of a line too long for any volume.
RunComparison CompareRun(TextReader& in, const std::string& folder, const std::string& password,
                         const std::function<void(int volume)>& progress = {});

}  // namespace pagex
