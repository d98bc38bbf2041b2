#include "text/textfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "text/errors.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using testing::CrLfLines;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;

// Sizes the reader's buffer has had: lines and line ends that straddle its
// edge are the cases to try there.
constexpr std::size_t kReadBuffers[] = {std::size_t{1} << 18, std::size_t{1} << 20};
constexpr std::size_t kReadBuffer = std::size_t{1} << 20;

// "ﾌｧｲﾙが見つかりません" in CP932.
const std::string kFileNotFound =
    "\xCC\xA7\xB2\xD9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

Lines ReadAllLines(const std::string& path) {
  TextReader in(path);
  Lines lines;
  std::string_view line;
  while (!in.Eof()) {
    in.ReadLine(line);
    lines.emplace_back(line);
  }
  in.Close();
  return lines;
}

Lines ReadBytes(const std::string& bytes) {
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"), bytes);
  return ReadAllLines(dir.File("in.txt"));
}

struct LineCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

TEST(TextReader, LineRules) {
  using namespace std::string_literals;
  const LineCase cases[] = {
      {"empty file", "", {}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF is a byte of the line", "a\nb\r\nc\n", {"a\nb", "c\n"}},
      {"LF-only file is one line", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"CR CR gives an empty line", "a\r\rb", {"a", "", "b"}},
      {"only one LF after CR is consumed", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"CR LF CR LF", "a\r\n\r\n", {"a", ""}},
      {"LF CR", "a\n\rb", {"a\n", "b"}},
      {"single CR", "\r", {""}},
      {"last line without CR", "a\r\nlast", {"a", "last"}},
      {"Ctrl-Z ends the text",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"Ctrl-Z first",
       "\x1A"
       "abc\r\n",
       {}},
      {"Ctrl-Z right after CR LF", "a\r\n\x1A\r\n", {"a"}},
      {"Ctrl-Z between CR and LF", "a\r\x1A\n", {"a"}},
      {"NUL, tab and high bytes kept",
       "a\0b\tc\xFF\x81\x82\x80\r\n"s,
       {"a\0b\tc\xFF\x81\x82\x80"s}},
      {"lead byte before CR stays alone", "\x83\r\n\x5C\r\n", {"\x83", "\\"}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(ReadBytes(c.bytes), c.lines) << c.name;
}

TEST(TextReader, EofIsTrueAtCtrlZAndAfterTheLastLine) {
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"),
                 "a\r\n\x1A"
                 "b");
  TextReader in(dir.File("in.txt"));
  EXPECT_FALSE(in.Eof());
  std::string_view line;
  in.ReadLine(line);
  EXPECT_EQ(line, "a");
  EXPECT_TRUE(in.Eof());
  EXPECT_TRUE(in.Eof());
}

// From the end, from the middle and before the first read; a text that comes
// in one load of the buffer, in several, empty, and cut by a Ctrl-Z.
TEST(TextReader, RewindStartsAgain) {
  std::string big;
  for (int i = 0; big.size() < 3 * kReadBuffer; ++i) big += "line " + std::to_string(i) + "\r\n";
  for (const std::string& text : {std::string("one\r\ntwo\x1A" "x"), std::string("one\r\ntwo"), std::string(),
                                  std::string("\x1A" "x"), big, big + "\x1A" "x"}) {
    const Lines all = ReadBytes(text);
    for (std::size_t stop : {all.size(), all.size() / 2, std::size_t{0}}) {
      TempFolder dir;
      WriteFileBytes(dir.File("in.txt"), text);
      TextReader in(dir.File("in.txt"));
      std::string_view line;
      for (std::size_t i = 0; i < stop; ++i) in.ReadLine(line);
      EXPECT_EQ(in.Eof(), stop == all.size());
      in.Rewind();
      Lines again;
      while (!in.Eof()) {
        in.ReadLine(line);
        again.emplace_back(line);
      }
      EXPECT_EQ(again, all) << text.size() << " bytes, rewound after " << stop << " lines";
    }
  }
  EXPECT_EQ(ReadBytes("one\r\ntwo\x1A" "x"), (Lines{"one", "two"}));
}

// Lines and line ends at the edges of the reader's buffer.
TEST(TextReader, LinesAcrossTheReadBuffer) {
  for (const std::size_t B : kReadBuffers) {
    SCOPED_TRACE("buffer of " + std::to_string(B));
    struct Case {
      const char* name;
      std::string bytes;
      Lines lines;
    };
    std::vector<Case> cases;
    {  // a line of three buffers and a bit, with LF and NUL bytes inside
      std::string big(3 * B + 5, 'x');
      big[B - 1] = '\n';
      big[B] = '\0';
      big[2 * B + 7] = '\x82';
      cases.push_back({"line spans buffers", "a\r\n" + big + "\r\nz", {"a", big, "z"}});
    }
    {  // CR is the buffer's last byte, its LF the first of the next read
      std::string first(B - 1, 'p');
      cases.push_back({"CR LF split by the buffer", first + "\r\nnext\r\n", {first, "next"}});
    }
    {  // the same for a line that began in the buffer before
      std::string head = "h\r\n";
      std::string line(2 * B - 1 - head.size(), 'q');
      cases.push_back({"spilled line, CR LF split", head + line + "\r\nnext", {"h", line, "next"}});
    }
    {  // CR last in the buffer, the next read begins with an ordinary byte
      std::string first(B - 1, 'r');
      cases.push_back({"CR at the edge, no LF", first + "\rnext\r\n", {first, "next"}});
    }
    {  // CR last in the buffer and the next read begins with CR: an empty line
      std::string first(B - 1, 's');
      cases.push_back({"CR at the edge, then CR", first + "\r\r\n", {first, ""}});
    }
    {  // CR last in the buffer and nothing follows
      std::string first(B - 1, 't');
      cases.push_back({"CR is the file's last byte", first + "\r", {first}});
    }
    {  // CR last in the buffer and Ctrl-Z follows
      std::string first(B - 1, 'u');
      cases.push_back({"CR at the edge, then Ctrl-Z", first + "\r\x1A\nmore", {first}});
    }
    {  // Ctrl-Z the first byte of the second read
      std::string first(B, 'v');
      cases.push_back({"Ctrl-Z opens the second read",
                       first + "\x1A"
                               "w\r\n",
                       {first}});
      cases.push_back({"Ctrl-Z opens the second read, more than a read after it",
                       first + "\x1A" + std::string(B + 10, 'w'),
                       {first}});
    }
    {  // CR the first byte of the second read
      std::string first(B, 'w');
      cases.push_back({"CR opens the second read", first + "\r\nx", {first, "x"}});
    }
    for (const Case& c : cases) {
      Lines got = ReadBytes(c.bytes);
      ASSERT_EQ(got.size(), c.lines.size()) << c.name;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].size(), c.lines[i].size()) << c.name << ", line " << i + 1;
        EXPECT_TRUE(got[i] == c.lines[i]) << c.name << ", line " << i + 1;
      }
    }
  }
}

