// Texts in other encodings for the tests of converted reading: a CP932 text
// as UTF-8 (the platform's conversion) or UTF-16, and with LF line ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/encoding.h"

namespace pagex::testing {

// UTF-8 text as UTF-16, little- or big-endian, each unit's two bytes.
inline std::string Utf8ToUtf16(std::string_view utf8, bool littleEndian) {
  std::string out;
  auto unit = [&](unsigned u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += littleEndian ? lo : hi;
    out += littleEndian ? hi : lo;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The CP932 text as UTF-8; fails the test when it is no CP932 text.
inline std::string Cp932AsUtf8(std::string_view cp932) {
  std::string utf8;
  EXPECT_TRUE(Cp932ToUtf8(cp932, utf8)) << "not CP932 text";
  return utf8;
}

// Every CR LF as LF alone.
inline std::string LfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
inline constexpr char kUtf16LeBom[] = "\xFF\xFE";
inline constexpr char kUtf16BeBom[] = "\xFE\xFF";

}  // namespace pagex::testing
