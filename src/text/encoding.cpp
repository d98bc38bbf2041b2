#include "text/encoding.h"

#include <vector>

#include "text/errors.h"

namespace pagex {

namespace {

// The code points of UTF-8 text; a byte that begins no valid sequence counts
// as a code point of its own, so two texts still compare where they differ.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

std::string Utf8RoundTripChange(std::string_view utf8, std::string_view cp932) {
  std::string back;
  if (!Cp932ToUtf8(cp932, back)) return "it does not come back from code page 932";
  if (back == utf8) return {};
  const std::vector<char32_t> a = CodePoints(utf8), b = CodePoints(back);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size()) return Format("it comes back with U+%04X added", static_cast<unsigned>(b[i]));
  if (i == b.size()) return Format("U+%04X does not come back", static_cast<unsigned>(a[i]));
  return Format("U+%04X comes back as U+%04X", static_cast<unsigned>(a[i]), static_cast<unsigned>(b[i]));
}

}  // namespace pagex
