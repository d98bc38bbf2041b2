// How a text file is read: as CP932 bytes as it stands (the system's own
// reading), or converted from UTF-8 or UTF-16 to CP932 and with a lone line
// feed ending a line too; what a text looks like, found before it is read; and
// what a converted reading had to replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "text/errors.h"

namespace pagex {

enum class TextEncoding { kCp932, kUtf8, kUtf16Le, kUtf16Be };

// "CP932", "UTF-8", "UTF-16LE", "UTF-16BE".
const char* EncodingName(TextEncoding encoding);

// What a tidy of Aozora Bunko notation does with the readings 《…》: keeps
// them in full-width brackets where 《 stood, or drops them.
enum class Readings { kKeep, kDrop };

// How to read a text. The default is the system's own reading: CP932 bytes as
// they stand, a line ends at CR (one LF after it consumed), a lone LF is a
// byte of its line.
struct ReadOptions {
  TextEncoding encoding = TextEncoding::kCp932;
  // A line feed that follows no carriage return ends a line too.
  bool lfEndsLine = false;
  // The lines, once converted, are tidied of Aozora Bunko notation (aozora.h).
  bool aozora = false;
  Readings readings = Readings::kKeep;  // with aozora

  // The bytes become other bytes before the line rules apply.
  bool Converts() const { return encoding != TextEncoding::kCp932 || lfEndsLine; }
  bool AsItStands() const { return !Converts() && !aozora; }
  bool operator==(const ReadOptions&) const = default;
};

class TextInput;

// What a text looks like, by its bytes up to the first Ctrl-Z (U+001A) and
// within its first kLookLimit bytes:
//   - a byte order mark: UTF-8 (EF BB BF), UTF-16LE (FF FE), UTF-16BE (FE FF);
//   - without one, UTF-16 when its first kTextChunk bytes hold NUL bytes in
//     the pattern of UTF-16 text (below);
//   - otherwise UTF-8 when the whole text is valid UTF-8 and holds at least
//     one character of more than one byte; CP932 otherwise, so a text of ASCII
//     alone is CP932. (A CP932 text has lead bytes 0x81-0x9F, which UTF-8 has
//     only inside a character, so any real one fails to be UTF-8 at once.)
//   - LF line ends: the text holds a line feed and no carriage return (counted
//     as characters of the encoding found).
//   - Aozora Bunko notation: what the look read, as the encoding found gives
//     it, holds the legend block of the notation or a few well-formed readings
//     and notes (LooksLikeAozora, aozora.h).
//
// UTF-16 without a byte order mark. A CP932 text never holds a NUL byte, and
// UTF-16 text holds one in each character of U+0001-U+00FF (ASCII: line ends,
// blanks, digits), at the odd offsets in UTF-16LE and at the even ones in
// UTF-16BE; even Japanese text has its line ends. The first kTextChunk bytes
// (a look that settles a CP932 text reads no fewer) are read as 16-bit units
// in each byte order, each order up to its own U+001A. An order fits when its
// units hold no U+0000, no other control character but tab, LF, VT, FF and
// CR, and no surrogate out of a pair, and when at least two of them hold a
// NUL byte, one at least a character of U+0001-U+00FF. The text is UTF-16 in
// the order that fits; when both do, in the one with more line ends (CR, LF),
// then with more characters of U+0001-U+00FF; a tie gives neither. (Japanese
// holds NUL bytes at the other offset too: U+3000 and U+4E00 一 are 00 30 and
// 00 4E in UTF-16LE. Read in the wrong order, line ends are U+0D00 and U+0A00,
// and much Japanese text gives a lone surrogate: U+30DE マ is DE 30 in
// UTF-16LE.)
//
// A byte 0x1A ends a CP932 or UTF-8 text, but in UTF-16 it is half of a
// character (U+FF1A, the full-width colon, is 1A FF in UTF-16LE), so the
// look for the pattern reads past it.
struct Detection {
  TextEncoding encoding = TextEncoding::kCp932;
  bool bom = false;     // the encoding is that of a byte order mark
  bool lfOnly = false;  // LF line ends
  bool aozora = false;  // Aozora Bunko notation

  // Whether reading it converted would differ from reading it as it stands.
  bool Convertible() const { return encoding != TextEncoding::kCp932 || lfOnly; }
  // The reading that converts what was found.
  ReadOptions Conversion() const { return {encoding, lfOnly}; }
  // Whether the text is certainly no CP932 text read as it stands: it begins
  // with a byte order mark, or holds NUL bytes in the pattern of UTF-16. (A
  // text that is valid UTF-8 may still be CP932.)
  bool CertainlyNotCp932() const {
    return bom || encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
  }
  bool operator==(const Detection&) const = default;
};

// The bytes of a file that the detection and a converted reading read at a
// time.
inline constexpr std::size_t kTextChunk = std::size_t{1} << 18;

// The most bytes of a text that the look reads: an input without end (a
// device, a pipe) is looked at for no longer, and what follows cannot change
// the answer. A text whose first MiB is valid UTF-8 and holds a character of
// more than one byte is taken for UTF-8, and one that has a line feed and no
// carriage return there has LF line ends.
inline constexpr std::size_t kLookLimit = std::size_t{1} << 20;

// Looks at the text, reading it from its start in chunks of kTextChunk and
// keeping what it reads in `input`, where a reader finds it again; stops as
// soon as the answer is settled (a CP932 text with CR line ends is settled by
// its first kTextChunk bytes, once they hold a double-byte character and a
// line end), at the end of the text or after kLookLimit bytes. `goOn`, when
// given, is called before each read: false stops the look, which then gives
// no answer. Raises IoError when the input cannot be read.
std::optional<Detection> LookAtText(TextInput& input, const std::function<bool()>& goOn = {});

// The characters of a converted reading that have no CP932 form and were
// written as the geta mark "〓" (0x81 0xAC). Positions count from 1: the line
// as the reading cuts lines, the column in characters of that line (a
// character of the file's encoding, a surrogate pair one, a tab one).
struct Replacements {
  std::uint64_t count = 0;
  std::uint64_t line = 0;    // of the first; 0 when there is none
  std::uint64_t column = 0;  // of the first
  bool operator==(const Replacements&) const = default;
};

// The CP932 geta mark, written for a character that has no CP932 form.
inline constexpr char kGetaMark[] = "\x81\xAC";

// A converted text that is not valid in its encoding: a byte sequence that is
// no UTF-8, a lone surrogate or an odd last byte in UTF-16. Names the line and
// the column (as Replacements counts them) where the fault begins.
class InvalidText : public Error {
 public:
  InvalidText(TextEncoding encoding, std::uint64_t line, std::uint64_t column);
  std::uint64_t line() const { return line_; }
  std::uint64_t column() const { return column_; }

 private:
  std::uint64_t line_, column_;
};

// The CP932 code of a character: a single byte (below 0x100) or lead byte <<
// 8 | trail byte; kNoCp932Form when it has none. The forms are those of the
// platform's conversion with code page 932 named (iconv's CP932, or the Win32
// conversion calls), kept only where they convert back to the same character,
// so both give the same answer; and the seven characters of JIS X 0208 that
// Microsoft's table gives other code points (〜 U+301C, ‖ U+2016, − U+2212,
// — U+2014, ¢, £, ¬) take the CP932 code of their JIS position. Characters
// beyond U+FFFF have none. The table is made on first use.
inline constexpr std::uint16_t kNoCp932Form = 0xFFFF;
std::uint16_t Cp932Form(char32_t c);

}  // namespace pagex
