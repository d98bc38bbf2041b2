// Cutting a text into volumes of whole lines by the fit rule: a line joins the
// volume in hand while its bytes, one for its line end and the volume's count
// so far stay within 25,000.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "text/errors.h"
#include "text/textfile.h"

namespace pagex {

// A volume admits lines while its count stays within this many.
inline constexpr std::uint32_t kVolumeLimit = 25000;
// The longest line that fits a volume: its bytes and its line end.
inline constexpr std::uint32_t kMaxLineLength = kVolumeLimit - 1;

// The fit rule.
constexpr bool Fits(std::uint64_t length, std::uint64_t count) {
  return length + count + 1 <= kVolumeLimit;
}

// A line that fits no volume. Its words end with the window's hint when the
// line holds a line feed (its text seems to have LF line ends); the console
// gives a hint of its own after WithoutHint.
class LineTooLong : public Error {
 public:
  LineTooLong(std::uint64_t line, std::uint64_t bytes, bool atLeast, bool lfInLine);
  bool lfInLine() const { return lfInLine_; }
  Message WithoutHint() const;

 private:
  std::uint64_t line_, bytes_;
  bool atLeast_, lfInLine_;
};

// Reads the lines of a text volume by volume by the fit rule. A line that fits
// no volume (kMaxLineLength bytes or more) ends the volume in hand, and the
// next volume does not begin: BeginVolume raises an Error naming the line.
class VolumeLines {
 public:
  explicit VolumeLines(TextReader& in) : in_(in) {}
  // True while a line waits: one is carried, or the input is not at its end.
  bool HasLine();
  // Takes the volume's first line; raises the Error for a line too long.
  void BeginVolume();
  // The next line of a volume whose count is `count`; false when the volume
  // ends here (the line that does not fit is carried into the next one).
  bool Next(std::uint64_t count, std::string_view& line);
  // Number of the line last taken, counted from 1.
  std::uint64_t lineNumber() const { return lineNumber_; }

 private:
  bool Take();  // makes the next line wait, false at the end of the text
  TextReader& in_;
  bool waiting_ = false;
  std::string_view line_;
  TextReader::LineInfo info_;
  std::uint64_t read_ = 0;  // lines read so far
  std::uint64_t lineNumber_ = 0;
};

// One volume as the plain form would make it.
struct VolumePlan {
  int number = 0;
  std::uint64_t firstLine = 0, lastLine = 0;  // counted from 1
  std::uint64_t bytes = 0;                    // bytes of its lines, without line ends
  std::uint64_t textSize = 0;                 // TextSize in the plain form
};

// Walks the text from its start as the plain form would cut it, reporting each
// volume; returns the number of volumes. The plain form's volumes are never
// fewer than a run with enciphered volumes gives. Raises the Error of a line
// too long after reporting the volumes before it.
int PlanVolumes(TextReader& in, const std::function<void(const VolumePlan&)>& each = {});

}  // namespace pagex
