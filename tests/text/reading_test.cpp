// Reading texts of other encodings: what a text looks like (DetectText), the
// CP932 forms of characters, and the converting reader, which must give the
// lines of the CP932 text with CR line ends that the file stands for.
#include "text/reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/recode.h"
#include "support/temp_files.h"
#include "support/text_lines.h"
#include "text/encoding.h"
#include "text/textfile.h"
#include "text/textinput.h"

namespace pagex {
namespace {

using testing::Cp932AsUtf8;
using testing::kUtf16BeBom;
using testing::kUtf16LeBom;
using testing::kUtf8Bom;
using testing::LfLineEnds;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::Utf8ToUtf16;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// What the look at the file finds.
Detection DetectText(const std::string& path) {
  TextInput input = TextInput::Open(path);
  return *LookAtText(input);
}

constexpr TextEncoding kCp932 = TextEncoding::kCp932, kUtf8 = TextEncoding::kUtf8,
                       kLe = TextEncoding::kUtf16Le, kBe = TextEncoding::kUtf16Be;

std::string Le(std::string_view utf8) { return Utf8ToUtf16(utf8, true); }
std::string Be(std::string_view utf8) { return Utf8ToUtf16(utf8, false); }

Detection Detect(const std::string& bytes) {
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"), bytes);
  return DetectText(dir.File("in.txt"));
}

std::string Show(const Detection& d) {
  return std::string(EncodingName(d.encoding)) + (d.bom ? " BOM" : "") + (d.lfOnly ? " LF" : "");
}

// All lines of a file read with the options, and what was replaced.
struct Read {
  Lines lines;
  Replacements replaced;
};
Read ReadFile(const std::string& path, ReadOptions options) {
  TextReader in(path, options);
  Read r;
  r.lines = testing::ReadAllLines(in);
  r.replaced = in.replacements();
  return r;
}
Read ReadBytes(const std::string& bytes, ReadOptions options) {
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"), bytes);
  return ReadFile(dir.File("in.txt"), options);
}

// "日本語" and "あ" in UTF-8 and CP932.
const std::string kNihongo = "\u65E5\u672C\u8A9E", kNihongoSjis = "\x93\xFA\x96\x7B\x8C\xEA";
const std::string kA = "\u3042", kASjis = "\x82\xA0";

TEST(DetectText, Cases) {
  struct Case {
    const char* name;
    std::string bytes;
    Detection want;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"ASCII, CR LF", "abc\r\ndef\r\n", {}},
      {"ASCII, CR alone", "abc\rdef\r", {}},
      {"ASCII, LF alone", "abc\ndef\n", {kCp932, false, true}},
      {"CP932 Japanese, CR LF", kNihongoSjis + "\r\n" + kASjis + "\r\n", {}},
      {"CP932 Japanese, LF", kNihongoSjis + "\n" + kASjis + "\n", {kCp932, false, true}},
      {"UTF-8 Japanese, CR LF", kNihongo + "\r\n", {kUtf8}},
      {"UTF-8 Japanese, LF", kNihongo + "\n" + kA + "\n", {kUtf8, false, true}},
      {"UTF-8, CR LF and LF mixed", "a\r\n" + kA + "\nb", {kUtf8}},
      {"UTF-8, a character of two bytes", "caf\u00E9", {kUtf8}},
      {"UTF-8 BOM", kUtf8Bom + "abc\r\n"s, {kUtf8, true}},
      {"UTF-8 BOM, LF", kUtf8Bom + "abc\n"s, {kUtf8, true, true}},
      {"UTF-8 BOM alone", kUtf8Bom, {kUtf8, true}},
      {"UTF-8 BOM decides, whatever follows", kUtf8Bom + kASjis, {kUtf8, true}},
      {"UTF-16LE BOM", kUtf16LeBom + Le(kA + "\r\n"), {kLe, true}},
      {"UTF-16LE BOM, LF", kUtf16LeBom + Le("a\nb\n"), {kLe, true, true}},
      {"UTF-16BE BOM", kUtf16BeBom + Be(kNihongo + "\r\n"), {kBe, true}},
      {"UTF-16BE BOM, LF", kUtf16BeBom + Be("a\n"), {kBe, true, true}},
      {"UTF-16LE BOM alone", kUtf16LeBom, {kLe, true}},
      {"UTF-16BE BOM alone", kUtf16BeBom, {kBe, true}},
      // U+0A0D is the bytes 0D 0A: no CR there, only a character.
      {"UTF-16LE, CR and LF bytes inside a character", kUtf16LeBom + Le("\u0A0D\n"), {kLe, true, true}},
      {"UTF-16LE, Ctrl-Z ends the text", kUtf16LeBom + Le("a\n\x1A\r\n"), {kLe, true, true}},
      {"UTF-8 with one invalid byte at the end", kNihongo + "\r\n\xFF", {}},
      {"UTF-8 cut off in its last character", kNihongo + "\xE8\xAA", {}},
      {"UTF-8 overlong form", "a\xC0\xAF", {}},
      {"UTF-8 surrogate", "a\xED\xA0\x80", {}},
      {"UTF-8 beyond U+10FFFF", "a\xF4\x90\x80\x80", {}},
      {"Ctrl-Z ends the text: what follows does not count", kNihongo + "\n\x1A\xFF\r", {kUtf8, false, true}},
      {"Ctrl-Z first", "\x1A" + kNihongo, {}},
      {"a character of CP932 read as UTF-8 is cut off", "abc\xE0", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Detect(c.bytes)), Show(c.want)) << c.name;
}

// UTF-16 without a byte order mark, found by its NUL bytes; a text with NUL
// bytes in no such pattern keeps the answer it had.
TEST(DetectText, Utf16WithoutBom) {
  const std::string colon = "\uFF1A";  // 1A FF in UTF-16LE: a byte 0x1A that is no Ctrl-Z
  struct Case {
    const char* name;
    std::string bytes;
    Detection want;
  };
  const Case cases[] = {
      {"LE, ASCII, CR LF", Le("abc\r\ndef\r\n"), {kLe}},
      {"BE, ASCII, LF", Be("abc\ndef\n"), {kBe, false, true}},
      {"LE, Japanese, CR LF", Le(kNihongo + "\r\n" + kA + "\r\n"), {kLe}},
      {"BE, Japanese, LF", Be(kNihongo + "\n" + kA + "\n"), {kBe, false, true}},
      {"two ASCII characters are enough", Le("ab"), {kLe}},
      {"an odd last byte", Le("ab\r\n") + "x", {kLe}},
      // U+3000 and U+4E00 hold their NUL at the other offset than ASCII:
      // the line ends decide.
      {"ideographic spaces and 一 outnumber the line ends", Le("\u3000\u4E00\u4E00\u4E00\u3000\u4E00\r\n"), {kLe}},
      {"the same in BE, LF", Be("\u3000\u4E00\u4E00\u4E00\u3000\u4E00\n"), {kBe, false, true}},
      // Without line ends: BE would hold "0NNN" and fit, but for U+30DE (DE 30).
      {"a lone surrogate in the other order", Le("\u30DE\u3000\u4E00\u4E00\u3000ab"), {kLe}},
      {"no lone surrogate: the more ASCII", Le("ab\u3000c"), {kLe}},
      {"a byte 0x1A before the first NUL", Le(colon + "ab"), {kLe}},
      {"LF only, past a byte 0x1A", Le("a" + colon + "\n"), {kLe, false, true}},
      {"a CR past a byte 0x1A", Le("a\n" + colon + "\r\n"), {kLe}},
      {"U+001A ends the text", Le("ab\n\x1A\r\n"), {kLe, false, true}},
      // No UTF-16 pattern: the answer of today.
      {"one NUL", "ab" + "\0"s + "c\r\n", {}},
      {"one NUL, UTF-8", kNihongo + "\0\n"s, {kUtf8, false, true}},
      {"U+0000", Le("ab") + "\0\0"s + Le("cd\r\n"), {}},
      {"UTF-32LE", "a\0\0\0b\0\0\0\r\0\0\0\n\0\0\0"s, {}},
      {"a control character", Le("\x01\x02" "ab\n"), {kCp932, false, true}},
      {"LE and BE tie", Le("ab") + Be("cd"), {}},
      {"NULs after a Ctrl-Z of CP932", kNihongoSjis + "\r\n\x1A" + "\0\0", {}},
      {"a BOM decides", kUtf16BeBom + Le("ab\r\n"), {kBe, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Detect(c.bytes)), Show(c.want)) << c.name;
}

// Real texts as UTF-16 without a byte order mark, in both orders and with
// either line end, and what the Aozora text's look finds beside.
TEST(DetectText, RealTextsAsUtf16WithoutBom) {
  const std::string sample = Cp932AsUtf8(ReadFileBytes(SAMPLE_TEXT));
  const std::string aozora = Cp932AsUtf8(ReadFileBytes(AOZORA_TEXT));
  for (const std::string* text : {&sample, &aozora}) {
    for (bool lf : {false, true}) {
      const std::string utf8 = lf ? LfLineEnds(*text) : *text;
      const Detection le = Detect(Le(utf8)), be = Detect(Be(utf8));
      EXPECT_EQ(Show(le), Show({kLe, false, lf}));
      EXPECT_EQ(Show(be), Show({kBe, false, lf}));
      EXPECT_EQ(le.aozora, text == &aozora);
      EXPECT_EQ(be.aozora, text == &aozora);
    }
  }
}

// Which looks say for certain that reading the text as CP932 is wrong.
TEST(DetectText, CertainlyNotCp932) {
  const struct {
    std::string bytes;
    bool certain;
  } cases[] = {
      {kUtf8Bom + "abc"s, true},
      {kUtf16LeBom + Le("a"), true},
      {Be("abc\r\n"), true},
      {kNihongo + "\r\n", false},  // valid UTF-8 may still be CP932
      {"abc\n", false},
      {kNihongoSjis + "\r\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Detect(c.bytes).CertainlyNotCp932(), c.certain) << c.bytes;
}

// The detection reads in chunks: characters and the answer across their edges.
TEST(DetectText, AcrossTheReadChunks) {
  static_assert(kTextChunk % 3 == 1);
  std::string utf8 = "ab";  // 3-byte characters from offset 2: one straddles the chunk's end
  while (utf8.size() < 2 * kTextChunk + 100) utf8 += kA;
  EXPECT_EQ(Show(Detect(utf8 + "\n")), Show({kUtf8, false, true}));
  EXPECT_EQ(Show(Detect(utf8 + "\r\n")), Show({kUtf8}));
  EXPECT_EQ(Show(Detect(utf8 + "\xFF\n")), Show({kCp932, false, true}));  // the whole text counts
  std::string utf16 = kUtf16LeBom + Le(std::string(kTextChunk, 'x') + "\n");
  utf16 += "\x0D";  // an odd last byte is no CR
  EXPECT_EQ(Show(Detect(utf16)), Show({kLe, true, true}));
  // Without the BOM, found by the first chunk and its LF line ends by the
  // whole look.
  EXPECT_EQ(Show(Detect(utf16.substr(2))), Show({kLe, false, true}));
  // NUL bytes only beyond the first chunk are not looked for.
  const std::string cp932 = std::string(kTextChunk - 2, 'x') + "\r\n";
  EXPECT_EQ(Show(Detect(cp932 + Le("ab\r\n"))), Show({}));
}

// A CP932 text with CR line ends is settled by its first chunk, and so is a
// UTF-16 text without a byte order mark.
TEST(DetectText, SettlesByTheFirstChunk) {
  std::string cp932;
  while (cp932.size() < 3 * kTextChunk) cp932 += kNihongoSjis + "\r\n";
  std::string utf16;
  while (utf16.size() < 3 * kTextChunk) utf16 += Le(kNihongo + "\r\n");
  for (const std::string* text : {&cp932, &utf16}) {
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), *text);
    TextInput input = TextInput::Open(dir.File("in.txt"));
    EXPECT_EQ(Show(*LookAtText(input)), Show({text == &cp932 ? kCp932 : kLe}));
    EXPECT_EQ(input.looked().size(), kTextChunk);
  }
}

// A text of the CP932 characters from..to that the platform reads, in order or
// shuffled, in lines of 40.
std::string CharactersOfKind(std::uint16_t from, std::uint16_t to, bool shuffle) {
  std::vector<std::string> chars;
  for (unsigned code = from; code <= to; ++code) {
    std::string bytes;
    if (code >= 0x100) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    std::string utf8;
    if (Cp932ToUtf8(bytes, utf8)) chars.push_back(bytes);
  }
  if (shuffle) std::shuffle(chars.begin(), chars.end(), std::mt19937(7));
  std::string text;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    text += chars[i];
    if (i % 40 == 39) text += "\r\n";
  }
  return text + "\r\n";
}

// Real CP932 texts are never taken for UTF-8.
TEST(DetectText, Cp932TextsAreCp932) {
  const std::string sample = ReadFileBytes(SAMPLE_TEXT);
  ASSERT_GT(sample.size(), 10000u);
  EXPECT_EQ(Show(Detect(sample)), Show({}));
  EXPECT_EQ(Show(Detect(LfLineEnds(sample))), Show({kCp932, false, true}));

  struct Kind {
    const char* name;
    std::uint16_t from, to;
  };
  const Kind kinds[] = {
      {"half-width katakana", 0xA1, 0xDF},     {"symbols", 0x8140, 0x81FC},
      {"full-width letters and digits", 0x824F, 0x829A},
      {"hiragana", 0x829F, 0x82F1},            {"katakana", 0x8340, 0x8396},
      {"Greek and Cyrillic", 0x839F, 0x8491},  {"box drawing", 0x849F, 0x84BE},
      {"NEC special characters", 0x8740, 0x879C},
      {"kanji, JIS level 1", 0x889F, 0x9872},  {"kanji, JIS level 2", 0x989F, 0xEAA4},
      {"NEC-selected IBM extensions", 0xED40, 0xEEFC},
      {"IBM extensions", 0xFA40, 0xFC4B},
  };
  for (const Kind& k : kinds) {
    for (bool shuffle : {false, true}) {
      const std::string text = CharactersOfKind(k.from, k.to, shuffle);
      ASSERT_GT(text.size(), 40u) << k.name;
      EXPECT_EQ(Show(Detect(text)), Show({})) << k.name << (shuffle ? ", shuffled" : "");
    }
  }
#ifdef MKTEXT_EXE
  {  // the benchmark's text: English and Japanese lines, half-width katakana
    TempFolder dir;
    const std::string path = dir.File("mixed.txt");
    ASSERT_EQ(std::system((std::string(MKTEXT_EXE) + " 4M > " + path).c_str()), 0);
    EXPECT_EQ(Show(DetectText(path)), Show({}));
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(Show(Detect(LfLineEnds(text))), Show({kCp932, false, true}));
  }
#endif
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string BytesOf(std::uint16_t code) {
  std::string bytes;
  if (code >= 0x100) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  return bytes;
}

bool IsJisAlias(char32_t c) {
  return c == 0x301C || c == 0x2016 || c == 0x2212 || c == 0x2014 || c == 0xA2 || c == 0xA3 || c == 0xAC;
}

// The CP932 forms are the platform's (iconv's CP932 or code page 932 of the
// Win32 calls): each converts back to its character there, and every CP932
// character that the platform reads has a form that reads as it does.
TEST(Cp932Form, FormsAreThePlatformsBothWays) {
  int forms = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    const std::uint16_t code = Cp932Form(c);
    if (code == kNoCp932Form || IsJisAlias(c)) continue;
    ++forms;
    std::string back;
    EXPECT_TRUE(Cp932ToUtf8(BytesOf(code), back) && back == Utf8Of(c)) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_GT(forms, 7000);
  int read = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead == 0xA0) lead = 0xE0;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes = BytesOf(static_cast<std::uint16_t>(lead << 8 | trail));
      std::string utf8;
      if (!Cp932ToUtf8(bytes, utf8)) continue;  // unassigned
      const char32_t c = utf8.size() == 2 ? (utf8[0] & 0x1F) << 6 | (utf8[1] & 0x3F)
                                          : (utf8[0] & 0x0F) << 12 | (utf8[1] & 0x3F) << 6 | (utf8[2] & 0x3F);
      if (c >= 0xE000 && c <= 0xF8FF) continue;  // user-defined
      ++read;
      const std::uint16_t form = Cp932Form(c);
      std::string again;
      EXPECT_TRUE(form != kNoCp932Form && Cp932ToUtf8(BytesOf(form), again) && again == utf8)
          << std::hex << lead << trail;
    }
  }
  EXPECT_GT(read, 7000);
  struct Case {
    char32_t c;
    std::uint16_t code;
  };
  const Case cases[] = {
      {U'a', 0x61},       {U'\\', 0x5C},      {0x3042, 0x82A0},   {0xFF71, 0xB1},    // ｱ
      {0x3013, 0x81AC},   {0xFF5E, 0x8160},   {0x2015, 0x815C},
      {0x2252, 0x81E0},   // ≒: the JIS code, not the NEC copy 0x8790
      {0x2170, 0xFA40},   // ⅰ: the IBM extension, not the NEC-selected copy 0xEEEF
      {0x7E8A, 0xFA5C},   // 纊: likewise
      // The JIS mapping's characters take the codes of their JIS positions.
      {0x301C, 0x8160},   {0x2016, 0x8161},   {0x2212, 0x817C},   {0x2014, 0x815C},
      {0xA2, 0x8191},     {0xA3, 0x8192},     {0xAC, 0x81CA},
      // No form: Latin letters with accents, the yen sign (0x5C is the
      // backslash), the euro, a CJK character outside JIS X 0208, C1 controls,
      // surrogates, characters beyond U+FFFF.
      {0xE9, kNoCp932Form},    {0xA5, kNoCp932Form},    {0x20AC, kNoCp932Form}, {0x4E02, kNoCp932Form},
      {0x80, kNoCp932Form},    {0xD800, kNoCp932Form},  {0x1F600, kNoCp932Form},
      {0x20BB7, kNoCp932Form},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Cp932Form(k.c), k.code) << std::hex << static_cast<unsigned>(k.c);
}

