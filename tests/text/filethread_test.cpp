#include "text/filethread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/errors.h"
#include "support/temp_files.h"
#include "text/textfile.h"

namespace pagex {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Each case runs with a second thread and with the jobs carried out in place.
class FileThreadTest : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Both, FileThreadTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Thread" : "InPlace"; });

std::string Pattern(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) % 251);
  return s;
}

// Files written through the thread hold what a writer of their own writes:
// empty ones, small ones, and ones that outgrow the buffer (written here in
// part, their rest and close there); many more than the queue holds at once.
TEST_P(FileThreadTest, FilesHoldTheirBytes) {
  TempFolder dir;
  std::vector<std::string> contents;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{28000}, kIoBufferSize,
                           kIoBufferSize + 1, 3 * kIoBufferSize + 77})
    contents.push_back(Pattern(size, static_cast<int>(contents.size())));
  for (int i = 0; i < 200; ++i) contents.push_back(Pattern(100 + i * 300, i));
  FileThread files(GetParam());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    TextWriter out(dir.File("f" + std::to_string(i)), nullptr, &files);
    // In pieces of several sizes, as the forms write.
    const std::string& c = contents[i];
    for (std::size_t at = 0; at < c.size();) {
      const std::size_t n = std::min(c.size() - at, std::size_t{1} + (at * 7) % 70000);
      out.Write(std::string_view(c).substr(at, n));
      at += n;
    }
    out.Close();
  }
  files.Finish();
  for (std::size_t i = 0; i < contents.size(); ++i)
    EXPECT_TRUE(ReadFileBytes(dir.File("f" + std::to_string(i))) == contents[i]) << "file " << i;
}

// A refused file (the input itself) stops the thread: the input is untouched,
// no later file is made, and the failure is raised by the next file's
// creation or by Finish.
TEST_P(FileThreadTest, FailureStopsLaterFilesAndIsRaised) {
  TempFolder dir;
  const std::string input = dir.File("input.txt");
  WriteFileBytes(input, "the input");
  const FileId inputId = TextReader(input).Id();
  WriteFileBytes(dir.File("later"), "older");
  FileThread files(GetParam());
  bool raised = false;
  try {
    for (const char* name : {"first", "input.txt", "later", "last"}) {
      TextWriter out(dir.File(name), &inputId, &files);
      out.WriteLine("new");
      out.Close();
    }
    files.Finish();
  } catch (const OutputIsInput&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadFileBytes(dir.File("first")), "new\r\n");
  EXPECT_EQ(ReadFileBytes(input), "the input");
  EXPECT_EQ(ReadFileBytes(dir.File("later")), "older");
  EXPECT_FALSE(testing::FileExists(dir.File("last")));
  // The failure stays: every later step raises it.
  EXPECT_THROW(files.Finish(), OutputIsInput);
  EXPECT_THROW(TextWriter(dir.File("after"), nullptr, &files), OutputIsInput);
}

// A writer given up without Close (on the way out of a failure) leaves its
// file made and closed with what it had written, as a writer of its own.
TEST_P(FileThreadTest, GivenUpWriterLeavesItsFileAsWithoutThread) {
  TempFolder dir;
  auto giveUp = [&](FileThread* files, const std::string& tag) {
    const std::string small = dir.File("small" + tag), large = dir.File("large" + tag);
    WriteFileBytes(small, "older");
    { TextWriter out(small, nullptr, files); out.Write("unwritten"); }
    {
      TextWriter out(large, nullptr, files);
      out.Write(Pattern(kIoBufferSize - 5, 1));
      out.Write(Pattern(10, 2));  // the buffer written, the rest of it not
    }
    return std::vector<std::string>{ReadFileBytes(small), ReadFileBytes(large)};
  };
  const std::vector<std::string> own = giveUp(nullptr, "");
  EXPECT_EQ(own[0], "");
  EXPECT_EQ(own[1].size(), kIoBufferSize - 5);
  FileThread files(GetParam());
  const std::vector<std::string> through = giveUp(&files, "-t");
  files.Finish();
  EXPECT_TRUE(through == own);
}

#ifndef _WIN32
// A failure to write (a full disk) is raised by Finish; the files made before
// it are whole, and no descriptor is left open.
TEST_P(FileThreadTest, WriteFailureIsRaisedByFinish) {
  if (!testing::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempFolder dir;
  const int fds = testing::OpenFdCount();
  {
    FileThread files(GetParam());
    try {
      for (const std::string& path : {dir.File("a"), std::string("/dev/full"), dir.File("b")}) {
        TextWriter out(path, nullptr, &files);
        out.WriteLine("bytes");
        out.Close();
      }
      files.Finish();
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
    }
  }
  EXPECT_EQ(ReadFileBytes(dir.File("a")), "bytes\r\n");
  EXPECT_FALSE(testing::FileExists(dir.File("b")));
  EXPECT_EQ(testing::OpenFdCount(), fds);
}
#endif

}  // namespace
}  // namespace pagex
