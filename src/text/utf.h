// UTF-8 decoding, strict: no overlong form, no surrogate, nothing above
// U+10FFFF. Shared by the detection and the converting reader, so that the
// two agree on what valid UTF-8 is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pagex {

// Whether any of the 8 bytes of w is below 0x20 (a control byte) or above
// 0x7F: bytes that a plain ASCII run cannot take as they are.
inline bool HasControlOrHigh(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  return ((w - kOnes * 0x20) | w) & kHigh;
}

// Whether p[0..3) is a three-byte character of U+1000-U+CFFF or
// U+E000-U+FFFF (leads E1-EC, EE, EF: no overlong form, no surrogate can be
// among them), the bulk of Japanese text; c is set.
inline bool ThreeByteCharacter(const unsigned char* p, char32_t& c) {
  const unsigned b = p[0];
  if (b < 0xE1 || b > 0xEF || b == 0xED || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
  c = (b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
  return true;
}

// The number of bytes below 0x80 at the start of p[0..n).
inline std::size_t AsciiRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Decodes the character at p[0] (n >= 1 bytes available): its length in
// bytes with c set; 0 when its bytes so far are valid but it goes on past n;
// -1 when it is no valid UTF-8.
inline int DecodeUtf8(const unsigned char* p, std::size_t n, char32_t& c) {
  const unsigned b = p[0];
  if (b < 0x80) {
    c = b;
    return 1;
  }
  int len;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    c = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;       // no overlong form
    else if (b == 0xED) hi = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    c = b & 0x07;
    if (b == 0xF0) lo = 0x90;       // no overlong form
    else if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    if (static_cast<std::size_t>(k) >= n) return 0;
    const unsigned t = p[k];
    if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return -1;
    c = (c << 6) | (t & 0x3F);
  }
  return len;
}

}  // namespace pagex
