// Code page 932 (Shift-JIS) helpers. The system's text is CP932 bytes held in
// std::string; every length and limit counts bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pagex {

// The bytes that end a text's lines and the text itself, the same in CP932,
// ASCII and UTF-8: CR, LF and Ctrl-Z.
inline constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;

// Lead byte of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Byte that may follow a lead byte: 0x40-0x7E and 0x80-0xFC.
constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Length in bytes of the character that begins at s[i]: 2 for a lead byte
// followed by another byte, 1 otherwise (a lead byte at the end stands alone).
inline std::size_t CharLength(std::string_view s, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Offset at which the last character of s begins; s.size() when s is empty.
// Scans from the start, since a trail byte can look like any other byte.
std::size_t LastCharPos(std::string_view s);

// The last character of s (one or two bytes), empty when s is empty.
std::string_view LastChar(std::string_view s);

// The first at most n bytes of s, shortened by one when the cut would leave a
// lead byte without its trail byte.
std::string_view CutChars(std::string_view s, std::size_t n);

// The path with its extension (from the last period of the file name on)
// replaced by ext, or with ext appended when the name has none. ext includes
// its period. A trail byte 0x5C is never taken for a folder separator.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The application's error box adds a period to a message whose last character
// (a double-byte character taken whole) sorts above ".", unless that character
// is itself a full stop (。 ． ｡).
std::string WithClosingPeriod(std::string_view message);

}  // namespace pagex
