/*
 * Turns chunks of UTF-8, UTF-16 or CP932 bytes into CP932 with line ends rewritten. Convert drops
 * a byte order mark once at the start and then hands the bytes to the converter for the encoding.
 * The UTF paths look each character up in table_ through Put, which writes 〓 for one without a
 * form and keeps the place of the first, and send CR, LF and Ctrl-Z through Control. line_,
 * column_ and afterCr_ carry over from one call to the next, and so do ended_ and invalid_, which
 * stop or fail the calls that follow.
 */
#include "text/convert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "text/cp932.h"
#include "text/cp932table.h"
#include "text/utf.h"

namespace pagex {

namespace {

// ASCII bytes that are copied as they are: all but CR, LF and Ctrl-Z.
constexpr std::array<bool, 256> kPlainAscii = [] {
  std::array<bool, 256> t{};
  // Bytes from 0x80 up stay false, so a scan over this table stops at the first non-ASCII byte as
  // well as at the three control bytes.
  for (unsigned c = 0; c < 0x80; ++c) t[c] = c != unsigned{kCr} && c != unsigned{kLf} && c != unsigned{kCtrlZ};
  return t;
}();

}  // namespace

TextConverter::TextConverter(ReadOptions options) : options_(options) {
  // Only the UTF paths read the table; CP932 input is copied without it.
  if (options_.encoding != TextEncoding::kCp932) table_ = Cp932Table();
}

void TextConverter::Reset() {
  atStart_ = true;
  afterCr_ = false;
  ended_ = false;
  invalid_ = false;
  line_ = column_ = 0;
  replaced_ = {};
}

// line_ and column_ count from 0, so the place reported counts from 1.
void TextConverter::Invalid() const { throw InvalidText(options_.encoding, line_ + 1, column_ + 1); }

bool TextConverter::Control(unsigned c, char*& o) {
  if (c == kCr) {
    *o++ = static_cast<char>(kCr);
    ++line_;
    column_ = 0;
    afterCr_ = true;
    return true;
  }
  if (c == kLf) {
    // The CR already counted the line, so the LF of a CR LF pair is written without counting a
    // second one.
    if (afterCr_) {
      *o++ = static_cast<char>(kLf);  // the line end's own LF
    } else if (options_.lfEndsLine) {
      // A CR in its place; the LF after it, if one comes, is lone again.
      *o++ = static_cast<char>(kCr);
      ++line_;
      column_ = 0;
    } else {
      *o++ = static_cast<char>(kLf);
      ++column_;
    }
    afterCr_ = false;
    return true;
  }
  // Nothing is written for Ctrl-Z; the caller stops consuming there.
  ended_ = true;  // Ctrl-Z
  return false;
}

char* TextConverter::Put(char32_t c, char* o) {
  // A character above U+FFFF has no entry in the table and always becomes 〓.
  std::uint16_t code = c < 0x10000 ? table_[c] : kNoCp932Form;
  if (code == kNoCp932Form) {
    // The count goes up on every replacement, but only the first one's place is stored.
    if (replaced_.count++ == 0) {
      replaced_.line = line_ + 1;
      replaced_.column = column_ + 1;
    }
    code = 0x81AC;  // 〓
  }
  if (code < 0x100) {
    *o++ = static_cast<char>(code);
  } else {
    *o++ = static_cast<char>(code >> 8);
    *o++ = static_cast<char>(code & 0xFF);
  }
  ++column_;
  afterCr_ = false;
  return o;
}

std::size_t TextConverter::Convert(const char* in, std::size_t n, std::size_t& used, char* out, std::size_t room,
                                   bool last) {
  used = 0;
  if (invalid_) Invalid();
  if (ended_) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  if (atStart_) {
    // The byte order mark of the encoding, dropped.
    std::string_view bom = options_.encoding == TextEncoding::kUtf8     ? "\xEF\xBB\xBF"
                           : options_.encoding == TextEncoding::kUtf16Le ? "\xFF\xFE"
                           : options_.encoding == TextEncoding::kUtf16Be ? "\xFE\xFF"
                                                                         : "";
    // An example: UTF-8 input whose first chunk is only EF BB, with more to come, consumes nothing
    // and waits. When that chunk is the last, the two bytes are not dropped and are converted as
    // text.
    const std::size_t k = std::min(n, bom.size());
    if (!bom.empty() && std::memcmp(p, bom.data(), k) == 0) {
      if (k < bom.size() && !last) return 0;  // not known yet
      if (k == bom.size()) {
        p += k;
        n -= k;
        used = k;
      }
    }
    atStart_ = false;
  }
  std::size_t u = 0, written = 0;
  switch (options_.encoding) {
    case TextEncoding::kUtf8: written = ConvertUtf8(p, n, u, out, room, last); break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: written = ConvertUtf16(p, n, u, out, room, last); break;
    case TextEncoding::kCp932: written = ConvertCp932(p, n, u, out, room); break;
  }
  used += u;
  return written;
}

std::size_t TextConverter::ConvertUtf8(const unsigned char* in, std::size_t n, std::size_t& used, char* out,
                                       std::size_t room, bool last) {
  const unsigned char* p = in;
  const unsigned char* const e = in + n;
  char* o = out;
  char* const oe = out + room;
  const std::uint16_t* const table = table_;  // held here: the writes through o may alias
  // Each pass keeps room for two bytes, since one character can give a double-byte code.
  while (p < e && oe - o >= 2) {
    // Plain ASCII goes as it is, eight bytes a step where it can; then the
    // three-byte characters of Japanese text with a form, one after another.
    const unsigned char* const runEnd = p + std::min<std::size_t>(e - p, oe - o);
    const unsigned char* const s = p;
    // The eight-byte steps end at the first word that HasControlOrHigh flags, and the byte loop
    // below goes on from there.
    for (std::uint64_t w; runEnd - p >= 8; p += 8, o += 8) {
      std::memcpy(&w, p, 8);
      if (HasControlOrHigh(w)) break;
      std::memcpy(o, &w, 8);
    }
    while (p < runEnd && kPlainAscii[*p]) *o++ = static_cast<char>(*p++);
    // Each ASCII byte and each three-byte character counts as one column.
    std::uint64_t chars = static_cast<std::uint64_t>(p - s);
    const unsigned char* const japanese = p;
    for (char32_t c; e - p >= 3 && oe - o >= 2 && ThreeByteCharacter(p, c); p += 3, ++chars) {
      const std::uint16_t code = table[c];
      // A character without a form is left for Put, which writes the 〓 and records its place.
      if (code == kNoCp932Form) break;
      if (code < 0x100) {
        *o++ = static_cast<char>(code);
      } else {
        o[0] = static_cast<char>(code >> 8);
        o[1] = static_cast<char>(code & 0xFF);
        o += 2;
      }
    }
    if (chars > 0) {
      column_ += chars;
      afterCr_ = false;
    }
    // Something was converted, so the loop goes round again to try the fast runs.
    if (p != japanese) continue;  // plain ASCII may follow
    if (p == e || oe - o < 2) break;
    // An ASCII byte that reaches this point is always CR, LF or Ctrl-Z.
    if (*p < 0x80) {
      if (!Control(*p++, o)) break;
      continue;
    }
    char32_t c;
    const int len = DecodeUtf8(p, static_cast<std::size_t>(e - p), c);
    if (len == 0 && !last) break;  // the rest comes with the next bytes
    if (len <= 0) {
      // With nothing written in this call the error is raised at once. Otherwise the output is
      // returned, and the next Convert throws.
      if (o == out) Invalid();
      invalid_ = true;
      break;
    }
    o = Put(c, o);
    p += len;
  }
  used = static_cast<std::size_t>(p - in);
  return static_cast<std::size_t>(o - out);
}

std::size_t TextConverter::ConvertUtf16(const unsigned char* in, std::size_t n, std::size_t& used, char* out,
                                        std::size_t room, bool last) {
  const bool le = options_.encoding == TextEncoding::kUtf16Le;
  const unsigned char* p = in;
  const unsigned char* const e = in + n;
  char* o = out;
  char* const oe = out + room;
  auto unit = [le](const unsigned char* q) -> unsigned { return le ? (q[0] | q[1] << 8) : (q[0] << 8 | q[1]); };
  auto invalid = [&] {
    if (o == out) Invalid();
    invalid_ = true;
  };
  while (e - p >= 2 && oe - o >= 2) {
    const unsigned u = unit(p);
    if (u < 0x80) {
      p += 2;
      if (kPlainAscii[u]) {
        *o++ = static_cast<char>(u);
        ++column_;
        afterCr_ = false;
      } else if (!Control(u, o)) {
        break;
      }
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {  // the first of a surrogate pair
      // A high surrogate whose low half is not in this chunk waits for the next one, unless no
      // bytes follow.
      if (e - p < 4) {
        if (last) invalid();
        break;
      }
      const unsigned low = unit(p + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        invalid();
        break;
      }
      // An example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. That is above
      // U+FFFF, so Put writes 〓.
      o = Put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), o);
      p += 4;
      continue;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {  // a second without a first
      invalid();
      break;
    }
    o = Put(u, o);
    p += 2;
  }
  // An odd byte at the very end.
  if (last && !ended_ && !invalid_ && e - p == 1 && oe - o >= 2) invalid();
  used = static_cast<std::size_t>(p - in);
  return static_cast<std::size_t>(o - out);
}

// CP932 as it stands but for the line ends: each byte gives one byte, and a
// LF byte is always a line feed (no trail byte is 10).
std::size_t TextConverter::ConvertCp932(const unsigned char* in, std::size_t n, std::size_t& used, char* out,
                                        std::size_t room) {
  // The output is never larger than the input, byte for byte, so the smaller of n and room bounds
  // both.
  std::size_t m = std::min(n, room);
  const bool ctrlZ = [&] {
    const void* z = std::memchr(in, static_cast<int>(kCtrlZ), m);
    if (z) m = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - in);
    return z != nullptr;
  }();
  char* o = out;
  std::size_t i = 0;
  while (i < m) {
    const void* lf = std::memchr(in + i, static_cast<int>(kLf), m - i);
    const std::size_t j = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - in) : m;
    if (j > i) {
      std::memcpy(o, in + i, j - i);
      o += j - i;
      // Trail bytes are never below 0x40, so a byte of 13 is always a real CR. The flag also
      // carries over when the chunk ends here.
      afterCr_ = in[j - 1] == kCr;
    }
    if (j == m) break;
    *o++ = static_cast<char>(afterCr_ ? kLf : kCr);
    afterCr_ = false;
    i = j + 1;
  }
  if (ctrlZ) ended_ = true;
  // The Ctrl-Z byte is counted as used but is never written.
  used = ctrlZ ? m + 1 : m;
  return static_cast<std::size_t>(o - out);
}

}  // namespace pagex