TEST(TextReader, ReadLineLimit) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t limit;
    std::string held;
    bool truncated;
    bool hasLf;  // checked for truncated lines only
  };
  const Case cases[] = {
      {"exactly the limit", "abc", 3, "abc", false, false},
      {"one over", "abcd", 3, "abc", true, false},
      {"LF in the held part", "a\nbcd", 3, "a\nb", true, true},
      {"LF in the skipped part", "abcd\nef", 3, "abc", true, true},
      {"LF last of the line", "abcdef\n", 3, "abc", true, true},
      {"zero limit", "abc", 0, "", true, false},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), c.line + "\r\nafter\r\n");
    TextReader in(dir.File("in.txt"));
    std::string_view line;
    TextReader::LineInfo info = in.ReadLine(line, c.limit);
    EXPECT_EQ(line, c.held) << c.name;
    EXPECT_EQ(info.length, c.line.size()) << c.name;
    EXPECT_EQ(info.truncated, c.truncated) << c.name;
    if (c.truncated) {
      EXPECT_EQ(info.hasLf, c.hasLf) << c.name;
    }
    in.ReadLine(line);
    EXPECT_EQ(line, "after") << c.name << ": the line after a limited one";
    EXPECT_TRUE(in.Eof());
  }
}

TEST(TextReader, LimitOnALineLongerThanTheBuffer) {
  const std::size_t length = 3 * kReadBuffer + 11;
  std::string big(length, 'm');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
  for (bool withLf : {false, true}) {
    std::string text = big;
    if (withLf) text[2 * kReadBuffer + 3] = '\n';  // far beyond the held part
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), "s\r\n" + text + "\r\nend");
    TextReader in(dir.File("in.txt"));
    std::string_view line;
    in.ReadLine(line, 24999);
    TextReader::LineInfo info = in.ReadLine(line, 24999);
    EXPECT_TRUE(info.truncated);
    EXPECT_EQ(info.length, length);
    EXPECT_EQ(info.hasLf, withLf);
    EXPECT_EQ(line, std::string_view(text).substr(0, 24999));
    in.ReadLine(line, 24999);
    EXPECT_EQ(line, "end");
    EXPECT_TRUE(in.Eof());
  }
}

