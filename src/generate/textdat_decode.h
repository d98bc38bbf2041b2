// Reading a text data file back: the strict inverse of the writer in
// textdat.h, for `pagexgen decode` and `verify` and for the round-trip fuzzer.
// Every byte of the file must be where the writer puts it; anything else is a
// damaged file, reported as an Error naming the line of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagex {

struct DecodedVolume {
  bool enciphered = false;
  std::uint64_t textSize = 0;      // TextSize, equal to the body's count
  std::uint16_t check = 0;         // CipherChk (0 in the plain form)
  std::vector<std::string> lines;  // the volume's lines, without line ends
};

// Reads the text data file at `path`. An enciphered file is deciphered with
// `password` (1 to 256 bytes); without one it is an Error, and a CipherChk
// that the deciphered text does not give means a wrong password or a damaged
// file. File failures raise IoError. The file is read as a stream: no more
// than one volume's text (at most kVolumeLimit bytes) is ever held.
DecodedVolume DecodeTextDat(const std::string& path, std::string_view password);

// The same for a file's bytes in memory.
DecodedVolume DecodeTextDatBytes(std::string_view bytes, std::string_view password);

}  // namespace pagex
