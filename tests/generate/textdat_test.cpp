#include "generate/textdat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "generate/formways.h"
#include "support/words.h"
#include "text/messages.h"
#include "generate/textdat_support.h"
#include "text/errors.h"

namespace pagex {
namespace {

using pagex::testing::Ja;

using namespace std::string_literals;
using testing::CrLfLines;
using testing::ExpectVolume;
using testing::FileExists;
using testing::ModelVolumes;
using testing::NaiveCheck;
using testing::ReadFileBytes;
using testing::ReadTextDat;
using testing::RecordingHost;
using testing::TempFolder;
using testing::TextDatFile;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;

std::string Repeat(std::size_t n, char c) { return std::string(n, c); }

// "ソ" (trail byte 5C) and "ア" (trail byte 'A').
const std::string kSo = "\x83\x5C";
const std::string kA = "\x83\x41";

// The literal lines of one line in the plain form, as written.
struct PlainLineCase {
  const char* name;
  std::string line;
  Lines literals;  // contents between the quotes, without the line-end literal
  std::uint64_t count;
};

TEST(PlainForm, LiteralsEscapesAndCount) {
  const std::string a78 = Repeat(78, 'a'), a79 = Repeat(79, 'a'), a80 = Repeat(80, 'a');
  std::string quotes80;
  for (int i = 0; i < 80; ++i) quotes80 += "\\\"";
  const PlainLineCase cases[] = {
      {"empty line", "", {}, 1},
      {"80 bytes: one literal", a80, {a80}, 81},
      {"81 bytes: two", a80 + "b", {a80, "b"}, 82},
      {"double-byte character at the 80th byte", a79 + kA, {a79 + kA}, 82},
      {"... and the next literal after it", a79 + kA + "bc", {a79 + kA, "bc"}, 84},
      {"double-byte character ending at the 80th", a78 + kA + "b", {a78 + kA, "b"}, 82},
      {"trail byte 5C is no escape", a79 + kSo + "\\", {a79 + kSo, "\\\\"}, 84},
      {"double quote", "a\"b", {"a\\\"b"}, 5},
      {"backslash", "a\\b", {"a\\\\b"}, 5},
      {"80 double quotes in one literal", Repeat(80, '"'), {quotes80}, 161},
      {"lead byte before a double quote", "\x81\"", {"\\201\\\""}, 5},
      {"lead byte before 0x7F", "\x81\x7F", {"\\201\x7F"}, 4},
      {"lead byte at the end of the line", "ab\x81", {"ab\\201"}, 5},
      {"lead byte at the end of a literal", a79 + "\x81\"x", {a79 + "\\201", "\\\"x"}, 85},
      {"lead byte as an 80-byte line's last", a79 + "\xFC", {a79 + "\\374"}, 82},
      {"0x40 and 0xFC are trail bytes", "\x81\x40\x9F\xFC", {"\x81\x40\x9F\xFC"}, 5},
      {"0x3F and 0xFD are not", "\x81\x3F\xE0\xFD", {"\\201?\\340\xFD"}, 7},
      {"lead, lead, lead", "\x81\x81\x81", {"\x81\x81\\201"}, 5},
      {"line feed", "a\nb", {"a\\nb"}, 5},
      {"NUL", "a\0b"s, {"a\\000b"}, 5},
      {"digit after an octal escape",
       "\x81"
       "1\0"
       "7"s,
       {"\\2011\\0007"},
       7},
      {"single bytes above 0x7F unchanged",
       "\x80\xA0\xB1\xDF\xFD\xFE\xFF",
       {"\x80\xA0\xB1\xDF\xFD\xFE\xFF"},
       8},
      {"control bytes unchanged", "\t\x01\x1B\x1F\x7F", {"\t\x01\x1B\x1F\x7F"}, 6},
      // The second ? of a would-be trigraph: a compiler would read ??/ as a
      // backslash and ??= as # (\? in these strings is a question mark).
      {"each trigraph", "?\?= ?\?( ?\?/ ?\?) ?\?' ?\?< ?\?! ?\?> ?\?-",
       {"?\\?= ?\\?( ?\\?/ ?\\?) ?\\?' ?\\?< ?\\?! ?\\?> ?\\?-"}, 45},
      {"?\?/ before the closing quote", "a?\?/", {"a?\\?/"}, 6},
      {"a ? before a trigraph", "?\?\?=", {"?\?\\?="}, 6},
      {"runs of ?", "?\?\?\?-?\?", {"?\?\?\\?-?\?"}, 9},
      {"no trigraph", "?\? ?=? ?x ?\?\? ?\"", {"?\? ?=? ?x ?\?\? ?\\\""}, 18},
      {"?\? across literals: the rule is the line's", a78 + "?\?=", {a78 + "?\\?", "="}, 83},
      {"? ?= across literals", a79 + "?\?=", {a79 + "?", "\\?="}, 84},
      {"a lone lead byte before ?\?", "\x81?\?=", {"\\201?\\?="}, 7},
  };
  for (const PlainLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    std::uint64_t count;
    {
      TextWriter out(dir.File("lit"));
      count = WritePlainLine(out, c.line);
      out.Close();
    }
    std::string expected;
    for (const std::string& l : c.literals) expected += "\t\"" + l + "\"\r\n";
    expected += "\t\"\\xd\"\r\n";
    EXPECT_EQ(ReadFileBytes(dir.File("lit")), expected);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(PlainCount(c.line), c.count);
  }
}

// A long line of every kind of character: the literals hold 80 bytes each
// (81 where a double-byte character begins at the 80th) and give back the line.
TEST(PlainForm, LongMixedLineCutsAtEightyBytes) {
  std::mt19937 rng(7);
  const std::string pieces[] = {"a", "\"", "\\", kSo, kA, "\x81", "\n", "\0"s, "\xB1", "1"};
  std::string line;
  while (line.size() < 5000) line += pieces[rng() % std::size(pieces)];
  TempFolder dir;
  {
    TextWriter out(dir.File("lit"));
    WritePlainHeader(out);
    std::uint64_t count = WritePlainLine(out, line);
    WritePlainTrailer(out, count);
    out.Close();
  }
  TextDatFile f = ReadTextDat(dir.File("lit"));
  ASSERT_GE(f.literals.size(), 2u);
  EXPECT_TRUE(f.data == line + "\r");
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i + 1 < f.literals.size(); ++i) sizes.push_back(f.literals[i].size());
  EXPECT_EQ(sizes, testing::ModelLiteralSizes(line));
  EXPECT_EQ(f.textSize, line.size() + testing::ModelEscapes(line) + 1);
}

// Each kind of character at every offset of a line, amid plain ASCII: what
// the literals give back is the line, the count is the model's.
// The build's classifier (SSE2 on x86_64) and the portable table (which the
// i686 build uses) find the same escapes and trail bytes, on lines made of the
// bytes that matter most.
TEST(PlainForm, ClassifiersAgree) {
  const std::string bytes = std::string("\x81\x9F\xE0\xFC\x40\x7E\x7F\x80\xA0\xFD\\\"\n?=/-!a ") + '\0';
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string line(rng() % 200, '\0');
    for (char& c : line) c = rng() % 4 == 0 ? static_cast<char>(rng()) : bytes[rng() % bytes.size()];
    ASSERT_EQ(ways::LinePlainMasks(line), ways::PlainMasksByTable(line)) << ::testing::PrintToString(line);
  }
}

