#include "text/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace pagex {
namespace {

// "ソ" is 83 5C and "表" 95 5C: their trail byte is a backslash.
#define SO "\x83\x5C"
#define HYO "\x95\x5C"
#define A_KANA "\x83\x41"  // "ア": trail byte 'A'

TEST(Cp932, LeadAndTrailBytesAtTheirEdges) {
  struct Case {
    unsigned char c;
    bool lead, trail;
  };
  const Case cases[] = {
      {0x00, false, false}, {0x3F, false, false}, {0x40, false, true},  {0x5C, false, true},
      {0x7E, false, true},  {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},
      {0x9F, true, true},   {0xA0, false, true},  {0xDF, false, true},  {0xE0, true, true},
      {0xFC, true, true},   {0xFD, false, false}, {0xFF, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeadByte(c.c), c.lead) << std::hex << int{c.c};
    EXPECT_EQ(IsTrailByte(c.c), c.trail) << std::hex << int{c.c};
  }
}

TEST(Cp932, LastChar) {
  struct Case {
    std::string text, last;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "c"},
      {"ab" SO, SO},  // not the backslash alone
      {"ab\\", "\\"},
      {SO SO, SO},
      {"a" HYO "\\", "\\"},
      {"ab\x83", "\x83"},        // a lead byte at the end stands alone
      {"\x81\x81\x81", "\x81"},  // pair, then a lone lead byte
      {"\x81\x81\x81\x81", "\x81\x81"},
      {"\xB1\x5C", "\\"},  // half-width katakana is one byte
  };
  for (const Case& c : cases) EXPECT_EQ(LastChar(c.text), c.last) << c.text;
}

TEST(Cp932, CutCharsNeverSplitsACharacter) {
  struct Case {
    std::string text;
    std::size_t n;
    std::string cut;
  };
  const Case cases[] = {
      {"ABCDEFGH", 7, "ABCDEFG"},
      {"ABC", 7, "ABC"},
      {"ABCDEF" SO, 7, "ABCDEF"},       // the 7th byte is a lead byte: cut before it
      {"ABCDE" SO "H", 7, "ABCDE" SO},  // the character ends at the 7th byte
      {SO SO SO SO, 7, SO SO SO},
      {"ABCDEF\x83", 7, "ABCDEF\x83"},  // short enough: taken whole
      {"", 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutChars(c.text, c.n), c.cut) << c.text;
}

TEST(Cp932, ChangeFileExt) {
  struct Case {
    std::string path, ext, result;
  };
  const Case cases[] = {
      {"C:\\dir\\Pagex.exe", ".ini", "C:\\dir\\Pagex.ini"},
      {"C:\\dir\\Pagex", ".ini", "C:\\dir\\Pagex.ini"},
      {"C:\\dir.d\\Pagex", ".ini", "C:\\dir.d\\Pagex.ini"},
      {"/usr/dir.d/Pagex", ".ini", "/usr/dir.d/Pagex.ini"},
      {"C:a.b", ".ini", "C:a.ini"},
      {"C:\\dir\\a.tar.gz", ".ini", "C:\\dir\\a.tar.ini"},
      // The trail byte 5C of "ソ" is no folder separator: the period before it
      // belongs to the same file name.
      {"C:\\x.dir" SO, ".ini", "C:\\x.ini"},
      {"C:\\" SO "\\" SO ".exe", ".ini", "C:\\" SO "\\" SO ".ini"},
      {"C:\\d.e\\" HYO, ".ini", "C:\\d.e\\" HYO ".ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.result) << c.path;
}

TEST(Cp932, ClosingPeriod) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"abc", "abc."},
      {"abc.", "abc."},
      {"abc)", "abc)"},  // ")" sorts below "."
      {"abc-", "abc-"},
      {"abc/", "abc/."},
      {"12", "12."},
      {"\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
       "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1."},
      {"I/O \xB4\xD7\xB0 (5)", "I/O \xB4\xD7\xB0 (5)"},
      {"\x81\x42", "\x81\x42"},    // 。 ends the sentence already
      {"a\x81\x44", "a\x81\x44"},  // ．
      {"a\xA1", "a\xA1"},          // ｡
      {"\x81\x41", "\x81\x41."},    // 、 is a double-byte character above "."
      {"\x82\x81\x42", "\x82\x81\x42."},  // B after a character whose trail byte is 0x81
      {"a\x95\x2E", "a\x95\x2E."},  // a trail byte "." belongs to its character
      // Only the first line is the sentence: the lines after it stay as they are.
      {"I/O \xB4\xD7\xB0 (5)\nZ:\\viewer", "I/O \xB4\xD7\xB0 (5)\nZ:\\viewer"},
      {"\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\nZ:\\a\nb",
       "\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\nZ:\\a\nb"},
      // A line that ends in a path gets no full stop after it.
      {"in use: Z:\\tmp\\viewer", "in use: Z:\\tmp\\viewer"},
      {"Z:\\viewer\\ is busy", "Z:\\viewer\\ is busy."},
      {"\x8E\xA6 \x95\x5C", "\x8E\xA6 \x95\x5C."},  // the 0x5C of \x95\x5C is no backslash
      // A path named after ": " may hold blanks, and end in a trail byte 0x5C.
      {"in use: Z:\\a b\\\x83\x5C\x81[\x83X", "in use: Z:\\a b\\\x83\x5C\x81[\x83X"},
      {"in use: a b", "in use: a b."},
  };
  for (const Case& c : cases) EXPECT_EQ(WithClosingPeriod(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pagex
