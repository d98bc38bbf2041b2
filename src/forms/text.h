// The edge between the system's wide text and the program's CP932 text, for
// the form layer.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pagex::forms {

std::wstring WindowText(HWND hwnd);

// The CP932 bytes that the text takes (a double-byte character two).
std::size_t Cp932Length(std::wstring_view text);

// The text as CP932; throws pagex::Error when a character has no CP932 form.
std::string ToCp932OrThrow(std::wstring_view text);

// One of the layer's own messages (each has a CP932 form) as CP932 text.
std::string Cp932Message(std::wstring_view text);

std::string WindowNotMadeMessage(DWORD error);

}  // namespace pagex::forms
