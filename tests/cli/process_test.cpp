// pagexgen as a process on Linux: UTF-8 arguments become CP932 text, what
// cannot become CP932 is refused, and so is a path that CP932 cannot hold.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "cli/cli_support.h"

namespace pagex::testing {
namespace {

// Runs pagexgen with the arguments, its standard output going to `out`;
// returns the exit code and what it wrote to standard error.
std::pair<int, std::string> RunPagexg(const std::vector<std::string>& args, const std::string& out,
                                      const TempFolder& dir) {
  const std::string errPath = dir.File("stderr.txt");
  pid_t pid = ::fork();
  if (pid == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(PAGEXGEN_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(PAGEXGEN_EXE, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(errPath)};
}

TEST(CliProcess, Utf8ArgumentsArriveAsCp932) {
  ToolFolder f;
  TempFolder dir;
  // "テスト" and half-width "ﾃｽﾄ" (3 bytes in CP932, 9 in UTF-8: the limit
  // counts CP932 bytes).
  auto [code, err] = RunPagexg({"generate", f.Input({"text"}), "--title", "\u30C6\u30B9\u30C8", "--name",
                                "\uFF83\uFF7D\uFF84", "--viewer-dir", f.viewer(), "--no-build"},
                               dir.File("stdout.txt"), dir);
  ASSERT_EQ(code, kExitOk) << err;
  EXPECT_EQ(ReadFileBytes(f.ViewerFile("response.1")), "\x83\x65\x83\x58\x83\x67\r\n\xC3\xBD\xC4\r\nadi\r\ny\r\n");
}

TEST(CliProcess, CharacterWithoutCp932FormExitsTwo) {
  ToolFolder f;
  TempFolder dir;
  auto [code, err] = RunPagexg({"generate", f.Input({"text"}), "--title", "add-in \U0001F600", "--name", "N",
                                "--viewer-dir", f.viewer(), "--no-build"},
                               dir.File("stdout.txt"), dir);
  EXPECT_EQ(code, kExitUsage);
  EXPECT_NE(err.find("add-in \U0001F600"), std::string::npos) << err;
  EXPECT_NE(err.find("code page 932"), std::string::npos) << err;
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
}

// A path whose CP932 form comes back as another path is refused, with a
// look-alike file or folder beside it that the CP932 form would name; a title
// is text and takes the CP932 form.
TEST(CliProcess, PathsThatComeBackAsAnotherPathAreRefused) {
  ToolFolder f;
  TempFolder dir;
  const std::string out = dir.File("stdout.txt");
  const std::string wave = dir.File("a\u301Cb.txt");   // WAVE DASH
  const std::string tilde = dir.File("a\uFF5Eb.txt");  // FULLWIDTH TILDE, what 0x8160 gives back
  WriteFileBytes(wave, "wave dash\r\n");
  WriteFileBytes(tilde, "fullwidth tilde\r\n");
  auto [code, err] = RunPagexg({"plan", wave}, out, dir);
  EXPECT_EQ(code, kExitUsage);
  EXPECT_EQ(err, "pagexgen: INPUT \"" + tilde +
                     "\" is not the same path in Shift-JIS (code page 932): U+301C comes back as U+FF5E, so it "
                     "would name another file or folder\n");
  EXPECT_EQ(ReadFileBytes(out), "");

  // MINUS SIGN comes back as FULLWIDTH HYPHEN-MINUS: the folder of that name
  // is left alone.
  const std::string minus = dir.File("v\u2212"), fullwidth = dir.File("v\uFF0D");
  std::filesystem::create_directory(minus);
  std::filesystem::create_directory(fullwidth);
  WriteFileBytes(JoinPath(fullwidth, "makefile.org"), "TARGET = X\r\nOBJS = Y\r\n");
  std::tie(code, err) = RunPagexg(
      {"generate", f.Input({"text"}), "--title", "T", "--name", "N", "--viewer-dir", minus, "--no-build"}, out, dir);
  EXPECT_EQ(code, kExitUsage);
  EXPECT_NE(err.find("--viewer-dir \"" + fullwidth + "\" is not the same path"), std::string::npos) << err;
  EXPECT_NE(err.find("U+2212 comes back as U+FF0D"), std::string::npos) << err;
  EXPECT_FALSE(FileExists(JoinPath(fullwidth, "TextDat.c1")));

  std::tie(code, err) = RunPagexg(
      {"generate", f.Input({"text"}), "--title", "\u301C", "--name", "N", "--viewer-dir", f.viewer(), "--no-build"},
      out, dir);
  ASSERT_EQ(code, kExitOk) << err;
  EXPECT_EQ(ReadFileBytes(f.ViewerFile("response.1")), "\x81\x60\r\nN\r\nadi\r\ny\r\n");
}

TEST(CliProcess, MessagesAreUtf8AndAFullOutputFails) {
  ToolFolder f;
  TempFolder dir;
  ASSERT_EQ(f.Generate(f.Input({"text"})).code, kExitOk);
  // A core message (CP932) shown in UTF-8: "アドイン・タイトルを指定して下さい。"
  auto [code, err] = RunPagexg({"generate", f.Input({"text"}), "--title", "", "--name", "N", "--viewer-dir",
                                f.viewer(), "--no-build"},
                               dir.File("stdout.txt"), dir);
  EXPECT_EQ(code, kExitUsage);
  EXPECT_NE(err.find("\u30A2\u30C9\u30A4\u30F3\u30FB\u30BF\u30A4\u30C8\u30EB\u3092\u6307\u5B9A"),
            std::string::npos)
      << err;

  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto [full, fullErr] = RunPagexg({"decode", f.ViewerFile("TextDat.c1")}, "/dev/full", dir);
  EXPECT_EQ(full, kExitFailure) << fullErr;
  EXPECT_EQ(fullErr, "pagexgen: cannot write standard output: I/O \uFF74\uFF97\uFF70 (28)\n");
}

}  // namespace
}  // namespace pagex::testing

#endif  // _WIN32
