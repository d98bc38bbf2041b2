// Text data files read back by someone else than their writer: the host C
// compiler (Shift-JIS as input and execution charset, trigraphs replaced as an
// ANSI C compiler does, `far` defined away) compiles them with a small decoder
// of ours, which prints what the viewer would see; and, for texts that
// compiler cannot read as Shift-JIS, the tests' own C-literal reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "generate/textdat.h"
#include "generate/textdat_support.h"

#ifndef HOST_CC
#define HOST_CC ""
#endif

namespace pagex {
namespace {

using namespace std::string_literals;
using testing::ExpectVolume;
using testing::ModelVolume;
using testing::ModelVolumes;
using testing::NaiveCheck;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::Stream;
using testing::TempFolder;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;

// The decoder: for each volume, a header line, then the text the viewer gets
// (plain: the string without its closing NUL; enciphered: TextSize values
// deciphered with the password from the command line), then the check value
// it computed with the same seed and addend.
constexpr char kDecoderMain[] = R"(
#include <stdio.h>
#include <string.h>

struct Volume { char *password; char *dat; unsigned long *length; int *size; int *check; };
#include "volumes.h"

int main(int argc, char **argv) {
  FILE *out = fopen(argv[1], "wb");
  int i;
  if (!out || argc != 2 + VOLUMES) return 2;
  for (i = 0; i < VOLUMES; ++i) {
    const struct Volume *v = &volumes[i];
    const unsigned char *d = (const unsigned char *)v->dat;
    unsigned long len = *v->length, k, count;
    const char *pw = argv[2 + i];
    unsigned char key[256];
    size_t n = strlen(pw), pos = 0;
    unsigned check = SEED;
    int last = len > 0 ? d[len - 1] : -1;
    count = *v->password ? (unsigned long)*v->size : len - 1;
    fprintf(out, "V %d %d %d %lu %d\n", *v->password, *v->size, *v->check, len, last);
    memcpy(key, pw, n);
    for (k = 0; k < count; ++k) {
      unsigned char p = d[k];
      if (*v->password) {
        p = (unsigned char)(p ^ key[pos]);
        key[pos] = p;
        pos = (pos + 1) % n;
        check = (check * p + ADDEND) & 0xFFFFu;
      }
      putc(p, out);
    }
    fprintf(out, "\nK %u\n", check);
  }
  return fclose(out) != 0;
}
)";

struct Compiled {
  int password = -1, textSize = -1, check = -1;
  unsigned long length = 0;
  int last = -1;  // the array's last element
  std::string text;
  unsigned computedCheck = 0;
};

// Collects text data files, compiles them all in one run of the compiler and
// runs the decoder once.
class CompilerOracle {
 public:
  explicit CompilerOracle(const TempFolder& work) : work_(work) {}

  void Add(const std::string& textDat, const std::string& password) {
    files_.push_back(textDat);
    passwords_.push_back(password.empty() ? "-" : password);
  }

  // False (with a test failure) when the compiler or the decoder fails.
  bool Run(std::vector<Compiled>& out) {
    std::string table = "#define VOLUMES " + std::to_string(files_.size()) + "\n";
    std::string entries;
    std::string sources = work_.File("main.c");
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const std::string s = std::to_string(i);
      const std::string wrapper = work_.File("volume" + s + ".c");
      WriteFileBytes(wrapper, "#define Password Password_" + s + "\n#define TextDat TextDat_" + s +
                                  "\n#define TextSize TextSize_" + s +
                                  "\n#define CipherChk CipherChk_" + s + "\n#include \"" +
                                  files_[i] + "\"\nunsigned long TextLen_" + s +
                                  " = sizeof TextDat_" + s + ";\n");
      sources += " " + wrapper;
      table += "extern char Password_" + s + ", TextDat_" + s +
               "[];\nextern unsigned long TextLen_" + s + ";\nextern int TextSize_" + s +
               ", CipherChk_" + s + ";\n";
      entries += "{&Password_" + s + ", TextDat_" + s + ", &TextLen_" + s + ", &TextSize_" + s +
                 ", &CipherChk_" + s + "},\n";
    }
    table += "static const struct Volume volumes[] = {\n" + entries + "};\n";
    WriteFileBytes(work_.File("volumes.h"), table);
    WriteFileBytes(work_.File("main.c"), kDecoderMain);

