#include "generate/inputs.h"

#include "text/cp932.h"

namespace pagex {

bool NormalizePassword(std::string_view in, std::string& out) {
  out.clear();
  if (in.size() > kMaxPasswordChars) return false;
  for (char c : in) {
    const char kept = FilterPasswordChar(c);
    if (kept == 0 || kept == '\b') return false;
    out += kept;
  }
  return true;
}

std::string WithClosingPeriod(std::string_view message) {
  std::string out(message);
  const std::string_view last = LastChar(message);
  // A character compares by its first byte: every double-byte character and
  // every half-width katakana sorts above ".". A message that already ends a
  // sentence with the ideographic full stop 。 or the full-width ．, or the
  // half-width ｡, gets no second one.
  if (last == "\x81\x42" || last == "\x81\x44" || last == "\xA1") return out;
  if (!last.empty() && static_cast<unsigned char>(last[0]) > '.') out += '.';
  return out;
}

}  // namespace pagex
