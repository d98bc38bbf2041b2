#include <errno.h>
#include <iconv.h>

#include "text/encoding.h"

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

}  // namespace

bool Utf8ToCp932(std::string_view in, std::string& out) { return Convert("CP932", "UTF-8", in, out); }

bool Cp932ToUtf8(std::string_view in, std::string& out) { return Convert("UTF-8", "CP932", in, out); }

std::string Cp932ToUtf8Lossy(std::string_view in) {
  std::string out;
  Convert("UTF-8", "CP932", in, out, true, "\xEF\xBF\xBD");
  return out;
}

}  // namespace pagex
