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

namespace {

// Whether the last word of a line (after its last blank) holds a backslash of
// its own, not the trail byte 0x5C of a character such as 表: a path, which a
// full stop would lengthen.
bool EndsInPath(std::string_view line) {
  bool backslash = false;
  for (std::size_t i = 0; i < line.size(); i += CharLength(line, i)) {
    if (line[i] == ' ') backslash = false;
    if (line[i] == '\\' && CharLength(line, i) == 1) backslash = true;
  }
  return backslash;
}

}  // namespace

std::string WithClosingPeriod(std::string_view message) {
  // The first line is the message's sentence; the lines after it (a path, a
  // detail) are left as they are.
  const std::size_t end = message.find('\n');
  const std::string_view line = message.substr(0, end);
  std::string out(message);
  const std::string_view last = LastChar(line);
  // A character compares by its first byte: every double-byte character and
  // every half-width katakana sorts above ".". A message that already ends a
  // sentence with the ideographic full stop 。 or the full-width ．, or the
  // half-width ｡, gets no second one, nor does one that ends in a path.
  if (last == "\x81\x42" || last == "\x81\x44" || last == "\xA1" || EndsInPath(line)) return out;
  if (!last.empty() && static_cast<unsigned char>(last[0]) > '.') out.insert(line.size(), 1, '.');
  return out;
}

}  // namespace pagex