struct ReadCase {
  const char* name;
  std::string bytes;
  ReadOptions options;
  Lines lines;
  Replacements replaced = {};
};

TEST(ConvertedReading, Cases) {
  const ReadOptions utf8{kUtf8}, utf8Lf{kUtf8, true}, le{kLe}, beLf{kBe, true}, cp932Lf{kCp932, true};
  const std::string geta = kGetaMark;
  const ReadCase cases[] = {
      {"UTF-8", kNihongo + "\r\n" + kA, utf8, {kNihongoSjis, kASjis}},
      {"UTF-8, the BOM dropped", kUtf8Bom + kA + "\r\nb", utf8, {kASjis, "b"}},
      {"UTF-8, a BOM alone is no text", kUtf8Bom, utf8, {}},
      {"UTF-8 without lone LF ends: LF is a byte of the line", "a\nb\r\nc\n", utf8, {"a\nb", "c\n"}},
      {"lone LF ends a line; CR LF, CR and LF CR as ever", "a\nb\r\nc\rd\n\re\n\nf", utf8Lf,
       {"a", "b", "c", "d", "", "e", "", "f"}},
      {"CR LF LF is two line ends", "a\r\n\nb", utf8Lf, {"a", "", "b"}},
      {"NUL and tab are bytes of the line", "a\0\tb\r\n"s, utf8, {"a\0\tb"s}},
      {"Ctrl-Z ends the text; nothing after it is read", "a\r\nb\x1A\xFF\xFE", utf8, {"a", "b"}},
      {"UTF-16LE", kUtf16LeBom + Le(kNihongo + "\r\n" + kA), le, {kNihongoSjis, kASjis}},
      {"UTF-16LE without a BOM", Le("a\r\nb"), le, {"a", "b"}},
      {"UTF-16BE, LF", kUtf16BeBom + Be("a\n" + kA + "\n\n"), beLf, {"a", kASjis, ""}},
      {"UTF-16LE, Ctrl-Z ends the text, an odd byte after it unread", kUtf16LeBom + Le("a\r\n\x1A") + "\x01", le,
       {"a"}},
      {"UTF-16LE, the bytes 0D 0A of a character end no line", kUtf16LeBom + Le("a\u0A0Db"), le,
       {"a" + geta + "b"}, {1, 1, 2}},
      {"CP932 with lone LF ends", kNihongoSjis + "\nb\r\nc\n\n", cp932Lf, {kNihongoSjis, "b", "c", ""}},
      {"CP932 with lone LF ends, Ctrl-Z", "a\nb\x1A\nc", cp932Lf, {"a", "b"}},
      {"the JIS mapping's characters", "\u301C\uFF5E\u2212\u2014", utf8, {"\x81\x60\x81\x60\x81\x7C\x81\x5C"}},
      // Characters without a CP932 form: the geta mark, counted, the first's
      // place in characters of its line.
      {"an emoji and a CJK character outside JIS X 0208", "line\r\n\tx\U0001F600y\u4E02z\r\n", utf8,
       {"line", "\tx" + geta + "y" + geta + "z"}, {2, 2, 3}},
      {"a surrogate pair is one character", kUtf16LeBom + Le("a\U0001F600b\u00E9"), le, {"a" + geta + "b" + geta},
       {2, 1, 2}},
      {"a BOM after the start is a character", kUtf8Bom + "a\uFEFF"s, utf8, {"a" + geta}, {1, 1, 2}},
      {"lone LF ends count as line ends", "a\n\nb\u00E9", utf8Lf, {"a", "", "b" + geta}, {1, 3, 2}},
      {"...and as characters where they end no line", "a\nb\u00E9", utf8, {"a\nb" + geta}, {1, 1, 4}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadBytes(c.bytes, c.options);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.replaced.count, c.replaced.count);
    EXPECT_EQ(r.replaced.line, c.replaced.line);
    EXPECT_EQ(r.replaced.column, c.replaced.column);
  }
}

