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

}  // namespace pagex
