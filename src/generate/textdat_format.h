// The layout of a text data file "TextDat.c" + N, shared by the writer and
// the reader: its fixed lines, the plain form's literal width and the
// enciphered form's row width and check value constants. The viewer's source
// reads the four variables these lines define.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pagex {

inline constexpr std::string_view kPlainPasswordLine = "char far Password = 0;";
inline constexpr std::string_view kCipherPasswordLine = "char far Password = 1;";
inline constexpr std::string_view kArrayOpenLine = "char far TextDat[] = {";
inline constexpr std::string_view kArrayCloseLine = "};";
inline constexpr std::string_view kTextSizePrefix = "int TextSize = ";  // N;
inline constexpr std::string_view kPlainCheckLine = "int CipherChk = 0;";
inline constexpr std::string_view kCipherCheckPrefix = "int CipherChk = 0x";  // HHHH;

// "int TextSize = N;", the trailer's count line of both forms.
inline std::string TextSizeLine(std::uint64_t count) {
  return std::string(kTextSizePrefix) + std::to_string(count) + ";";
}

// Plain form: a text literal holds 80 bytes of the line (81 when a double-byte
// character begins at its 80th byte); each line ends with this literal line.
inline constexpr std::size_t kLiteralBytes = 80;
inline constexpr std::string_view kLineEndLiteralLine = "\t\"\\xd\"";

// Enciphered form: rows of 20 values "%3d," after two tabs; a volume whose
// values fill their rows exactly closes with this line.
inline constexpr unsigned kRowValues = 20;
inline constexpr std::string_view kClosingZeroLine = "\t0";

// The check value starts at the seed; each byte b of the plain stream makes it
// check * b + addend, kept to 16 bits. The viewer's source tests a password
// with the same two constants.
inline constexpr std::uint16_t kCheckSeed = 0x4B1D;
inline constexpr std::uint16_t kCheckAddend = 0x2F37;

}  // namespace pagex
