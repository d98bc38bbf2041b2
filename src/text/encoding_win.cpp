#include <windows.h>

#include "text/encoding.h"
#include "text/errors.h"

namespace pagex {

namespace {

constexpr UINT kCp932 = 932;

bool ToWide(UINT cp, std::string_view in, std::wstring& out, bool strict) {
  out.clear();
  if (in.empty()) return true;
  DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  int n = ::MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<std::size_t>(n));
  ::MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n);
  return true;
}

bool FromWide(UINT cp, std::wstring_view in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  BOOL usedDefault = FALSE;
  DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* used = cp == CP_UTF8 ? nullptr : &usedDefault;
  int n = ::WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0,
                                nullptr, used);
  if (n <= 0) return false;
  out.resize(static_cast<std::size_t>(n));
  ::WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n, nullptr,
                        used);
  return !usedDefault;
}

}  // namespace

bool WideToCp932(std::wstring_view in, std::string& out) { return FromWide(kCp932, in, out); }

std::wstring Cp932ToWide(std::string_view in) {
  std::wstring out;
  ToWide(kCp932, in, out, false);
  return out;
}

std::string WideRoundTripChange(std::wstring_view wide, std::string_view cp932) {
  std::wstring back;
  if (!ToWide(kCp932, cp932, back, true)) return "it does not come back from code page 932";
  std::size_t i = 0;
  while (i < wide.size() && i < back.size() && wide[i] == back[i]) ++i;
  if (i == wide.size() && i == back.size()) return {};
  if (i == wide.size()) return Format("it comes back with U+%04X added", static_cast<unsigned>(back[i]));
  if (i == back.size()) return Format("U+%04X does not come back", static_cast<unsigned>(wide[i]));
  return Format("U+%04X comes back as U+%04X", static_cast<unsigned>(wide[i]), static_cast<unsigned>(back[i]));
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
  std::wstring wide;
  return ToWide(CP_UTF8, in, wide, true) && FromWide(kCp932, wide, out);
}

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  std::wstring wide;
  return ToWide(kCp932, in, wide, true) && FromWide(CP_UTF8, wide, out);
}

std::string Cp932ToUtf8Lossy(std::string_view in) {
  std::wstring wide;
  std::string out;
  ToWide(kCp932, in, wide, false);
  FromWide(CP_UTF8, wide, out);
  return out;
}

}  // namespace pagex
