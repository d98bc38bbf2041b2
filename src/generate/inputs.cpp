#include "generate/inputs.h"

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

}  // namespace pagex
