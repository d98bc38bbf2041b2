// Conversions at the edges: which characters come back from code page 932 as
// themselves, and which come back as another character, so that a path
// holding one would name another file.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>

#include "text/encoding.h"

namespace pagex {
namespace {

// Characters whose CP932 form (the one a best-fit conversion such as iconv's
// gives) is that of another character, and the character it comes back as.
struct Changed {
  const char* utf8;
  const char* cp932;
  const char* says;
};
const Changed kChanged[] = {
    {"a\u301Cb", "a\x81\x60" "b", "U+301C comes back as U+FF5E"},  // WAVE DASH, FULLWIDTH TILDE
    {"\u2212", "\x81\x7C", "U+2212 comes back as U+FF0D"},          // MINUS SIGN
    {"x\u2014", "x\x81\x5C", "U+2014 comes back as U+2015"},        // EM DASH, HORIZONTAL BAR
    {"\u00A2", "\x81\x91", "U+00A2 comes back as U+FFE0"},          // CENT SIGN
    {"\u00A3", "\x81\x92", "U+00A3 comes back as U+FFE1"},          // POUND SIGN
    {"\u00AC", "\x81\xCA", "U+00AC comes back as U+FFE2"},          // NOT SIGN
    {"\u2016", "\x81\x61", "U+2016 comes back as U+2225"},          // DOUBLE VERTICAL LINE
    {"C:\u00A5dir", "C:\\dir", "U+00A5 comes back as U+005C"},      // YEN SIGN, a folder separator
};

// Texts that come back whole, the look-alikes above among them.
const char* const kExact[] = {
    "", "plain/path.txt", "\u8868\u793A", "\uFF5E", "\uFF0D", "\u2015", "\uFFE0", "\u2225", "\uFF83\uFF7D\uFF84",
    "C:\\dir",
};

TEST(RoundTrip, Utf8) {
  for (const Changed& c : kChanged) EXPECT_EQ(Utf8RoundTripChange(c.utf8, c.cp932), c.says) << c.says;
#ifndef _WIN32
  // iconv gives these forms: the conversion takes them, the check refuses them.
  for (const Changed& c : kChanged) {
    std::string cp932;
    ASSERT_TRUE(Utf8ToCp932(c.utf8, cp932)) << c.says;
    EXPECT_EQ(cp932, c.cp932) << c.says;
  }
#endif
  for (const char* text : kExact) {
    std::string cp932;
    ASSERT_TRUE(Utf8ToCp932(text, cp932)) << text;
    EXPECT_EQ(Utf8RoundTripChange(text, cp932), "") << text;
  }
  // A form that is longer or shorter than the text's, or no CP932 text at all.
  EXPECT_EQ(Utf8RoundTripChange("ab", "a"), "U+0062 does not come back");
  EXPECT_EQ(Utf8RoundTripChange("a", "ab"), "it comes back with U+0062 added");
  EXPECT_EQ(Utf8RoundTripChange("a", "\x81"), "it does not come back from code page 932");
}

#ifdef _WIN32
std::wstring Wide(const char* utf8) {
  std::wstring out;
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  out.resize(static_cast<std::size_t>(n));
  ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

TEST(RoundTrip, Wide) {
  for (const Changed& c : kChanged) {
    // No best-fit mapping: the conversion refuses them itself.
    std::string cp932;
    EXPECT_FALSE(WideToCp932(Wide(c.utf8), cp932)) << c.says;
    // And the check would refuse the best-fit form.
    EXPECT_EQ(WideRoundTripChange(Wide(c.utf8), c.cp932), c.says) << c.says;
  }
  for (const char* text : kExact) {
    std::string cp932;
    ASSERT_TRUE(WideToCp932(Wide(text), cp932)) << text;
    EXPECT_EQ(WideRoundTripChange(Wide(text), cp932), "") << text;
  }
}
#endif

}  // namespace
}  // namespace pagex
