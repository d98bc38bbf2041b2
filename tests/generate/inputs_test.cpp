/*
 * Tests the password input rules. FilterPasswordChar maps each typed byte to the byte kept: it
 * upper-cases a to z, keeps A to Z, digits and backspace, and gives 0 for anything else, CP932
 * lead bytes and half-width katakana included. NormalizePassword accepts up to 26 letters or
 * digits and writes them upper-cased into out. It refuses every other byte, backspace among them.
 */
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
  // The typed byte is printed as an int on failure, since most cases are control or high bytes
  // that would not show readably.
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

}  // namespace
}  // namespace pagex