TEST(PlainForm, EveryCharacterKindAtEveryOffset) {
  const std::string patterns[] = {
      kA,                      // trail byte in ASCII range
      kSo,                     // trail byte 5C
      "\x81\x81",              // lead-range trail byte
      "\x81\x81\x81",          // a pair, then a lone lead byte before ASCII
      "\x9F\xE0\xFC\x81\x81",  // a run of five
      "\x81\"",                // lead byte before a double quote
      "\xFC\n",                // ... before a line feed
      "\xE0\0"s,               // ... before NUL
      "\x81\x7F",              // ... before DEL
      "\x81\x40\xFC\xFC",
      "\\\"\n\0"s,
      "\x80\xA0\xFD\xFF",
      "?\?=",    // a trigraph: its second ? escaped
      "?\?\?/",  // ... after a ?
      "?\?",     // no trigraph before the b's that follow
      "?\x81?\?-?",
  };
  TempFolder dir;
  for (const std::string& p : patterns) {
    SCOPED_TRACE("pattern \"" + p + "\"");
    Lines lines;
    for (std::size_t at = 0; at < 200; ++at)
      for (std::size_t after : {0, 1, 70})
        lines.push_back(Repeat(at, 'a') + p + Repeat(after, 'b'));
    std::uint64_t total = 0;
    {
      TextWriter out(dir.File("lit"));
      WritePlainHeader(out);
      for (const std::string& line : lines) {
        const std::uint64_t count = WritePlainLine(out, line);
        const std::uint64_t want = line.size() + testing::ModelEscapes(line) + 1;
        ASSERT_EQ(count, want) << "line " << line.size();
        ASSERT_EQ(PlainCount(line), want) << "line " << line.size();
        total += count;
      }
      WritePlainTrailer(out, total);
      out.Close();
    }
    // All lines as one (oversized) volume: the literals give every line back,
    // each cut as the plain form cuts it.
    testing::ModelVolume all{lines, total, false};
    ExpectVolume(dir.File("lit"), all, "", "all offsets");
  }
}

