// The table of CP932 forms behind Cp932Form (reading.h), and the platform's
// conversion calls it is made from (encoding_posix.cpp: iconv; encoding_win.cpp:
// WideCharToMultiByte and MultiByteToWideChar, code page 932 named).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pagex {

// Cp932Form of every character U+0000-U+FFFF, made once on first use; safe to
// call from any thread.
const std::uint16_t* Cp932Table();

// Each of the n characters (none a surrogate) converted by the platform to
// CP932, as a code in Cp932Form's form; kNoCp932Form where it gives none.
void PlatformToCp932(const char16_t* in, std::size_t n, std::uint16_t* out);
// Each of the n CP932 codes converted back by the platform; 0xFFFF where it
// gives none.
void PlatformFromCp932(const std::uint16_t* in, std::size_t n, char16_t* out);

}  // namespace pagex
