#include "text/cp932.h"

namespace pagex {

std::size_t LastCharPos(std::string_view s) {
  std::size_t last = s.size();
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) last = i;
  return last;
}

std::string_view LastChar(std::string_view s) {
  return s.substr(LastCharPos(s));
}

std::string_view CutChars(std::string_view s, std::size_t n) {
  if (s.size() <= n) return s;
  std::size_t i = 0;
  while (i < n) {
    std::size_t len = CharLength(s, i);
    if (i + len > n) break;
    i += len;
  }
  return s.substr(0, i);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    char c = path[i];
    if (c == '.') dot = i;
    else if (c == '\\' || c == '/' || c == ':') dot = std::string_view::npos;
  }
  std::string out(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
  out += ext;
  return out;
}

namespace {

// Whether a line ends in a path, which a full stop would lengthen: the text
// after its last ": " (where a message names a path, which may hold blanks),
// or else its last word, holds a backslash of its own, not the trail byte 0x5C
// of a character such as 表.
bool EndsInPath(std::string_view line) {
  bool backslash = false;
  bool named = false;  // after a ": "
  for (std::size_t i = 0; i < line.size(); i += CharLength(line, i)) {
    if (line[i] == ':' && i + 1 < line.size() && line[i + 1] == ' ') {
      named = true;
      backslash = false;
    }
    if (line[i] == ' ' && !named) backslash = false;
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