// Of a line longer than the measure limit, only that many bytes are measured;
// the next ReadLine goes on inside the line. With equal limits: pieces.
TEST(TextReader, MeasureLimit) {
  struct Read {
    std::string held;
    std::uint64_t length;
    bool truncated, measuredAll;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::uint64_t measure;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"measured in part", "abcdefghij\r\nz", 2, 6,
       {{"ab", 6, true, false}, {"gh", 4, true, true}, {"z", 1, false, true}}},
      {"the bound, then CR", "abcdef\r\nz", 2, 6, {{"ab", 6, true, true}, {"z", 1, false, true}}},
      {"the bound, then the end", "abcdef", 2, 6, {{"ab", 6, true, true}}},
      {"the bound, then Ctrl-Z", "abcdef\x1Agh", 2, 6, {{"ab", 6, true, true}}},
      {"pieces", "abcdefghij\r\nz", 4, 4,
       {{"abcd", 4, false, false}, {"efgh", 4, false, false}, {"ij", 2, false, true}, {"z", 1, false, true}}},
      {"pieces, the line ends with one", "abcdefgh\r\n\r\n", 4, 4,
       {{"abcd", 4, false, false}, {"efgh", 4, false, true}, {"", 0, false, true}}},
      {"a measure below the limit is the limit", "abcdef\r\n", 4, 2,
       {{"abcd", 4, false, false}, {"ef", 2, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), c.bytes);
    TextReader in(dir.File("in.txt"));
    for (const Read& want : c.reads) {
      ASSERT_FALSE(in.Eof());
      std::string_view line;
      TextReader::LineInfo info = in.ReadLine(line, c.limit, c.measure);
      EXPECT_EQ(line, want.held);
      EXPECT_EQ(info.length, want.length) << want.held;
      EXPECT_EQ(info.truncated, want.truncated) << want.held;
      EXPECT_EQ(info.measuredAll, want.measuredAll) << want.held;
    }
    EXPECT_TRUE(in.Eof());
  }

  // Pieces of a line of several read buffers give back the line.
  std::string big(3 * kReadBuffer + 11, 'm');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"), big + "\r\nend");
  TextReader in(dir.File("in.txt"));
  std::string joined;
  std::string_view piece;
  TextReader::LineInfo info;
  do {
    info = in.ReadLine(piece, 100000, 100000);
    EXPECT_LE(piece.size(), 100000u);
    joined += piece;
  } while (!info.measuredAll);
  EXPECT_TRUE(joined == big);
  in.ReadLine(piece);
  EXPECT_EQ(piece, "end");
}

#ifndef _WIN32
// An input that never ends without a carriage return: the read ends all the same.
TEST(TextReader, EndlessLineEnds) {
  TextReader in("/dev/zero");
  std::string_view line;
  TextReader::LineInfo info = in.ReadLine(line, 24999);
  EXPECT_EQ(line, std::string(24999, '\0'));
  EXPECT_TRUE(info.truncated);
  EXPECT_FALSE(info.measuredAll);
  EXPECT_EQ(info.length, TextReader::kMeasureLimit);
}
#endif

TEST(TextWriter, LinesEndWithCrLfAndNothingIsAdded) {
  using namespace std::string_literals;
  TempFolder dir;
  const std::string path = dir.File("out.txt");
  WriteFileBytes(path, "an older and longer content that must go");
  TextWriter out(path);
  out.WriteLine("one");
  out.WriteLine("");
  out.Write("two");
  out.Write("\0\x1A\x83\n"s);
  out.WriteLine("");
  out.Close();
  EXPECT_EQ(ReadFileBytes(path), "one\r\n\r\ntwo\0\x1A\x83\n\r\n"s);
}

// The writer that checks its file against the input cuts the file itself:
// an older, longer content must go, and an empty file (left as it is) too.
TEST(TextWriter, CheckedCreateEmptiesAnExistingFile) {
  TempFolder dir;
  const std::string input = dir.File("in.txt"), path = dir.File("out.txt");
  WriteFileBytes(input, "input");
  const FileId inputId = TextReader(input).Id();
  for (const std::string& before : {std::string(300000, 'x'), std::string("old"), std::string()}) {
    WriteFileBytes(path, before);
    TextWriter out(path, &inputId);
    out.WriteLine("new");
    out.Close();
    EXPECT_EQ(ReadFileBytes(path), "new\r\n") << before.size();
  }
}

