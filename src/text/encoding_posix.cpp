#include <errno.h>
#include <iconv.h>

#include "text/cp932table.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/reading.h"

namespace pagex {

namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Converts with iconv; false on any byte or character that does not convert.
// With lossy set, such an input byte is replaced by `replacement` instead.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out,
             bool lossy = false, std::string_view replacement = {}) {
  out.clear();
  if (IsAscii(in)) {  // ASCII is the same in UTF-8 and CP932
    out.assign(in);
    return true;
  }
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buf[1024];
  bool ok = true;
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if (!lossy) {
        ok = false;
        break;
      }
      out.append(replacement);
      ++src;
      --left;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else if (r != static_cast<std::size_t>(-1) && r > 0) {
      ok = false;  // a character was replaced by iconv: it has no exact form
      if (!lossy) break;
    }
  }
  ::iconv_close(cd);
  return ok || lossy;
}

// Converts one character or code at a time, so that each answer is its own.
class OneByOne {
 public:
  OneByOne(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw Error(Format("iconv cannot convert from %s to %s on this system", from, to));
  }
  ~OneByOne() { ::iconv_close(cd_); }
  OneByOne(const OneByOne&) = delete;
  OneByOne& operator=(const OneByOne&) = delete;

  // The bytes of the converted `in`; 0 when it does not convert exactly.
  std::size_t operator()(const char* in, std::size_t n, char* out, std::size_t room) {
    char* src = const_cast<char*>(in);
    char* dst = out;
    std::size_t left = n, free = room;
    const std::size_t r = ::iconv(cd_, &src, &left, &dst, &free);
    const bool ok = r == 0 && left == 0 && ::iconv(cd_, nullptr, nullptr, &dst, &free) == 0;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for the next
    return ok ? static_cast<std::size_t>(dst - out) : 0;
  }

 private:
  iconv_t cd_;
};

}  // namespace

void PlatformToCp932(const char16_t* in, std::size_t n, std::uint16_t* out) {
  OneByOne convert("CP932", "UTF-16LE");
  for (std::size_t i = 0; i < n; ++i) {
    const char src[2] = {static_cast<char>(in[i] & 0xFF), static_cast<char>(in[i] >> 8)};
    unsigned char dst[8];
    const std::size_t got = convert(src, 2, reinterpret_cast<char*>(dst), sizeof dst);
    out[i] = got == 1 ? dst[0] : got == 2 ? static_cast<std::uint16_t>(dst[0] << 8 | dst[1]) : kNoCp932Form;
  }
}

void PlatformFromCp932(const std::uint16_t* in, std::size_t n, char16_t* out) {
  OneByOne convert("UTF-16LE", "CP932");
  for (std::size_t i = 0; i < n; ++i) {
    const char src[2] = {static_cast<char>(in[i] >> 8), static_cast<char>(in[i] & 0xFF)};
    const bool single = in[i] < 0x100;
    unsigned char dst[8];
    const std::size_t got = convert(single ? src + 1 : src, single ? 1 : 2, reinterpret_cast<char*>(dst), sizeof dst);
    out[i] = got == 2 ? static_cast<char16_t>(dst[0] | dst[1] << 8) : char16_t{0xFFFF};
  }
}

bool Utf8ToCp932(std::string_view in, std::string& out) { return Convert("CP932", "UTF-8", in, out); }

bool Cp932ToUtf8(std::string_view in, std::string& out) { return Convert("UTF-8", "CP932", in, out); }

std::string Cp932ToUtf8Lossy(std::string_view in) {
  std::string out;
  Convert("UTF-8", "CP932", in, out, true, "\xEF\xBF\xBD");
  return out;
}

}  // namespace pagex