TEST(ConvertedReading, InvalidTextNamesTheLineAndColumn) {
  struct Case {
    const char* name;
    std::string bytes;
    ReadOptions options;
    std::uint64_t line, column;
    Lines before;  // the lines read before the fault
  };
  const ReadOptions utf8{kUtf8}, utf8Lf{kUtf8, true}, le{kLe}, be{kBe};
  const Case cases[] = {
      {"UTF-8, a byte no character begins with", "ab\r\nc\xFF" "d\r\n", utf8, 2, 2, {"ab"}},
      {"UTF-8, a CP932 character", "\x82\xA0", utf8, 1, 1, {}},
      {"UTF-8, a character cut off at the end", "a\xE3\x81", utf8, 1, 2, {}},
      {"UTF-8, a character cut off by the next", "a\xE3\x81" "b", utf8, 1, 2, {}},
      {"UTF-8, an overlong form", "\xC0\x80", utf8, 1, 1, {}},
      {"UTF-8, a surrogate", "x" + kA + "\xED\xA0\x80", utf8, 1, 3, {}},
      {"UTF-8, a continuation byte alone", "a\n\nb\x80", utf8Lf, 3, 2, {"a", ""}},
      {"UTF-16LE, a first surrogate without a second", Le("ab") + "\x00\xD8" "a\x00"s, le, 1, 3, {}},
      {"UTF-16LE, a second surrogate alone", Le("a\r\n") + "\x00\xDC"s, le, 2, 1, {"a"}},
      {"UTF-16LE, a first surrogate at the end", Le("a") + "\x3D\xD8"s, le, 1, 2, {}},
      {"UTF-16BE, an odd last byte", kUtf16BeBom + Be("ab") + "c", be, 1, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), c.bytes);
    TextReader in(dir.File("in.txt"), c.options);
    Lines read;
    try {
      std::string_view line;
      while (!in.Eof()) {
        in.ReadLine(line);
        read.emplace_back(line);
      }
      ADD_FAILURE() << "read without a fault";
    } catch (const InvalidText& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_EQ(std::string(e.what()), InvalidText(c.options.encoding, c.line, c.column).what());
    }
    EXPECT_EQ(read, c.before);
  }
}