    const std::string exe = work_.File("decoder");
    const std::string log = work_.File("cc.log");
    const std::string cc =
        std::string(HOST_CC) +
        " -finput-charset=CP932 -fexec-charset=CP932 -trigraphs -Dfar= -DSEED=" + std::to_string(kCheckSeed) +
        "u -DADDEND=" + std::to_string(kCheckAddend) + "u -o " + exe + " " + sources + " >" + log +
        " 2>&1";
    if (std::system(cc.c_str()) != 0) {
      ADD_FAILURE() << "the compiler refused the text data files:\n" << ReadFileBytes(log);
      return false;
    }
    std::string run = exe + " " + work_.File("decoded.bin");
    for (const std::string& p : passwords_) run += " " + p;
    if (std::system(run.c_str()) != 0) {
      ADD_FAILURE() << "the decoder failed";
      return false;
    }
    const std::string bytes = ReadFileBytes(work_.File("decoded.bin"));
    std::size_t at = 0;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      Compiled c;
      std::size_t eol = bytes.find('\n', at);
      if (eol == std::string::npos ||
          std::sscanf(bytes.c_str() + at, "V %d %d %d %lu %d", &c.password, &c.textSize, &c.check,
                      &c.length, &c.last) != 5) {
        ADD_FAILURE() << "decoder output unreadable at volume " << i;
        return false;
      }
      at = eol + 1;
      std::size_t count = c.password ? static_cast<std::size_t>(c.textSize) : c.length - 1;
      c.text = bytes.substr(at, count);
      at += count;
      if (std::sscanf(bytes.c_str() + at, "\nK %u\n", &c.computedCheck) != 1) {
        ADD_FAILURE() << "decoder output unreadable after volume " << i;
        return false;
      }
      at = bytes.find('\n', at + 1) + 1;
      out.push_back(c);
    }
    return true;
  }

 private:
  const TempFolder& work_;
  Lines files_, passwords_;
};

// What the compiled volume must give: the volume's lines each with a CR, its
// TextSize, and for the enciphered form the check value and the closing 0.
void ExpectCompiled(const Compiled& c, const ModelVolume& v, const std::string& what) {
  SCOPED_TRACE(what);
  const std::string stream = Stream(v.lines);
  EXPECT_EQ(c.password, v.enciphered ? 1 : 0);
  EXPECT_EQ(static_cast<std::uint64_t>(c.textSize), v.textSize);
  EXPECT_EQ(c.text.size(), stream.size());
  EXPECT_TRUE(c.text == stream) << "the compiled text differs from the volume's lines";
  if (!v.enciphered) {
    EXPECT_EQ(c.check, 0);
    EXPECT_EQ(c.last, 0) << "the string's closing NUL";
    return;
  }
  EXPECT_EQ(static_cast<unsigned>(c.check), NaiveCheck(stream));
  EXPECT_EQ(c.computedCheck, static_cast<unsigned>(c.check));
  // A full last row is followed by an element 0 that TextSize leaves out.
  EXPECT_EQ(c.length, stream.size() + (stream.size() % 20 == 0 ? 1 : 0));
  if (stream.size() % 20 == 0) {
    EXPECT_EQ(c.last, 0);
  }
}

bool HaveCompiler() { return std::string(HOST_CC).size() > 0; }

// One run of the writer into its own folder; the passwords by volume number.
struct OracleRun {
  std::string folder;
  std::vector<ModelVolume> model;
  std::function<std::string(int)> password;
};

// Every volume of the run, each with the password it was written with.
void AddVolumes(CompilerOracle& oracle, const OracleRun& r) {
  for (std::size_t v = 1; v <= r.model.size(); ++v)
    oracle.Add(JoinPath(r.folder, TextDatName(static_cast<int>(v))), r.password(static_cast<int>(v)));
}

