/*
 * Implements the encoding functions on Windows with MultiByteToWideChar and WideCharToMultiByte,
 * using UTF-16 as the middle form, so UTF-8 and CP932 text each pass through a wide string on the
 * way to the other. ToWide and FromWide hold the size-then-fill pattern that the string
 * conversions share. Strict decoding refuses invalid bytes, and encoding into any code page but
 * UTF-8 refuses best-fit substitutes. The per-character Platform functions call the API once for
 * each UTF-16 unit, so a unit that does not convert marks only its own slot.
 */
#include <windows.h>

#include "text/cp932table.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/reading.h"

namespace pagex {

namespace {

constexpr UINT kCp932 = 932;

// Asks first for the length, then fills out. With strict set, MB_ERR_INVALID_CHARS makes an
// invalid byte fail the size query, so the result is false; without it such bytes become U+FFFD.
// Empty input returns true at once, because a zero-length call reports failure.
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
  // CP_UTF8 must get neither WC_NO_BEST_FIT_CHARS nor a usedDefault pointer, or the call fails, so
  // both are left out for it.
  DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* used = cp == CP_UTF8 ? nullptr : &usedDefault;
  int n = ::WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0,
                                nullptr, used);
  if (n <= 0) return false;
  out.resize(static_cast<std::size_t>(n));
  ::WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n, nullptr,
                        used);
  // usedDefault reports a character replaced by the default one because it has no exact form; out
  // then holds that text, but the result is false.
  return !usedDefault;
}

}  // namespace

std::wstring CodePageToWide(unsigned codePage, std::string_view in) {
  std::wstring out;
  ToWide(codePage, in, out, false);
  return out;
}

bool WideToCodePage(unsigned codePage, std::wstring_view in, std::string& out) {
  return FromWide(codePage, in, out);
}

// One character at a time, so that each answer is its own; no best-fit
// mapping: a character without an exact form is marked by usedDefault.
void PlatformToCp932(const char16_t* in, std::size_t n, std::uint16_t* out) {
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t c = static_cast<wchar_t>(in[i]);
    unsigned char dst[4];
    BOOL usedDefault = FALSE;
    const int got = ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, &c, 1, reinterpret_cast<char*>(dst),
                                          sizeof dst, nullptr, &usedDefault);
    // A double-byte form is packed lead byte high, so the bytes 0x81 0x60 become 0x8160; a single
    // byte stays below 0x100.
    out[i] = usedDefault ? kNoCp932Form
             : got == 1  ? dst[0]
             : got == 2  ? static_cast<std::uint16_t>(dst[0] << 8 | dst[1])
                         : kNoCp932Form;
  }
}

void PlatformFromCp932(const std::uint16_t* in, std::size_t n, char16_t* out) {
  for (std::size_t i = 0; i < n; ++i) {
    const char src[2] = {static_cast<char>(in[i] >> 8), static_cast<char>(in[i] & 0xFF)};
    // A code below 0x100 is one byte, so only the low byte src[1] is passed; any other code passes
    // both bytes, lead byte first.
    const bool single = in[i] < 0x100;
    wchar_t dst[4];
    const int got = ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, single ? src + 1 : src, single ? 1 : 2,
                                          dst, 4);
    // A code that does not decode, or that decodes to more than one UTF-16 unit, becomes 0xFFFF.
    out[i] = got == 1 ? static_cast<char16_t>(dst[0]) : char16_t{0xFFFF};
  }
}

bool WideToCp932(std::wstring_view in, std::string& out) { return FromWide(kCp932, in, out); }

std::wstring Cp932ToWide(std::string_view in) {
  std::wstring out;
  ToWide(kCp932, in, out, false);
  return out;
}

// Decodes cp932 strictly and compares it with wide unit by unit. The first unit that differs is
// named, or else the extra or missing unit when one string is a prefix of the other.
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
  // Both halves are strict: invalid UTF-8 fails the first, and a character with no exact CP932
  // form fails the second.
  return ToWide(CP_UTF8, in, wide, true) && FromWide(kCp932, wide, out);
}

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  std::wstring wide;
  return ToWide(kCp932, in, wide, true) && FromWide(CP_UTF8, wide, out);
}

std::string Cp932ToUtf8Lossy(std::string_view in) {
  std::wstring wide;
  std::string out;
  // Invalid CP932 bytes become U+FFFD in the wide form, and UTF-8 can hold any wide text, so both
  // results are ignored.
  ToWide(kCp932, in, wide, false);
  FromWide(CP_UTF8, wide, out);
  return out;
}

}  // namespace pagex