TEST(TextWriter, LargeAndSmallWritesKeepTheirOrder) {
  TempFolder dir;
  const std::string path = dir.File("out.txt");
  std::string expected;
  {
    TextWriter out(path);
    auto put = [&](const std::string& s) {
      out.Write(s);
      expected += s;
    };
    std::string big(3 * kReadBuffer + 3, 'B');
    for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = static_cast<char>(i % 251);
    put("head");
    put(big);  // more than the writer's buffer in one call
    for (int i = 0; i < 20000; ++i) put("line " + std::to_string(i) + "\r\n");  // fills it often
    put(std::string(kReadBuffer - 1, 'C'));  // nearly a buffer, into a part-filled one
    char* p = out.Reserve(5);                // straight into the buffer
    for (char c : std::string("RSRVD")) *p++ = c;
    out.Commit(p);
    expected += "RSRVD";
    put("tail");
    out.Close();
  }
  std::string got = ReadFileBytes(path);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

TEST(IoError, MessagesCarryThePlatformText) {
  struct Case {
    int code;
    std::string message;
  };
  const Case cases[] = {
      {2, kFileNotFound},
      {3, "I/O \xB4\xD7\xB0 (3)"},
      {5, "I/O \xB4\xD7\xB0 (5)"},
      {28, "I/O \xB4\xD7\xB0 (28)"},
      {112, "I/O \xB4\xD7\xB0 (112)"},
  };
  for (const Case& c : cases) {
    IoError e(c.code);
    EXPECT_EQ(e.code(), c.code);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

TEST(IoError, MissingFile) {
  TempFolder dir;
  try {
    TextReader in(dir.File("missing.txt"));
    FAIL() << "opened a missing file";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 2);
    EXPECT_EQ(std::string(e.what()), kFileNotFound);
  }
}

// A folder that cannot be written: its place is taken by a file.
TEST(IoError, FolderThatCannotBeWritten) {
  TempFolder dir;
  WriteFileBytes(dir.File("plain-file"), "x");
  try {
    TextWriter out(JoinPath(dir.File("plain-file"), "out.txt"));
    FAIL() << "created a file inside a file";
  } catch (const IoError& e) {
    EXPECT_NE(e.code(), 0);
    EXPECT_EQ(std::string(e.what()), std::string(IoError(e.code()).what()));
#ifndef _WIN32
    EXPECT_EQ(e.code(), ENOTDIR);
    EXPECT_EQ(std::string(e.what()), "I/O \xB4\xD7\xB0 (" + std::to_string(ENOTDIR) + ")");
#endif
  }
}

#ifdef _WIN32
// While a file is open, others may read it but not write it.
TEST(TextReader, OthersMayReadButNotWriteAnOpenFile) {
  TempFolder dir;
  WriteFileBytes(dir.File("in.txt"), "a\r\n");
  TextReader in(dir.File("in.txt"));
  TextReader again(dir.File("in.txt"));
  try {
    TextWriter out(dir.File("in.txt"));
    FAIL() << "wrote a file that is open for reading";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 32);  // ERROR_SHARING_VIOLATION
  }
}
#endif

#ifndef _WIN32
TEST(TextWriter, FullDiskRaisesAndClosesTheFile) {
  if (!testing::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const int fds = testing::OpenFdCount();
  {  // a short write waits in the buffer: the failure comes with Close
    TextWriter out("/dev/full");
    out.WriteLine("short");
    try {
      out.Close();
      FAIL() << "Close reported success on a full disk";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
      EXPECT_EQ(std::string(e.what()), "I/O \xB4\xD7\xB0 (28)");
    }
  }
  EXPECT_EQ(testing::OpenFdCount(), fds);
  {  // a write larger than the buffer fails at once; the object closes the file
    try {
      TextWriter out("/dev/full");
      out.Write(std::string(2 * kReadBuffer, 'x'));
      FAIL() << "Write reported success on a full disk";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
    }
  }
  EXPECT_EQ(testing::OpenFdCount(), fds);
}

TEST(TextReader, ReadFailureRaises) {
  TempFolder dir;
  // Reading a folder fails at the first read (EISDIR), not at the open.
  try {
    TextReader in(dir.path());
    in.Eof();
    FAIL() << "read a folder as a text";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), EISDIR);
  }
}
#endif

}  // namespace
}  // namespace pagex