OracleRun WriteRun(const TempFolder& dir, const std::string& name, const Lines& lines,
                   std::function<std::string(int)> password) {
  OracleRun run{dir.File(name), {}, password};
  std::filesystem::create_directory(run.folder);
  const std::string input = JoinPath(run.folder, "input.txt");
  WriteFileBytes(input, testing::JoinCrLf(lines));
  RecordingHost host;
  host.password = password;
  const int volumes = MakeTextDatFiles(input, run.folder, host);
  run.model = ModelVolumes(lines, [&](int n) { return !password(n).empty(); });
  EXPECT_EQ(volumes, static_cast<int>(run.model.size())) << name;
  return run;
}

// Compiles every volume of the runs, then the files `more` adds, and checks
// each volume against its model, as the compiler reads it and as the tests'
// own reader does; returns the results of the files `more` added.
std::vector<Compiled> CompileRuns(const TempFolder& dir, const std::vector<OracleRun>& runs,
                                  const std::function<void(CompilerOracle&)>& more = {}) {
  CompilerOracle oracle(dir);
  for (const OracleRun& r : runs) AddVolumes(oracle, r);
  if (more) more(oracle);
  std::vector<Compiled> compiled;
  EXPECT_TRUE(oracle.Run(compiled));
  std::size_t i = 0;
  for (const OracleRun& r : runs)
    for (std::size_t v = 0; v < r.model.size() && i < compiled.size(); ++v, ++i) {
      const std::string what = r.folder + " volume " + std::to_string(v + 1);
      ExpectCompiled(compiled[i], r.model[v], what);
      ExpectVolume(JoinPath(r.folder, TextDatName(static_cast<int>(v) + 1)), r.model[v],
                   r.password(static_cast<int>(v) + 1), what);
    }
  compiled.erase(compiled.begin(), compiled.begin() + static_cast<std::ptrdiff_t>(i));
  return compiled;
}

// Valid Shift-JIS that the compiler converts both ways exactly.
const Lines kJapanese = {
    "\x83\x5C\x83\x74\x83\x67\x95\x5C\x8E\xA6\x94\x5C\x97\xCD",  // ソフト表示能力: trail bytes 5C
    "\x81\x75\x88\xF8\x97\x70\x81\x76\x82\xC6\x81\x5C\x82\xCC\x8B\xE6\x90\xD8\x82\xE8",  // 「引用」と―の区切り
    "\x83\x7C\x83\x5E\x83\x5C\x81\x40",  // ポタソ and an ideographic space
    "\xB6\xC0\xB6\xC5 half-width kana",
    "say \"hello\" \\ back\\slash \\\\ \"\"",
    "tab\there",
};

// Lines of Japanese text with quotes and backslashes, short and long (a
// double-byte character now and then at the 80th byte of a literal).
Lines JapaneseText(unsigned seed, std::size_t lines) {
  std::mt19937 rng(seed);
  Lines text;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string l;
    std::size_t len = rng() % 5 == 0 ? 200 + rng() % 2500 : rng() % 120;
    while (l.size() < len) {
      unsigned r = rng() % 10;
      if (r < 5) {  // a kanji of level 1: leads 0x89-0x97, every trail byte
        unsigned t = 0x40 + rng() % 188;
        if (t >= 0x7F) ++t;
        l += static_cast<char>(0x89 + rng() % 15);
        l += static_cast<char>(t);
      } else if (r < 8) {
        l += kJapanese[rng() % kJapanese.size()];
      } else {
        l += static_cast<char>("aZ \"\\09."[rng() % 8]);
      }
    }
    text.push_back(l);
  }
  text.push_back("");
  return text;
}

