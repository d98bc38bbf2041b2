// The text data file reader: what it accepts, and that every kind of
// deviation from the writer's layout is refused with the reason.
#include <gtest/gtest.h>

#include "support/temp_files.h"
#include "generate/textdat.h"
#include "generate/textdat_decode.h"
#include "text/errors.h"
#include "text/textfile.h"

namespace pagex::testing {
namespace {

// The line a"b and an empty line, in the plain form.
constexpr char kPlain[] =
    "char far Password = 0;\r\n"
    "char far TextDat[] = {\r\n"
    "\t\"a\\\"b\"\r\n"
    "\t\"\\xd\"\r\n"
    "\t\"\\xd\"\r\n"
    "};\r\n"
    "int TextSize = 6;\r\n"
    "int CipherChk = 0;\r\n";

// Replaces only the first occurrence of `from`. If `from` is absent, the test fails and the string
// comes back unchanged, so a stale mutation cannot pass quietly by testing the untouched base.
std::string Replaced(std::string s, std::string_view from, std::string_view to) {
  std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The Error message of decoding `bytes`, or "accepted".
std::string Refusal(const std::string& bytes, std::string_view password = "") {
  // The decoded volume is thrown away; only whether an Error is thrown, and its English message,
  // matter here.
  try {
    DecodeTextDatBytes(bytes, password);
  } catch (const Error& e) {
    return e.In(Language::kEnglish);
  }
  return "accepted";
}

// One deviation: the first `from` in the base becomes `to`, and `says` must occur somewhere in the
// refusal message.
struct Mutation {
  std::string from, to;
  const char* says;
};

// Each mutation is applied on its own to a fresh copy of `base`, so every case tests exactly one
// deviation. A failure prints the edit and the message actually given, which is "accepted" when
// the decoder took the bytes.
void ExpectRefused(const std::string& base, const std::vector<Mutation>& mutations, std::string_view password) {
  for (const Mutation& m : mutations) {
    std::string why = Refusal(Replaced(base, m.from, m.to), password);
    EXPECT_NE(why.find(m.says), std::string::npos) << "[" << m.from << "] -> [" << m.to << "]: " << why;
  }
}

TEST(Decode, PlainFixture) {
  // TextSize runs one above the text's bytes: a"b is 3, the two CR line ends make 5, and the file
  // says 6.
  DecodedVolume v = DecodeTextDatBytes(kPlain, "");
  EXPECT_FALSE(v.enciphered);
  EXPECT_EQ(v.textSize, 6u);
  EXPECT_EQ(v.lines, (std::vector<std::string>{"a\"b", ""}));
  // A trigraph's second ? escaped, in one literal and across two.
  EXPECT_EQ(DecodeTextDatBytes(Replaced(kPlain, "a\\\"b", "?\\?="), "").lines,
            (std::vector<std::string>{"?\?=", ""}));
  // 79 x's plus ? fill one literal to 80 bytes, which forces the next literal. The trigraph's
  // escaped second ? then opens that next literal. The count is 79 + 1 + 2 + 1 CR = 83, and
  // TextSize is 84.
  const std::string x79(79, 'x');
  EXPECT_EQ(DecodeTextDatBytes("char far Password = 0;\r\nchar far TextDat[] = {\r\n\t\"" + x79 +
                                   "?\"\r\n\t\"\\?=\"\r\n\t\"\\xd\"\r\n};\r\nint TextSize = 84;\r\nint CipherChk = 0;\r\n",
                               "")
                .lines,
            (std::vector<std::string>{x79 + "?\?="}));
}

// Every other byte of kPlain stays as the writer makes it, so each message names only the one
// edit. The last case removes every literal, leaving TextSize 0.
TEST(Decode, PlainDeviationsAreRefused) {
  // The whole first literal line, with its tab and CR LF, so that edits on it swap complete lines.
  const std::string lit = "\t\"a\\\"b\"\r\n";
  ExpectRefused(kPlain,
                {
                    {"Password = 0", "Password = 2", "expected \"char far Password"},
                    {"TextDat[] = {", "TextDat[]={", "expected \"char far TextDat[] = {\""},
                    {"TextSize = 6", "TextSize = 7", "TextSize is 7, but the text counts 6"},
                    {"TextSize = 6", "TextSize = 06", "TextSize is not a decimal"},
                    {"CipherChk = 0;", "CipherChk = 0x0000;", "expected \"int CipherChk = 0;\""},
                    {"a\\\"b", "a\"b", "a double quote without its backslash"},
                    {"a\\\"b", "a\\x41b", "an escape that the writer does not make"},
                    {"a\\\"b", "a\\101b", "an octal escape of a byte written as it is"},
                    {"a\\\"b", "a\\202@", "an escaped lead byte before a trail byte"},
                    {"a\\\"b", "a\x82", "a lead byte without its trail byte"},
                    {"a\\\"b", "a\nb", "a line feed, NUL or Ctrl-Z byte written as it is"},
                    {"a\\\"b", "a\x1A", "a line feed, NUL or Ctrl-Z byte written as it is"},
                    {"a\\\"b", "a\\", "a backslash escapes the closing double quote"},
                    {"a\\\"b", "a\\?b", "an escaped ? after a byte that is no ?"},
                    {"a\\\"b", "?\\?b", "an escaped ? that ends no trigraph's ?"},
                    {"a\\\"b", "a?\\?", "an escaped ? that ends no trigraph's ?"},
                    {"a\\\"b", "?\?=", "a trigraph written as it is"},
                    {"a\\\"b", std::string(81, 'a'), "a literal holds more than 80 bytes"},
                    {lit, "\t\"a\"\r\n\t\"b\"\r\n", "the line's previous literal holds fewer than 80 bytes"},
                    {lit, "\t\"\"\r\n", "expected a text literal"},
                    {"\t\"\\xd\"\r\n};", "\t\"c\"\r\n};", "the text's last line has no line end literal"},
                    {"\r\n", "\r", "line 1: a carriage return without its line feed"},
                    {"int CipherChk = 0;\r\n", "int CipherChk = 0;", "the file ends without CR LF"},
                    {"int CipherChk = 0;\r\n", "int CipherChk = 0;\r\nx", "the file ends without CR LF"},
                    {"int CipherChk = 0;\r\n", "int CipherChk = 0;\r\n\r\n", "a line after CipherChk"},
                    {"};\r\nint", "};\r\n", "expected \"int TextSize = N;\""},
                    {"char far TextDat[] = {", std::string(600, 'x'), "longer than any line"},
                    {lit + "\t\"\\xd\"\r\n\t\"\\xd\"\r\n};\r\nint TextSize = 6;", "};\r\nint TextSize = 0;",
                     "the volume holds no text"},
                },
                "");
}

TEST(Decode, PlainVolumeBeyondTheFitRuleIsRefused) {
  TempFolder dir;
  const std::string path = dir.File("TextDat.c1");
  TextWriter out(path);
  WritePlainHeader(out);
  // TextSize is summed from what the writer reports for each line, so the trailer agrees with the
  // text and only the volume's size limit can refuse it.
  std::uint64_t count = 0;
  // The lines are far longer than one 80-byte literal, so the writer spreads each one over many
  // literals.
  for (std::size_t n : {12000, 12000, 999}) count += WritePlainLine(out, std::string(n, 'x'));
  WritePlainTrailer(out, count);
  out.Close();
  // No password is passed, which fits a plain file.
  EXPECT_NE(Refusal(ReadFileBytes(path)).find("more text than one volume admits"), std::string::npos);
}

// One enciphered volume: password "K", one line of 19 bytes beginning with K,
// so the first value is 0 and the stream fills one row exactly.
std::string CipherFixture() {
  // The fixture comes from the writer itself rather than being typed by hand, so its exact layout
  // is whatever CipherVolume emits.
  TempFolder dir;
  const std::string path = dir.File("TextDat.c1");
  TextWriter out(path);
  CipherVolume cipher(out, "K");
  cipher.WriteLine("K" + std::string(18, 'x'));
  cipher.Finish();
  // The file is closed before its bytes are read back.
  out.Close();
  return ReadFileBytes(path);
}

TEST(Decode, CipherFixture) {
  const std::string bytes = CipherFixture();
  // The cipher deviation tests edit this exact first value, so their premise is checked here
  // before anything else.
  ASSERT_NE(bytes.find("\t\t  0,"), std::string::npos) << bytes;
  DecodedVolume v = DecodeTextDatBytes(bytes, "K");
  EXPECT_TRUE(v.enciphered);
  // 20 counts the 19 bytes of text plus the line end's CR.
  EXPECT_EQ(v.textSize, 20u);
  EXPECT_EQ(v.lines, std::vector<std::string>{"K" + std::string(18, 'x')});

  // A missing password and a wrong one give different messages.
  EXPECT_NE(Refusal(bytes).find("the file is enciphered: give --password"), std::string::npos);
  EXPECT_NE(Refusal(bytes, "L").find("wrong password"), std::string::npos);
}

TEST(Decode, CipherDeviationsAreRefused) {
  const std::string bytes = CipherFixture();
  // The values are decimal, so the first "0x" should be CipherChk's. `hex` indexes its four
  // digits.
  const std::size_t hex = bytes.find("0x") + 2;
  std::string lower = bytes.substr(hex, 4);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Digits with no letter stay the same when lowered, and that edit would change nothing. "00g0"
  // is used instead so that the value is still refused.
  if (lower == bytes.substr(hex, 4)) lower = "00g0";  // no letter to lower: still not hex
  ExpectRefused(bytes,
                {
                    {"\t\t  0,", "\t\t000,", "a value that is not \"%3d\""},
                    {"\t\t  0,", "\t\t256,", "a value that is not \"%3d\""},
                    {"\t\t  0,", "\t\t  0 ", "values not parted by commas"},
                    {"\t\t  0,", "\t\t", "a row of values of the wrong length"},
                    {"\t\t  0,", "\t\t  1,", "wrong password (the check value does not match)"},
                    {"\t0\r\n", "", "the rows end without their closing line"},
                    {"\t0\r\n", "\t0\r\n\t0\r\n", "a line after the closing line"},
                    {"\t0\r\n", "\t\t  1\r\n", "TextSize is 20, but the text counts 21"},
                    {bytes.substr(hex, 4), lower, "four upper-case hexadecimal digits"},
                    {"\t0\r\n", "\t 0\r\n", "expected a row of values"},
                },
                "K");
}

TEST(Decode, CipherStreamMustEndWithALineEnd) {
  // A row whose last value deciphers to no CR: the check value agrees (it is
  // that of the stream), so only the missing line end can tell.
  TempFolder dir;
  const std::string path = dir.File("TextDat.c1");
  {
    TextWriter out(path);
    CipherVolume cipher(out, "K");
    cipher.WriteLine("abc");
    cipher.Finish();
    out.Close();
  }
  const std::string good = ReadFileBytes(path);
  // The untouched file must decode, so a later refusal can only come from the edit.
  ASSERT_EQ(DecodeTextDatBytes(good, "K").lines, std::vector<std::string>{"abc"});
  // Drop the last value (the CR) and mend TextSize and CipherChk to match.
  std::string bytes = good.substr(0, good.rfind(',')) + "\r\n};\r\nint TextSize = 3;\r\n";
  // The check value is recomputed over the three remaining bytes with the writer's seed and
  // addend, wrapping to 16 bits at each step. That way CipherChk agrees with the shortened stream.
  std::uint16_t check = kCheckSeed;
  for (unsigned char b : std::string("abc")) check = static_cast<std::uint16_t>(check * b + kCheckAddend);
  // %04X gives the four upper-case hex digits the decoder requires.
  bytes += Format("int CipherChk = 0x%04X;\r\n", check);
  EXPECT_NE(Refusal(bytes, "K").find("does not end with a line end"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace pagex::testing