// The converter reads the file a chunk at a time: line ends, characters and
// surrogate pairs cut by that edge.
TEST(ConvertedReading, AcrossTheReadChunks) {
  constexpr std::size_t K = kTextChunk;
  const std::string geta = kGetaMark;
  const std::string a1(K - 1, 'a'), a2(K / 2 - 2, 'a');
  const ReadCase cases[] = {
      {"UTF-8, CR LF cut", a1 + "\r\nb", {kUtf8, true}, {a1, "b"}},
      {"UTF-8, LF LF cut", a1 + "\n\nb", {kUtf8, true}, {a1, "", "b"}},
      {"UTF-8, a character cut", a1 + kA + "\r\n", {kUtf8}, {a1 + kASjis}},
      {"UTF-8 with a BOM, a character cut", kUtf8Bom + std::string(K - 4, 'a') + kA, {kUtf8},
       {std::string(K - 4, 'a') + kASjis}},
      {"UTF-16LE, CR LF cut", kUtf16LeBom + Le(a2 + "\r\nb"), {kLe, true}, {a2, "b"}},
      {"UTF-16BE, a surrogate pair cut", kUtf16BeBom + Be(a2 + "\U0001F600b"), {kBe}, {a2 + geta + "b"},
       {1, 1, K / 2 - 1}},
      {"UTF-16LE, Ctrl-Z opens the second read", kUtf16LeBom + Le(std::string(K / 2 - 1, 'a') + "\x1A" + "b"),
       {kLe}, {std::string(K / 2 - 1, 'a')}},
      {"CP932, CR LF cut", a1 + "\r\nb", {kCp932, true}, {a1, "b"}},
      {"CP932, LF LF cut", a1 + "\n\nb", {kCp932, true}, {a1, "", "b"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadBytes(c.bytes, c.options);
    ASSERT_EQ(r.lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(r.lines[i] == c.lines[i]) << "line " << i + 1;
    EXPECT_EQ(r.replaced, c.replaced);
  }
}

// A CP932 text of every kind of line, converted to UTF-8, UTF-16 and LF line
// ends and shifted against the read chunks, reads back as its CP932 lines.
TEST(ConvertedReading, ConvertedTextsGiveTheCp932Lines) {
  std::mt19937 rng(12);
  const std::string pieces[] = {"word ", "\x93\xFA\x96\x7B\x8C\xEA", "\xB6\xC0\xB6\xC5 ", "\x83\x5C\x95\x5C",
                                "\"\\", "\t", "\x81\x60", "\x87\x40"};
  std::string text, lfText;  // CR LF or CR alone at the end of each line; LF or CR alone
  while (text.size() < 1200000) {
    std::string line;
    const std::size_t n = rng() % 7 == 0 ? rng() % 3000 : rng() % 60;
    for (std::size_t i = 0; i < n; ++i) line += pieces[rng() % std::size(pieces)];
    // (An empty line after a CR alone ends with CR too: CR LF would be one end.)
    const bool crAlone = rng() % 5 == 0 || (line.empty() && !text.empty() && text.back() == '\r');
    text += line + (crAlone ? "\r" : "\r\n");
    lfText += line + (crAlone ? "\r" : "\n");
  }
  const Read want = ReadBytes(text, {});
  const std::string utf8 = Cp932AsUtf8(text);
  const std::string lf = Cp932AsUtf8(lfText);
  for (const std::string shift : {"", "x\r\n", "xy\r\n", "\u00E9\r\n"}) {
    SCOPED_TRACE("shifted by " + std::to_string(shift.size()));
    Lines lines = want.lines;
    if (!shift.empty()) lines.insert(lines.begin(), shift == "\u00E9\r\n" ? kGetaMark : shift.substr(0, shift.size() - 2));
    const Replacements replaced = shift == "\u00E9\r\n" ? Replacements{1, 1, 1} : Replacements{};
    struct Form {
      const char* name;
      std::string bytes;
      ReadOptions options;
    } forms[] = {
        {"UTF-8", shift + utf8, {kUtf8}},
        {"UTF-8 with a BOM, LF", kUtf8Bom + LfLineEnds(shift) + lf, {kUtf8, true}},
        {"UTF-16LE", kUtf16LeBom + Le(shift + utf8), {kLe}},
        {"UTF-16BE, LF", kUtf16BeBom + Be(LfLineEnds(shift) + lf), {kBe, true}},
    };
    for (const Form& f : forms) {
      const Read r = ReadBytes(f.bytes, f.options);
      EXPECT_TRUE(r.lines == lines) << f.name;
      EXPECT_EQ(r.replaced, replaced) << f.name;
    }
  }
  // LF line ends in CP932 itself.
  EXPECT_TRUE(ReadBytes(lfText, {kCp932, true}).lines == want.lines);
}

TEST(ConvertedReading, RewindStartsTheTextAndTheCountAgain) {
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"), kUtf8Bom + "a\u00E9\r\nb\r\n"s);
  TextReader in(dir.File("in.txt"), {kUtf8});
  for (int round = 0; round < 2; ++round) {
    Lines lines;
    std::string_view line;
    while (!in.Eof()) {
      in.ReadLine(line);
      lines.emplace_back(line);
    }
    EXPECT_EQ(lines, (Lines{"a" + std::string(kGetaMark), "b"}));
    EXPECT_EQ(in.replacements(), (Replacements{1, 1, 2}));
    in.Rewind();
  }
}

// The look keeps what it reads, and the reader of the same input reads it
// first: the lines are those of the file read afresh, as it stands and
// converted, for texts that the look reads in one chunk, in several, and only
// in part (beyond its limit).
TEST(LookAtText, TheReaderReadsWhatTheLookReadFirst) {
  std::string big;
  for (int i = 0; big.size() < kLookLimit + kTextChunk; ++i) big += std::to_string(i) + " " + kA + "\r\n";
  const std::string texts[] = {"a\r\nb", kNihongo + "\n" + kA + "\n", big.substr(0, big.find('\n', kTextChunk) + 1),
                               big};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), text);
    for (const ReadOptions options : {ReadOptions{}, ReadOptions{kUtf8, true}}) {
      TextInput input = TextInput::Open(dir.File("in.txt"));
      const std::optional<Detection> found = LookAtText(input);
      ASSERT_TRUE(found);
      EXPECT_LE(input.looked().size(), kLookLimit);
      EXPECT_EQ(input.looked(), std::string_view(text).substr(0, input.looked().size()));
      TextReader in(std::move(input), options);
      Lines lines;
      std::string_view line;
      while (!in.Eof()) {
        in.ReadLine(line);
        lines.emplace_back(line);
      }
      EXPECT_TRUE(lines == ReadFile(dir.File("in.txt"), options).lines);
    }
  }
}

// The look reads no more than its limit: what lies beyond cannot change its
// answer, and an input without end is looked at for no longer. goOn false
// stops it without an answer.
TEST(LookAtText, ReadsNoMoreThanItsLimit) {
  TempFolder dir;
  // ASCII with CR LF to the limit: CP932; UTF-8 beyond it is not seen.
  std::string text;
  while (text.size() < kLookLimit) text += "abcdefg\r\n";
  WriteFileBytes(dir.File("in.txt"), text + kNihongo + "\r\n");
  TextInput input = TextInput::Open(dir.File("in.txt"));
  EXPECT_EQ(Show(*LookAtText(input)), Show({}));
  EXPECT_EQ(input.looked().size(), kLookLimit);

  int calls = 0;
  TextInput stopped = TextInput::Open(dir.File("in.txt"));
  EXPECT_FALSE(LookAtText(stopped, [&] { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(stopped.looked().size(), kTextChunk);
#ifndef _WIN32
  TextInput zeros = TextInput::Open("/dev/zero");
  EXPECT_EQ(Show(*LookAtText(zeros)), Show({}));
  EXPECT_EQ(zeros.looked().size(), kLookLimit);
#endif
}

}  // namespace
}  // namespace pagex