TEST(CompilerOracle, JapaneseTextPlainAndEnciphered) {
  if (!HaveCompiler()) GTEST_SKIP() << "no host C compiler in this build";
  TempFolder dir;
  const Lines text = JapaneseText(1, 120);
  std::vector<OracleRun> runs;
  runs.push_back(WriteRun(dir, "plain", text, [](int) { return ""s; }));
  runs.push_back(WriteRun(dir, "cipher", text, [](int) { return "PAGEX2026"s; }));
  runs.push_back(WriteRun(dir, "one-char", text, [](int) { return "K"s; }));
  runs.push_back(WriteRun(dir, "alternate", text,
                          [](int n) { return n % 2 ? ""s : "ABCDEFGHIJKLMNOPQRSTUVWXYZ"s; }));
  ASSERT_GE(runs[0].model.size(), 2u);

  // A wrong password gives another text and another check value.
  const std::vector<Compiled> extra = CompileRuns(dir, runs, [&](CompilerOracle& oracle) {
    oracle.Add(JoinPath(runs[1].folder, TextDatName(1)), "PAGEX2025");
  });
  ASSERT_EQ(extra.size(), 1u);
  const Compiled& wrong = extra[0];
  EXPECT_NE(wrong.text, Stream(runs[1].model[0].lines));
  EXPECT_NE(wrong.computedCheck, static_cast<unsigned>(wrong.check));
}

// Stray line feeds, NUL bytes and lead bytes without their trail byte: the
// plain form escapes them, so the compiler takes every such text and gives
// back its bytes.
TEST(CompilerOracle, StrayLineFeedsNulsAndLoneLeadBytes) {
  if (!HaveCompiler()) GTEST_SKIP() << "no host C compiler in this build";
  Lines text = {
      "unix\nline\nends\n",
      "nul\0in the middle\0"s,
      "\0"s,
      "\n",
      "lead before a quote \x81\" and a blank \x82 and a digit \x83"
      "1 and NUL \x81\0"s,
      "NUL before a digit \0"
      "7 and \0"
      "0"s,
      "lead at the end \x9F",
      "\xE0",
      "lead before DEL \x81\x7F and before a tab \xFC\t",
      "utf-8 by mistake: \xE3\x81\x82\"\xE3\x81\x84\" \xE2\x80\x9C quoted \xE2\x80\x9D",
  };
  // Random lines of such pieces, with double-byte characters among them.
  std::mt19937 rng(5);
  const Lines pieces = {"\n",
                        "\0"s,
                        "\x81\"",
                        "\x9F ",
                        "\xE0"
                        "0",
                        "\xFC\n",
                        "\x83\x5C",
                        "\x95\x5C\\",
                        "a",
                        "\"",
                        "\\",
                        "\x81\x7F",
                        "\xB1",
                        "7"};
  for (int i = 0; i < 200; ++i) {
    std::string l;
    std::size_t len = rng() % 9 == 0 ? 500 + rng() % 2500 : rng() % 200;
    while (l.size() < len) l += pieces[rng() % pieces.size()];
    if (i % 4 == 0) l += "\xFC";  // a lead byte as the line's last byte
    text.push_back(l);
  }
  TempFolder dir;
  std::vector<OracleRun> runs;
  runs.push_back(WriteRun(dir, "plain", text, [](int) { return ""s; }));
  runs.push_back(WriteRun(dir, "cipher", text, [](int) { return "X9"s; }));
  ASSERT_GE(runs[0].model.size(), 2u);
  CompileRuns(dir, runs);
}