// Runs the writer over `bytes` in a fresh folder.
struct WriterRun {
  TempFolder dir;
  RecordingHost host;
  int volumes = -1;

  std::string Folder() const { return dir.File("viewer"); }
  std::string TextDat(int n) const { return JoinPath(Folder(), TextDatName(n)); }

  explicit WriterRun(const std::string& bytes) {
    std::filesystem::create_directory(Folder());
    WriteFileBytes(dir.File("input.txt"), bytes);
  }
  int Write() { return volumes = MakeTextDatFiles(dir.File("input.txt"), Folder(), host); }
};

struct FitCase {
  const char* name;
  Lines lines;
  std::string password;
  std::vector<std::pair<int, std::uint64_t>> volumes;  // lines, TextSize
};

TEST(FitRule, Edges) {
  const std::string backslashes9 = Repeat(9, '\\');
  const FitCase cases[] = {
      {"24,999-byte line fills a volume", {Repeat(24999, 'a'), "x"}, "", {{1, 25000}, {1, 2}}},
      {"empty line fits at count 24,999", {Repeat(24998, 'a'), "", "z"}, "", {{2, 25000}, {1, 2}}},
      {"1-byte line carried at 24,999", {Repeat(24998, 'a'), "z"}, "", {{1, 24999}, {1, 2}}},
      {"nine backslashes at count 24,990",
       {Repeat(24989, 'a'), backslashes9, "b"},
       "",
       {{2, 25009}, {1, 2}}},
      {"last line carried into a volume of its own",
       {Repeat(10, 'b'), Repeat(24989, 'c')},
       "",
       {{1, 11}, {1, 24990}}},
      {"one empty line", {""}, "", {{1, 1}}},
      {"enciphered: 24,999-byte line", {Repeat(24999, 'a'), "x"}, "PW", {{1, 25000}, {1, 2}}},
      {"enciphered: backslashes count 1",
       {Repeat(24989, 'a'), backslashes9, "b"},
       "PW",
       {{2, 25000}, {1, 2}}},
      // Escapes fill a plain volume sooner: the enciphered one takes the next line.
      {"plain: escapes carry the next line",
       {Repeat(10, '"') + Repeat(24979, 'd'), Repeat(9, 'e')},
       "",
       {{1, 25000}, {1, 10}}},
      {"enciphered: the same text in one volume",
       {Repeat(10, '"') + Repeat(24979, 'd'), Repeat(9, 'e')},
       "KEY",
       {{2, 25000}}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun run(testing::JoinCrLf(c.lines));
    run.host.password = [&](int) { return c.password; };
    ASSERT_EQ(run.Write(), static_cast<int>(c.volumes.size()));
    std::size_t line = 0;
    for (std::size_t v = 0; v < c.volumes.size(); ++v) {
      testing::ModelVolume want;
      want.enciphered = !c.password.empty();
      want.lines.assign(c.lines.begin() + line, c.lines.begin() + line + c.volumes[v].first);
      want.textSize = c.volumes[v].second;
      line += c.volumes[v].first;
      ExpectVolume(run.TextDat(static_cast<int>(v) + 1), want, c.password,
                   "volume " + std::to_string(v + 1));
    }
    EXPECT_FALSE(FileExists(run.TextDat(static_cast<int>(c.volumes.size()) + 1)));

    if (c.password.empty()) {  // the plan of the plain form says the same
      TextReader in(run.dir.File("input.txt"));
      std::vector<VolumePlan> plans;
      PlanVolumes(in, [&](const VolumePlan& p) { plans.push_back(p); });
      ASSERT_EQ(plans.size(), c.volumes.size());
      std::uint64_t first = 1;
      for (std::size_t v = 0; v < plans.size(); ++v) {
        EXPECT_EQ(plans[v].number, static_cast<int>(v) + 1);
        EXPECT_EQ(plans[v].firstLine, first);
        EXPECT_EQ(plans[v].lastLine, first + c.volumes[v].first - 1);
        EXPECT_EQ(plans[v].textSize, c.volumes[v].second);
        std::uint64_t bytes = 0;
        for (std::uint64_t l = first; l <= plans[v].lastLine; ++l) bytes += c.lines[l - 1].size();
        EXPECT_EQ(plans[v].bytes, bytes);
        first = plans[v].lastLine + 1;
      }
    }
  }
}

TEST(Writer, NoTextNoFile) {
  for (const std::string& bytes : {""s, "\x1A"s,
                                   "\x1A"
                                   "text\r\n"s}) {
    WriterRun run(bytes);
    EXPECT_EQ(run.Write(), 0);
    EXPECT_FALSE(FileExists(run.TextDat(1)));
    EXPECT_EQ(run.host.calls, (Lines{"RunStarted", "RunEnded"}));
  }
}

TEST(Writer, LastLineWithoutLineEnd) {
  WriterRun run("one\r\ntwo\nstill two");
  ASSERT_EQ(run.Write(), 1);
  TextDatFile f = ReadTextDat(run.TextDat(1));
  EXPECT_EQ(f.literals, (Lines{"one", "", "two\nstill two", ""}));
  EXPECT_EQ(f.textSize, 3 + 1 + 13 + 1 + 1u);  // the LF counts 2
}

TEST(Writer, MixedTextAcrossManyVolumesMatchesTheModel) {
  std::mt19937 rng(11);
  Lines lines;
  const std::string pieces[] = {"text ", "\"", "\\", kSo, kA, "\x81", "\n", "\0"s, "\t", "\xB1"};
  for (int i = 0; i < 600; ++i) {
    std::string l;
    std::size_t len = rng() % 7 == 0 ? rng() % 3000 : rng() % 200;
    while (l.size() < len) l += pieces[rng() % std::size(pieces)];
    lines.push_back(l);
  }
  for (bool enciphered : {false, true}) {
    SCOPED_TRACE(enciphered ? "enciphered" : "plain");
    WriterRun run(testing::JoinCrLf(lines));
    const std::string password = "Q7Z";
    run.host.password = [&](int) { return enciphered ? password : ""; };
    auto model = ModelVolumes(lines, [&](int) { return enciphered; });
    ASSERT_GE(model.size(), 3u);
    ASSERT_EQ(run.Write(), static_cast<int>(model.size()));
    for (std::size_t v = 0; v < model.size(); ++v)
      ExpectVolume(run.TextDat(static_cast<int>(v) + 1), model[v], password,
                   "volume " + std::to_string(v + 1));
  }
}

// The enciphered form of a small volume, byte for byte: a one-character
// password, so each value is its byte XOR the byte before it.
TEST(EncipheredForm, WholeFileOfASmallVolume) {
  WriterRun run("F\xB9\xB9\r\n");
  run.host.password = [](int) { return "A"s; };
  ASSERT_EQ(run.Write(), 1);
  // 'F' ^ 'A' = 7, 0xB9 ^ 'F' = 255, 0xB9 ^ 0xB9 = 0, CR ^ 0xB9 = 180.
  char check[16];
  std::snprintf(check, sizeof check, "0x%04X", NaiveCheck("F\xB9\xB9\r"));
  EXPECT_EQ(ReadFileBytes(run.TextDat(1)),
            "char far Password = 1;\r\n"
            "char far TextDat[] = {\r\n"
            "\t\t  7,255,  0,180\r\n"
            "};\r\n"
            "int TextSize = 4;\r\n"
            "int CipherChk = " +
                std::string(check) + ";\r\n");
}

TEST(EncipheredForm, RowsAndClosingLine) {
  struct Case {
    const char* name;
    Lines lines;
    std::string password;
    std::size_t rowLines;  // lines between "{" and "};"
    bool closingZero;
  };
  const Case cases[] = {
      {"20 values: full row, then \\t0", {Repeat(19, 'x')}, "K", 2, true},
      {"21 values: full row and a row of one", {Repeat(20, 'x')}, "K", 2, false},
      {"40 values over three lines",
       {Repeat(9, 'x'), Repeat(19, 'y'), Repeat(9, 'z')},
       "K",
       3,
       true},
      {"1 value", {""}, "K", 1, false},
      {"password longer than the stream", {"ab"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, false},
      {"password of 26 over a long text",
       {Repeat(500, 'w'), Repeat(77, 'v')},
       "ZYXWVUTSRQPONMLKJIHGFEDCBA",
       29,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun run(testing::JoinCrLf(c.lines));
    run.host.password = [&](int) { return c.password; };
    ASSERT_EQ(run.Write(), 1);
    testing::ModelVolume want{c.lines, testing::Stream(c.lines).size(), true};
    ExpectVolume(run.TextDat(1), want, c.password, "volume 1");
    Lines fileLines = CrLfLines(ReadFileBytes(run.TextDat(1)));
    EXPECT_EQ(fileLines.size(), 2 + c.rowLines + 3);
    TextDatFile f = ReadTextDat(run.TextDat(1));
    EXPECT_EQ(f.closingZero, c.closingZero);
    if (!c.closingZero) {
      EXPECT_NE(fileLines[fileLines.size() - 4].back(), ',');
    }
  }
  {  // closed form: values are the bytes XOR the password while the password lasts
    WriterRun run("ab\r\n");
    run.host.password = [](int) { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"s; };
    run.Write();
    TextDatFile f = ReadTextDat(run.TextDat(1));
    EXPECT_EQ(f.data, std::string({'a' ^ 'A', 'b' ^ 'B', '\r' ^ 'C'}));
  }
}

// CipherChk is "0x" and four upper-case hex digits, leading zeros kept.
TEST(EncipheredForm, SmallCheckValueKeepsItsZeros) {
  std::string line;
  for (int b0 = 0x20; b0 < 0x7F && line.empty(); ++b0)
    for (int b1 = 0x20; b1 < 0x7F && line.empty(); ++b1) {
      std::string l{static_cast<char>(b0), static_cast<char>(b1)};
      std::uint16_t c = NaiveCheck(l + "\r");
      if (c < 0x100 && (c & 0xF) >= 0xA) line = l;
    }
  ASSERT_FALSE(line.empty());
  WriterRun run(line + "\r\n");
  run.host.password = [](int) { return "P"s; };
  run.Write();
  char want[32];
  std::snprintf(want, sizeof want, "int CipherChk = 0x00%02X;", NaiveCheck(line + "\r"));
  EXPECT_EQ(CrLfLines(ReadFileBytes(run.TextDat(1))).back(), want);
}

TEST(EncipheredForm, VolumesWithTheSameTextAreTheSame) {
  const std::string line = "\x82\xA0" + Repeat(14000, 'm') + "\"\\";
  WriterRun run(testing::JoinCrLf({line, "tail", line, "tail"}));
  run.host.password = [](int) { return "SAME1"s; };
  ASSERT_EQ(run.Write(), 2);
  std::string first = ReadFileBytes(run.TextDat(1));
  EXPECT_GT(first.size(), 14000u * 4);
  EXPECT_TRUE(first == ReadFileBytes(run.TextDat(2)));
}

// The key table holds 256 bytes: a longer password is the caller's mistake and
// fails before anything is written, as does an empty one.
TEST(EncipheredForm, PasswordOutsideTheKeyTableFailsLoudly) {
  testing::TempFolder dir;
  const std::string path = dir.File("TextDat.c1");
  {
    TextWriter out(path);
    EXPECT_NO_THROW(CipherVolume(out, Repeat(256, 'K')).Finish());
    out.Close();
  }
  for (const std::string& password : {Repeat(257, 'K'), std::string()}) {
    TextWriter out(path);
    EXPECT_THROW(CipherVolume(out, password), std::invalid_argument) << password.size();
    out.Close();
    EXPECT_EQ(ReadFileBytes(path), "");
  }
}

// The check value over a run of bytes, composed backwards with an early stop,
// equals the byte-by-byte walk from any start.
TEST(EncipheredForm, CheckStepMatchesTheByteWalk) {
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) {
    std::string s(rng() % 300, '\0');
    const int kind = i % 3;  // random bytes, even bytes (the product soon 0), no even byte
    for (char& c : s) {
      unsigned b = rng() % 256;
      c = static_cast<char>(kind == 0 ? b : kind == 1 ? (b & 0xFE) : (b | 1));
    }
    const auto start = static_cast<std::uint16_t>(rng());
    ASSERT_EQ(CheckStepOf(s).Apply(start), NaiveCheck(s, start)) << "case " << i;
  }
}

// The build's way of writing the values (SSE2, 16 a step) gives the table's
// "%3d," for every byte value at every place of a step.
TEST(EncipheredForm, ValueTextsAgree) {
  constexpr unsigned kKey = 1;
  for (int shift = 0; shift < 16; ++shift) {
    // Plain bytes whose values (each XOR the byte before) run through 0-255
    // from the shift on; room for the byte before the first and for a step's read.
    unsigned char plain[kKey + 256 + 16] = {};
    unsigned char values[256];
    for (int i = 0; i < 256; ++i) values[i] = static_cast<unsigned char>((i + shift) & 0xFF);
    for (int i = 0; i < 256; ++i) plain[kKey + i] = static_cast<unsigned char>(values[i] ^ plain[kKey + i - 1]);
    char built[4 * (256 + 16)], table[4 * 256];
    ways::LineValueTexts(plain + kKey, 256, kKey, built);
    ways::ValueTextsByTable(values, 256, table);
    ASSERT_EQ(std::string(built, sizeof table), std::string(table, sizeof table)) << "shift " << shift;
  }
}

// Lines of every length around the steps of 16 values and the rows of 20,
// and lines longer than a volume (the volume object itself sets no limit),
// with key windows short and long, decipher to the stream they came from.
TEST(EncipheredForm, AnyLineLengthAndKeyLengthDeciphers) {
  std::mt19937 rng(5);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (std::size_t n : {255u, 256u, 257u, 24999u, 30000u, 70000u, 3u}) lengths.push_back(n);
  for (std::size_t keyLength : {1u, 7u, 16u, 17u, 256u}) {
    SCOPED_TRACE(keyLength);
    std::string password(keyLength, '\0');
    for (char& c : password) c = static_cast<char>(rng());
    testing::TempFolder dir;
    const std::string path = dir.File("TextDat.c1");
    std::string stream;
    TextWriter out(path);
    CipherVolume cipher(out, password);
    for (std::size_t n : lengths) {
      std::string line(n, '\0');
      for (char& c : line) c = static_cast<char>(rng());
      cipher.WriteLine(line);
      stream += line + "\r";
    }
    cipher.Finish();
    out.Close();
    const TextDatFile f = ReadTextDat(path);
    EXPECT_EQ(f.textSize, stream.size());
    EXPECT_TRUE(testing::Decipher(f.data, password) == stream);
    EXPECT_EQ(cipher.check(), NaiveCheck(stream));
  }
}

TEST(Writer, PasswordAskedForEachVolume) {
  Lines lines;
  for (int i = 0; i < 6; ++i) lines.push_back(Repeat(14000, static_cast<char>('a' + i)) + "\"q\\");
  WriterRun run(testing::JoinCrLf(lines));
  run.host.password = [](int volume) {
    return volume % 2 == 0 ? "EVEN" + std::to_string(volume) : "";
  };
  auto model = ModelVolumes(lines, [](int volume) { return volume % 2 == 0; });
  ASSERT_EQ(run.Write(), static_cast<int>(model.size()));
  ASSERT_EQ(model.size(), 6u);
  for (std::size_t v = 0; v < model.size(); ++v) {
    const int n = static_cast<int>(v) + 1;
    ExpectVolume(run.TextDat(n), model[v], n % 2 == 0 ? "EVEN" + std::to_string(n) : "",
                 "volume " + std::to_string(n));
  }
  // Asked once per volume, after the host has handled its input.
  Lines expected{"RunStarted"};
  for (int n = 1; n <= 6; ++n)
    for (const std::string& s :
         {"HandleMessages"s, "VolumePassword"s, "VolumeWritten " + std::to_string(n)})
      expected.push_back(s);
  expected.push_back("RunEnded");
  EXPECT_EQ(run.host.calls, expected);
}

// A click while volume 3 is written is handled at the start of volume 4,
// which is still written in full; no volume after it begins.
TEST(Writer, AbortIsSeenOnlyBeforeAVolume) {
  Lines lines;
  for (int i = 0; i < 10; ++i) lines.push_back(Repeat(20000, static_cast<char>('0' + i)));
  WriterRun run(testing::JoinCrLf(lines));
  run.host.clickDuringVolume = 3;
  EXPECT_EQ(run.Write(), 4);
  auto model = ModelVolumes(lines, [](int) { return false; });
  for (int n = 1; n <= 4; ++n)
    ExpectVolume(run.TextDat(n), model[n - 1], "", "volume " + std::to_string(n));
  EXPECT_FALSE(FileExists(run.TextDat(5)));
  EXPECT_EQ(run.host.calls.back(), "RunEnded");
  EXPECT_EQ(std::count(run.host.calls.begin(), run.host.calls.end(), "HandleMessages"), 4);
}

TEST(Writer, HigherNumberedFilesOfAnEarlierRunStay) {
  WriterRun run(testing::JoinCrLf({Repeat(20000, 'a'), Repeat(20000, 'b')}));
  for (int n = 1; n <= 5; ++n) WriteFileBytes(run.TextDat(n), "old " + std::to_string(n));
  ASSERT_EQ(run.Write(), 2);
  EXPECT_NE(ReadFileBytes(run.TextDat(1)), "old 1");
  EXPECT_NE(ReadFileBytes(run.TextDat(2)), "old 2");
  for (int n = 3; n <= 5; ++n) EXPECT_EQ(ReadFileBytes(run.TextDat(n)), "old " + std::to_string(n));
}

// A line of 25,000 bytes or more: the volume in hand is written in full, and
// the run stops before the next volume with an error naming the line.
TEST(Writer, LineTooLongStopsTheRun) {
  struct Case {
    const char* name;
    std::string bytes;
    int written;  // volumes written before the error
    unsigned long long lineNumber, length;
    bool lfHint;
  };
  std::string lfLines;  // a file whose lines end with LF alone: one line
  while (lfLines.size() < 3u << 20) lfLines += "a line that ends with LF alone\n";
  const Case cases[] = {
      {"in the middle of a volume", "first\r\n" + Repeat(25000, 'L') + "\r\nthird\r\n", 1, 2, 25000,
       false},
      {"opening the second volume",
       Repeat(20000, 'f') + "\r\n" + Repeat(10000, 'g') + "\r\n" + Repeat(26000, 'L') + "\r\n", 2,
       3, 26000, false},
      {"the first line", Repeat(30000, 'L'), 0, 1, 30000, false},
      {"LF line ends, larger than the read buffer", "head\r\n" + lfLines + "\r\n", 1, 2,
       lfLines.size(), true},
      {"LF within the first 24,999 bytes", "x\n" + Repeat(25000, 'y'), 0, 1, 25002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun run(c.bytes);
    try {
      run.Write();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      std::string want = Ja(msg::kLineTooLong, {std::to_string(c.lineNumber), std::to_string(c.length), "24999"});
      if (c.lfHint) want += Ja(msg::kLfLineEnds);
      EXPECT_EQ(std::string(e.what()), want);
    }
    for (int n = 1; n <= c.written; ++n) {
      TextDatFile f = ReadTextDat(run.TextDat(n));  // complete, with its trailer
      EXPECT_GT(f.textSize, 0u);
    }
    EXPECT_FALSE(FileExists(run.TextDat(c.written + 1)));
    ASSERT_FALSE(run.host.calls.empty());
    EXPECT_EQ(run.host.calls.back(), "RunEnded");
    EXPECT_EQ(std::count(run.host.calls.begin(), run.host.calls.end(), "VolumePassword"),
              c.written);
  }
  {  // 24,999 bytes with a line feed fits: no error
    WriterRun run("x\n" + Repeat(24997, 'y') + "\r\nz");
    EXPECT_EQ(run.Write(), 2);
  }
#ifndef _WIN32
  {  // an input without end and without CR is measured only so far
    WriterRun run("");
    try {
      MakeTextDatFiles("/dev/zero", run.Folder(), run.host);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                Ja(msg::kLineTooLongAtLeast, {"1", std::to_string(TextReader::kMeasureLimit), "24999"}));
    }
    EXPECT_FALSE(FileExists(run.TextDat(1)));
  }
#endif
}

// No file that the run could write may be the input: checked before writing.
TEST(Writer, OutputThatIsTheInputIsRefused) {
  const std::string text =
      testing::JoinCrLf({Repeat(20000, 'a'), Repeat(20000, 'b')});  // 2 volumes
  struct Case {
    const char* name;
    std::string inputName;  // in the viewer folder
    bool refused;
    std::string outputName = "";  // the output it is, when not inputName
  };
  const Case cases[] = {
      {"TextDat.c1", "TextDat.c1", true},
      {"TextDat.c2", "TextDat.c2", true},
      {"make2", "make2", true},
      {"response.1", "response.1", true},
      {"AdiGen.bat", "AdiGen.bat", true},
      {"TextDat.c3: beyond the run", "TextDat.c3", false},
      {"response.3: beyond the run", "response.3", false},
      {"makefile.org is read only", "makefile.org", false},
#ifdef _WIN32
      {"another letter case names the same file", "textdat.c1", true, "TextDat.c1"},
#else
      {"another letter case is another file", "textdat.c1", false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun run("");
    const std::string input = JoinPath(run.Folder(), c.inputName);
    WriteFileBytes(input, text);
    RecordingHost host;
    if (c.refused) {
      try {
        MakeTextDatFiles(input, run.Folder(), host);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  OutputIsInput(JoinPath(run.Folder(), c.outputName.empty() ? c.inputName : c.outputName))
                      .what());
      }
      EXPECT_TRUE(host.calls.empty());
      EXPECT_EQ(ReadFileBytes(input), text);
      // Nothing was written: the input is the folder's only file.
      auto files = std::filesystem::directory_iterator(run.Folder());
      EXPECT_EQ(std::distance(begin(files), end(files)), 1);
    } else {
      EXPECT_EQ(MakeTextDatFiles(input, run.Folder(), host), 2);
      EXPECT_EQ(ReadFileBytes(input), text);
    }
  }
}

#ifndef _WIN32
TEST(Writer, OutputThatIsTheInputByAnotherNameIsRefused) {
  const std::string text = testing::JoinCrLf({Repeat(20000, 'a'), Repeat(20000, 'b')});
  for (bool hardLink : {true, false}) {
    SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
    WriterRun run(text);
    const std::string output = run.TextDat(2);
    if (hardLink)
      std::filesystem::create_hard_link(run.dir.File("input.txt"), output);
    else
      std::filesystem::create_symlink(run.dir.File("input.txt"), output);
    EXPECT_THROW(run.Write(), Error);
    EXPECT_TRUE(run.host.calls.empty());
    EXPECT_EQ(ReadFileBytes(run.dir.File("input.txt")), text);
    EXPECT_FALSE(FileExists(run.TextDat(1)));
  }
}
#endif

TEST(Writer, MissingInputDoesNothingElse) {
  WriterRun run("");
  RecordingHost host;
  try {
    MakeTextDatFiles(run.dir.File("no-such-file.txt"), run.Folder(), host);
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 2);
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(FileExists(run.TextDat(1)));
}

// Files are written by a second thread: a failure there is raised at the next
// volume or at the end, no later file is made, and the run ends as always.
TEST(Writer, FolderThatCannotBeWritten) {
  WriterRun run(testing::JoinCrLf({Repeat(20000, 'a'), Repeat(20000, 'b')}));
  WriteFileBytes(run.dir.File("a-file"), "x");
  try {
    MakeTextDatFiles(run.dir.File("input.txt"), run.dir.File("a-file"), run.host);
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_NE(e.code(), 0);
  }
  EXPECT_EQ(run.host.calls.front(), "RunStarted");
  EXPECT_EQ(run.host.calls.back(), "RunEnded");
}

#ifndef _WIN32
// A full disk: the file in hand fails, no later file is made, the run ends and
// its files are closed.
TEST(Writer, FullDisk) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (int failing : {1, 2}) {
    SCOPED_TRACE("volume " + std::to_string(failing) + " on a full disk");
    WriterRun run(testing::JoinCrLf({Repeat(20000, 'a'), Repeat(20000, 'b'), Repeat(20000, 'c')}));
    std::filesystem::create_symlink("/dev/full", run.TextDat(failing));
    const int fds = testing::OpenFdCount();
    try {
      run.Write();
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
    }
    EXPECT_EQ(testing::OpenFdCount(), fds);
    EXPECT_EQ(run.host.calls.back(), "RunEnded");
    if (failing == 2) {
      EXPECT_EQ(ReadTextDat(run.TextDat(1)).data, Repeat(20000, 'a') + "\r");
    }
    EXPECT_FALSE(FileExists(run.TextDat(failing + 1)));
  }
}
#endif

}  // namespace
}  // namespace pagex
