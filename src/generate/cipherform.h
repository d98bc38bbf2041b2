// The enciphered form of a text data file: an autokey cipher primed with the
// password (a key table walked by the stream, each plain byte replacing the
// entry it was enciphered with), written as rows of 20 "%3d," values, and a
// 16-bit check value of the plain stream.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "generate/textdat_format.h"
#include "text/textfile.h"

namespace pagex {

// The check value's step over a run of bytes, as the map x -> m * x + c.
struct CheckStep {
  std::uint16_t m = 1;
  std::uint16_t c = 0;
  std::uint16_t Apply(std::uint16_t x) const {
    return static_cast<std::uint16_t>(std::uint32_t{m} * x + c);
  }
};
CheckStep CheckStepOf(std::string_view bytes);

// The longest password the key table holds.
inline constexpr std::size_t kMaxKeyBytes = 256;

// One volume in the enciphered form.
class CipherVolume {
 public:
  // Writes the header lines. The password holds 1 to kMaxKeyBytes bytes; any
  // other length raises std::invalid_argument before anything is written.
  CipherVolume(TextWriter& out, std::string_view password);
  // Enciphers the line's bytes and its carriage return.
  void WriteLine(std::string_view line);
  // Writes the closing line and the trailer.
  void Finish();

  std::uint64_t count() const { return count_; }
  std::uint16_t check() const { return check_; }

 private:
  static constexpr std::size_t kRowLine = 2 + 4 * kRowValues + 2;  // two tabs, values, CR LF

  TextWriter& out_;
  unsigned keyLength_;
  std::uint16_t check_ = kCheckSeed;
  std::uint64_t count_ = 0;
  // The key table in closed form: the password, then the volume's plain
  // stream, so that each byte's value is it XOR the byte keyLength_ places
  // before it. Of the lines already written only their last keyLength_ bytes
  // are kept: they move to the front when a line would not fit behind them.
  std::unique_ptr<unsigned char[]> plain_;
  std::size_t plainRoom_ = 0, plainSize_ = 0;
  std::unique_ptr<char[]> text_;  // a line's values as "%3d," texts
  std::size_t textRoom_ = 0;
  // The row being built, kept here until it is full or the volume ends, when
  // the last value can still lose its comma.
  std::array<char, kRowLine> row_{};
  unsigned column_ = 0;  // values in the row being built
};

}  // namespace pagex