// Would-be trigraphs: the compiler replaces ??= by # and ??/ by a backslash
// before it reads a literal, so each must come back as the text's own bytes,
// at the end of a line, at the end of a literal, and split across two.
TEST(CompilerOracle, TrigraphsComeBack) {
  if (!HaveCompiler()) GTEST_SKIP() << "no host C compiler in this build";
  const std::string a77(77, 'a'), a78(78, 'a'), a79(79, 'a');
  // \? in these strings is a question mark.
  Lines text = {
      "?\?= ?\?( ?\?/ ?\?) ?\?' ?\?< ?\?! ?\?> ?\?-",
      "ends with ?\?/",
      a77 + "?\?/",          // ??/ just before a literal's closing quote
      a77 + "?\?/" + "tail",  // ... and more literals after it
      a78 + "?\?=",          // ?? ends a literal, = opens the next
      a79 + "?\?=",          // ? ends a literal, ?= opens the next
      a79 + "\x83\x7C?\?/",  // after a double-byte character at the 80th byte
      "?\?\?= ?\?\?\?/ ?",
      "\x81?\?( lone lead, \x83\x7C?\?- after a double-byte character",
      "\"?\?\"?\?\\",
  };
  std::mt19937 rng(11);
  const Lines pieces = {"?", "?\?", "=", "/", "(", "'", "-", "!", "a", "\x83\x7C", "\\", "\"", "\x81"};
  for (int i = 0; i < 200; ++i) {
    std::string l;
    std::size_t len = rng() % 9 == 0 ? 300 + rng() % 2000 : rng() % 170;
    while (l.size() < len) l += pieces[rng() % pieces.size()];
    text.push_back(l);
  }
  TempFolder dir;
  std::vector<OracleRun> runs;
  runs.push_back(WriteRun(dir, "plain", text, [](int) { return ""s; }));
  runs.push_back(WriteRun(dir, "cipher", text, [](int) { return "TRI9"s; }));
  ASSERT_GE(runs[0].model.size(), 2u);
  CompileRuns(dir, runs);
}

// Every byte value but CR and Ctrl-Z, at random: the compiler cannot read
// some single bytes as Shift-JIS (0x80, 0xA0, 0xFD-0xFF), so the tests' own
// literal reader decodes these files, as a byte-oriented compiler would.
TEST(LiteralReader, RandomBytesComeBack) {
  std::mt19937 rng(9);
  Lines text;
  for (int i = 0; i < 300; ++i) {
    std::string l(rng() % 13 == 0 ? 500 + rng() % 5000 : rng() % 160, '\0');
    for (char& c : l) {
      unsigned b;
      do b = rng() % 256;
      while (b == '\r' || b == 0x1A);
      c = static_cast<char>(b);
    }
    text.push_back(l);
  }
  text.push_back(std::string(200, '\x81'));  // lead bytes only: pairs of 81 81
  text.push_back(std::string(201, '\x81'));  // ... and one alone at the end
  TempFolder dir;
  for (bool enciphered : {false, true}) {
    SCOPED_TRACE(enciphered ? "enciphered" : "plain");
    OracleRun r = WriteRun(dir, enciphered ? "cipher" : "plain", text,
                           [&](int) { return enciphered ? "RND0M"s : ""s; });
    ASSERT_GE(r.model.size(), 2u);
    for (std::size_t v = 0; v < r.model.size(); ++v)
      ExpectVolume(JoinPath(r.folder, TextDatName(static_cast<int>(v) + 1)), r.model[v],
                   r.password(static_cast<int>(v) + 1), "volume " + std::to_string(v + 1));
  }
}

// The reader refuses what a compiler would misread, so the test above would
// see a literal that swallows its closing quote or holds a raw line feed.
TEST(LiteralReader, RefusesWhatACompilerWouldMisread) {
  struct Case {
    std::string content;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"a\\\"b\\\\c\\n", true, "a\"b\\c\n"},
      {"\x83\x5C", true, "\x83\x5C"},  // the trail byte is no escape
      {"\\2011\\0007\\xd", true,
       "\x81"
       "1\0"
       "7\r"s},
      {"\x81\"", false, ""},  // the lead byte swallows the quote
      {"ab\x81", false, ""},  // ... or the closing one
      {"a\nb", false, ""},
      {"a\0b"s, false, ""},
      {"a\"b", false, ""},
      {"\\q", false, ""},
      {"a?\?/", false, ""},  // a trigraph (\? here is a question mark)
      {"?\\?= ?\?", true, "?\?= ?\?"},
  };
  for (const Case& c : cases) {
    std::string out, why;
    EXPECT_EQ(testing::DecodeLiteral(c.content, out, why), c.ok) << c.content << ": " << why;
    if (c.ok) {
      EXPECT_EQ(out, c.bytes);
    }
  }
}

}  // namespace
}  // namespace pagex
