// Reading a text data file back: the strict inverse of the writer in
// textdat.h, for `pagexgen decode` and `verify` and for the round-trip fuzzer.
// Every byte of the file must be where the writer puts it; anything else is a
// damaged file, reported as an Error naming the line of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/errors.h"

namespace pagex {

struct DecodedVolume {
  bool enciphered = false;
  std::uint64_t textSize = 0;      // TextSize, equal to the body's count
  std::uint16_t check = 0;         // CipherChk (0 in the plain form)
  std::vector<std::string> lines;  // the volume's lines, without line ends
};

// A text data file that cannot be read back: a damaged file, or an enciphered
// one with a wrong password or none. Its words are the path, ": " and the
// decoder's reason, in either language.
class TextDatError : public Error {
 public:
  TextDatError(const std::string& path, const Error& reason);
  std::string In(Language language) const override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string reasons_[2];  // Japanese, English
};

// Reads the text data file at `path`; its Errors are TextDatErrors. An enciphered file is deciphered with
// `password` (1 to 256 bytes); without one it is an Error, and a CipherChk
// that the deciphered text does not give means a wrong password or a damaged
// file. File failures raise IoError. The file is read as a stream: no more
// than one volume's text (at most kVolumeLimit bytes) is ever held.
DecodedVolume DecodeTextDat(const std::string& path, std::string_view password);

// The same for a file's bytes in memory.
DecodedVolume DecodeTextDatBytes(std::string_view bytes, std::string_view password);

}  // namespace pagex
