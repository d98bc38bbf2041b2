// The per-byte work of the two text data forms, done the way the build does it
// (SSE2 where it has it) and from the portable tables, which the build without
// SSE2 (i686) uses. The product calls only the first; the tests and the fuzzer
// hold the two to one answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pagex::ways {

// Where the plain form escapes a line's bytes and where a trail byte completes
// a double-byte character, a bit per byte; and the number of escapes.
struct PlainMasks {
  std::vector<std::uint64_t> escape, trail;
  std::uint64_t escapes = 0;
  bool operator==(const PlainMasks&) const = default;
};
PlainMasks LinePlainMasks(std::string_view line);
PlainMasks PlainMasksByTable(std::string_view line);

// The enciphered form's "%3d," texts of a line's m bytes at s, each XOR the
// byte n places back (the n bytes before s are readable), 4 bytes a value; up
// to 15 values' texts past the end may be written too, so `text` has room for
// the next multiple of 16.
void LineValueTexts(const unsigned char* s, std::size_t m, unsigned n, char* text);
// The texts of n values, 4 bytes each.
void ValueTextsByTable(const unsigned char* values, std::size_t n, char* out);

}  // namespace pagex::ways
