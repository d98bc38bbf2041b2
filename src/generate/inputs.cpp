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
  // every half-width katakana sorts above ".".
  if (!last.empty() && static_cast<unsigned char>(last[0]) > '.') out += '.';
  return out;
}

}  // namespace pagex
