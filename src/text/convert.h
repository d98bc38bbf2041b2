// The converting stage of a text reader: turns the bytes of a text in UTF-8,
// UTF-16 or CP932 into CP932 bytes with the system's line rules, chunk by
// chunk, so that TextReader's line reading stays the same for every reading.
// A lone LF that ends a line becomes a CR (a LF after a CR stays, and the line
// reader consumes the pair as one end); a byte order mark at the start is
// dropped; the conversion stops at Ctrl-Z (U+001A), which ends the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/reading.h"

namespace pagex {

class TextConverter {
 public:
  explicit TextConverter(ReadOptions options);

  // The text begins again (a byte order mark may come).
  void Reset();

  // Converts the next bytes of the text, in[0..n), into out, which has room
  // for `room` bytes (at least 2); returns the bytes written and sets `used`
  // to the input bytes consumed. It stops when out is full, at Ctrl-Z
  // (ended() is then true), or before a character whose bytes are not all in
  // `in`: unless `last` says that no byte follows, when such a character, like
  // any invalid sequence, raises InvalidText: at once when nothing precedes it,
  // otherwise at the next call, so that the lines before it are read first.
  std::size_t Convert(const char* in, std::size_t n, std::size_t& used, char* out, std::size_t room, bool last);

  bool ended() const { return ended_; }
  const Replacements& replacements() const { return replaced_; }

 private:
  std::size_t ConvertUtf8(const unsigned char* in, std::size_t n, std::size_t& used, char* out,
                          std::size_t room, bool last);
  std::size_t ConvertUtf16(const unsigned char* in, std::size_t n, std::size_t& used, char* out,
                           std::size_t room, bool last);
  std::size_t ConvertCp932(const unsigned char* in, std::size_t n, std::size_t& used, char* out,
                           std::size_t room);
  // Writes the CP932 form of a character other than CR, LF and Ctrl-Z.
  char* Put(char32_t c, char* o);
  // A CR, LF or Ctrl-Z: false for Ctrl-Z, which ends the text.
  bool Control(unsigned c, char*& o);
  [[noreturn]] void Invalid() const;

  ReadOptions options_;
  const std::uint16_t* table_ = nullptr;  // Cp932Form of the BMP, for UTF-8 and UTF-16
  bool atStart_ = true;   // a byte order mark may come
  bool afterCr_ = false;  // the last character was a CR
  bool ended_ = false;
  bool invalid_ = false;  // an invalid sequence follows what was given out
  std::uint64_t line_ = 0;    // line ends passed
  std::uint64_t column_ = 0;  // characters of the line so far
  Replacements replaced_;
};

}  // namespace pagex
