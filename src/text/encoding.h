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

#ifdef _WIN32
bool WideToCp932(std::wstring_view in, std::string& out);
std::wstring Cp932ToWide(std::string_view in);
#endif

}  // namespace pagex
