// Text data files "TextDat.c" + N: each volume of the input text as C source
// defining Password, TextDat, TextSize and CipherChk for the viewer's source,
// in the plain form (string literals) or the enciphered form (rows of byte
// values, with a check value of the plain text).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/textfile.h"

namespace pagex {

// A volume admits lines while its count stays within this many.
inline constexpr std::uint32_t kVolumeLimit = 25000;
// The longest line that fits a volume: its bytes and its line end.
inline constexpr std::uint32_t kMaxLineLength = kVolumeLimit - 1;

// The fit rule: a line joins a volume while its bytes, one for its line end
// and the volume's count so far stay within the limit.
constexpr bool Fits(std::uint64_t length, std::uint64_t count) {
  return length + count + 1 <= kVolumeLimit;
}

// The check value of the enciphered form starts at the seed; each byte b of
// the plain stream makes it check * b + addend, kept to 16 bits. The viewer's
// source tests a password with the same two constants.
inline constexpr std::uint16_t kCheckSeed = 0x4B1D;
inline constexpr std::uint16_t kCheckAddend = 0x2F37;

// Plain form. A text literal holds 80 bytes of the line, 81 when a double-byte
// character begins at its 80th byte. Escapes: \" and \\ as ever; a lead byte
// that no trail byte follows becomes \ooo, a line feed \n and NUL \000, and the
// second ? of a would-be trigraph (?? and one of = ( / ) ' < ! > -) \?, so that
// every text compiles as it is. Each escape counts 2 and takes 1 byte of the line.
inline constexpr std::size_t kLiteralBytes = 80;

// The escapes of a line in the plain form: what it adds to the count beyond
// its bytes and its line end.
std::uint64_t PlainEscapes(std::string_view line);

// What a line adds to a plain volume's count.
inline std::uint64_t PlainCount(std::string_view line) {
  return line.size() + PlainEscapes(line) + 1;
}

void WritePlainHeader(TextWriter& out);
// Writes the line's text literals and its line-end literal; returns what the
// line adds to the count.
std::uint64_t WritePlainLine(TextWriter& out, std::string_view line);
void WritePlainTrailer(TextWriter& out, std::uint64_t count);

// "int TextSize = N;", the trailer's count line of both forms.
std::string TextSizeLine(std::uint64_t count);

// The check value's step over a run of bytes, as the map x -> m * x + c.
struct CheckStep {
  std::uint16_t m = 1;
  std::uint16_t c = 0;
  std::uint16_t Apply(std::uint16_t x) const {
    return static_cast<std::uint16_t>(std::uint32_t{m} * x + c);
  }
};
CheckStep CheckStepOf(std::string_view bytes);

// The enciphered form of one volume: an autokey cipher primed with the
// password (a key table walked by the stream, each plain byte replacing the
// entry it was enciphered with), written as rows of 20 "%3d," values.
class CipherVolume {
 public:
  // Writes the header lines. The password holds 1 to 256 bytes.
  CipherVolume(TextWriter& out, std::string_view password);
  // Enciphers the line's bytes and its carriage return.
  void WriteLine(std::string_view line);
  // Writes the closing line and the trailer.
  void Finish();

  std::uint64_t count() const { return count_; }
  std::uint16_t check() const { return check_; }

 private:
  TextWriter& out_;
  std::array<unsigned char, 256> key_{};
  unsigned keyLength_;
  unsigned keyPos_ = 0;
  std::uint16_t check_ = kCheckSeed;
  std::uint64_t count_ = 0;
  unsigned column_ = 0;   // values in the row being built
  char* row_ = nullptr;   // where the next value of that row goes
  std::string stream_;    // the line's plain stream
  std::vector<unsigned char> values_;   // its enciphered values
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

// What the text data writer asks of the window or the console that runs it.
class WriterHost {
 public:
  virtual ~WriterHost() = default;
  // The run begins: show the busy cursor and the Abort button, clear Aborted.
  virtual void RunStarted() {}
  // The run ends, by any way: hide the Abort button, show the normal cursor.
  virtual void RunEnded() {}
  // Tested before each volume; no later volume begins once it is true.
  virtual bool Aborted() { return false; }
  // Lets the host handle waiting input, once before each volume.
  virtual void HandleMessages() {}
  // The password of the volume about to begin, asked afresh for each: the
  // enciphered form when it is not empty, the plain form otherwise.
  virtual std::string VolumePassword() { return {}; }
  // A volume's file is written in full.
  virtual void VolumeWritten(int volume) { (void)volume; }
};

// Names of the files of volume n in the viewer folder.
std::string TextDatName(int n);

// Writes every volume of the text `source` into `folder` as "TextDat.c" + N
// from 1; returns the number of volumes written. Before writing anything it
// makes sure that no file it or the build files of the run could write is the
// input file itself. Higher-numbered files of earlier runs are left alone.
int MakeTextDatFiles(const std::string& source, const std::string& folder, WriterHost& host);

}  // namespace pagex
