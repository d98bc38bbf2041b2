// The plain form of a text data file: each line as C string literals of 80
// bytes of the line (81 when a double-byte character begins at the 80th),
// then the line-end literal "\xd". Escapes: \" and \\ as ever; a lead byte
// that no trail byte follows becomes \ooo, a line feed \n and NUL \000, and the
// second ? of a would-be trigraph (?? and one of = ( / ) ' < ! > -) \?, so that
// every text compiles as it is. Each escape counts 2 and takes 1 byte of the line.
#pragma once

#include <cstdint>
#include <string_view>

#include "generate/textdat_format.h"
#include "text/textfile.h"

namespace pagex {

// The escapes of a line in the plain form: what it adds to the count beyond
// its bytes and its line end.
std::uint64_t PlainEscapes(std::string_view line);

// What a line adds to a plain volume's count.
inline std::uint64_t PlainCount(std::string_view line) {
  return line.size() + PlainEscapes(line) + 1;
}

void WritePlainHeader(TextWriter& out);
// Writes the line's text literals and its line-end literal; returns what the
// line adds to the count.
std::uint64_t WritePlainLine(TextWriter& out, std::string_view line);
void WritePlainTrailer(TextWriter& out, std::uint64_t count);

}  // namespace pagex
