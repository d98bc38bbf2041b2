#include "generate/inputs.h"

#include <gtest/gtest.h>

#include <string>

namespace pagex {
namespace {

TEST(Inputs, PasswordKeyFilter) {
  struct Case {
    char typed, kept;
  } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'Z', 'Z'}, {'0', '0'}, {'9', '9'}, {'\b', '\b'},
      {' ', 0},   {'-', 0},   {'\r', 0},  {'\x1B', 0}, {'\t', 0}, {'@', 0}, {'[', 0},
      {'`', 0},   {'{', 0},   {'/', 0},   {':', 0},   {'\x7F', 0},
      {'\x82', 0},  // lead byte of a double-byte character
      {'\xB1', 0},  // half-width katakana
      {'\xFF', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterPasswordChar(c.typed), c.kept) << int(c.typed);
}

TEST(Inputs, NormalizePasswordFollowsTheWindow) {
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"abc12", true, "ABC12"},
      {"Zz09", true, "ZZ09"},
      {"", true, ""},
      {std::string(26, 'q'), true, std::string(26, 'Q')},
      {std::string(27, 'Q'), false, ""},
      {"AB C", false, ""},
      {"AB-C", false, ""},
      {"AB\tC", false, ""},
      {"AB\bC", false, ""},     // backspace edits the field; it is no character of it
      {"\x82\x60", false, ""},  // full-width A
      {"\xB1", false, ""},      // half-width katakana
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(NormalizePassword(c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST(Inputs, ClosingPeriod) {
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
  };
  for (const Case& c : cases) EXPECT_EQ(WithClosingPeriod(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pagex
