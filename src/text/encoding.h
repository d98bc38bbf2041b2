// Conversion between CP932, the system's text, and the platform's text at the
// edges (command-line arguments, console output, file names). Code page 932 is
// always named explicitly, whatever the system's own code page is.
#pragma once

#include <string>
#include <string_view>

namespace pagex {

// False when the input is not valid UTF-8 or holds a character that has no
// CP932 form.
bool Utf8ToCp932(std::string_view in, std::string& out);
// False when the input holds bytes that are no CP932 text.
bool Cp932ToUtf8(std::string_view in, std::string& out);
// For messages: bytes that are no CP932 text become U+FFFD.
std::string Cp932ToUtf8Lossy(std::string_view in);

// Whether `cp932`, the CP932 form of `utf8`, converts back to exactly `utf8`.
// Some characters have a CP932 form that comes back as another character
// (U+301C WAVE DASH becomes 0x8160, which is U+FF5E FULLWIDTH TILDE), so a
// path holding one names another file once it has been CP932 text. Empty when
// the text comes back whole; otherwise the first character that does not, as
// "U+301C comes back as U+FF5E".
std::string Utf8RoundTripChange(std::string_view utf8, std::string_view cp932);

#ifdef _WIN32
// Converts without best-fit mappings: false when a character has no exact
// CP932 form.
bool WideToCp932(std::wstring_view in, std::string& out);
std::wstring Cp932ToWide(std::string_view in);
// The same for another code page (the system's ANSI one, CP_ACP, for the
// settings file's profile calls): bytes that are no text of it become U+FFFD;
// false when a character has no exact form in it.
std::wstring CodePageToWide(unsigned codePage, std::string_view in);
bool WideToCodePage(unsigned codePage, std::wstring_view in, std::string& out);
// As Utf8RoundTripChange, for a text that came as UTF-16.
std::string WideRoundTripChange(std::wstring_view wide, std::string_view cp932);
#endif

}  // namespace pagex
