// pagexgen as a process on Linux: UTF-8 arguments become CP932 text, what
// cannot become CP932 is refused, and so is a path that CP932 cannot hold; a
// text through a pipe or a FIFO gives what its file gives (the text command's
// exact bytes too, tidied or not), and an input that never ends is refused as
// a line too long.
#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include "cli/cli_support.h"
#include "support/words.h"
#include "text/messages.h"
#include "generate/volumes.h"
#include "text/encoding.h"
#include "support/recode.h"
#include "text/textfile.h"

namespace pagex::testing {
namespace {

// Runs pagexgen with the arguments, its standard output going to `out`, in
// the locale `locale` (LANG; LC_ALL and LC_MESSAGES unset); returns the exit
// code and what it wrote to standard error.
std::pair<int, std::string> RunPagexg(const std::vector<std::string>& args, const std::string& out,
                                      const TempFolder& dir, const char* locale = "C.UTF-8") {
  const std::string errPath = dir.File("stderr.txt");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", locale, 1);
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

// What a run of pagexgen with its standard input from a pipe gave.
struct PipedRun {
  int code = -1;  // -1: killed at the deadline
  std::string out, err;
};

// Runs pagexgen with the arguments, its standard input a pipe that `feed`
// writes to from a thread of its own (until it returns or the pipe is closed)
// or, with no feed, /dev/null. Waits at most `deadline` for it to end, then
// kills it.
PipedRun RunPiped(const std::vector<std::string>& args, const TempFolder& dir,
                  const std::function<void(int fd)>& feed = {},
                  std::chrono::seconds deadline = std::chrono::seconds(60)) {
  ::signal(SIGPIPE, SIG_IGN);  // a feed whose reader has gone fails with EPIPE
  const std::string outPath = dir.File("stdout.txt"), errPath = dir.File("stderr.txt");
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("LC_ALL", "C.UTF-8", 1);  // English, whatever the session's locale
    int in = feed ? p[0] : ::open("/dev/null", O_RDONLY);
    int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(PAGEXGEN_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(PAGEXGEN_EXE, argv.data());
    ::_exit(127);
  }
  ::close(p[0]);
  std::thread feeder([&] {
    if (feed) feed(p[1]);
    ::close(p[1]);
  });
  PipedRun run;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + deadline;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.code = WEXITSTATUS(status);
  }
  feeder.join();
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  return run;
}

// Writes all of `bytes`; false once the reader has gone.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// A feed that writes the text in pieces of 1000 bytes, as a slow writer would.
std::function<void(int)> Feed(const std::string& text) {
  return [&text](int fd) {
    for (std::size_t i = 0; i < text.size(); i += 1000)
      if (!WriteAll(fd, std::string_view(text).substr(i, 1000))) return;
  };
}

// The names and bytes of the files in a folder.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    files[e.path().filename().string()] = ReadFileBytes(e.path().string());
  return files;
}

// A text read through a pipe (as -, or as /dev/stdin), or from a FIFO gives
// the very volumes of its file, in generate, plan and verify alike, whether
// it is read as it stands or converted. The texts run over many reads of a
// pipe, and the converted one is UTF-8 with LF line ends.
TEST(CliProcess, APipedTextGivesWhatItsFileGives) {
  std::string cp932;
  for (int i = 0; i < 6; ++i) cp932 += ReadFileBytes(SAMPLE_TEXT);
  const std::string utf8 = LfLineEnds(Cp932AsUtf8(cp932));
  struct Reading {
    const char* what;
    const std::string& text;
    std::vector<std::string> options;
  };
  const Reading readings[] = {
      {"as it stands", cp932, {}},
      {"UTF-8, LF ends a line", utf8, {"--encoding=utf-8", "--lf-ends-line"}},
      {"auto", utf8, {"--encoding=auto"}},
      {"auto, tidied of Aozora notation", utf8, {"--encoding=auto", "--aozora", "--ruby=drop"}},
  };
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.what);
    ToolFolder f;
    TempFolder dir;
    const std::string input = f.File("in.txt");
    WriteFileBytes(input, r.text);
    auto with = [&](std::vector<std::string> args) {
      args.insert(args.end(), r.options.begin(), r.options.end());
      return args;
    };
    const PipedRun plan = RunPiped(with({"plan", input}), dir);
    ASSERT_EQ(plan.code, kExitOk) << plan.err;
    ASSERT_GT(std::count(plan.out.begin(), plan.out.end(), '\n'), 10) << plan.out;
    const PipedRun made = RunPiped(with({"generate", input, "--title", "T", "--name", "N", "--viewer-dir",
                                         f.viewer(), "--no-build"}),
                                   dir);
    ASSERT_EQ(made.code, kExitOk) << made.err;
    const auto want = FolderBytes(f.viewer());
    // The text as the add-ins hold it, the exact bytes on standard output:
    // here the Shift-JIS text itself, whose lines all end in CR LF.
    const PipedRun shown = RunPiped(with({"text", input}), dir);
    ASSERT_EQ(shown.code, kExitOk) << shown.err;
    EXPECT_TRUE(shown.out == cp932);

    // The FIFO is opened by pagexgen and written to by the feed.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for writing once pagexgen has it open for reading (an open
    // that waited would wait for ever if pagexgen failed before its own).
    auto throughFifo = [&](int) {
      int fd = -1;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, 0);
      Feed(r.text)(fd);
      ::close(fd);
    };
    struct Way {
      const char* input;
      std::function<void(int)> feed;
    };
    const Way ways[] = {{"-", Feed(r.text)}, {"/dev/stdin", Feed(r.text)}, {fifo.c_str(), throughFifo}};
    for (const Way& way : ways) {
      SCOPED_TRACE(way.input);
      const PipedRun planned = RunPiped(with({"plan", way.input}), dir, way.feed);
      EXPECT_EQ(planned.code, kExitOk) << planned.err;
      EXPECT_EQ(planned.out, plan.out);

      ToolFolder g;
      const PipedRun generated = RunPiped(
          with({"generate", way.input, "--title", "T", "--name", "N", "--viewer-dir", g.viewer(), "--no-build"}),
          dir, way.feed);
      EXPECT_EQ(generated.code, kExitOk) << generated.err;
      std::string summary = made.err;
      summary.replace(summary.find(f.viewer()), f.viewer().size(), g.viewer());
      // The text is named as the command line names it.
      const std::string named = std::string(way.input) == "-" ? "standard input" : way.input;
      if (const std::size_t at = summary.find(input); at != std::string::npos) summary.replace(at, input.size(), named);
      EXPECT_EQ(generated.err, summary);
      EXPECT_TRUE(FolderBytes(g.viewer()) == want) << "the files differ from those of the file";

      const PipedRun verified = RunPiped(with({"verify", way.input, "--viewer-dir", f.viewer()}), dir, way.feed);
      EXPECT_EQ(verified.code, kExitOk) << verified.err;
      EXPECT_EQ(verified.out.rfind("verified: ", 0), 0u) << verified.out;

      const PipedRun text = RunPiped(with({"text", way.input}), dir, way.feed);
      EXPECT_EQ(text.code, kExitOk) << text.err;
      EXPECT_TRUE(text.out == shown.out);
    }
  }
}

// An input that never ends, a device of NUL bytes or a line of letters
// through a pipe, read as it stands or as auto finds it, ends at once with
// the error of a line too long, measured as far as the reader measures.
TEST(CliProcess, EndlessInputEndsAsALineTooLong) {
  auto endless = [](int fd) {
    const std::string letters(1 << 16, 'a');
    while (WriteAll(fd, letters)) {
    }
  };
  std::string tooLong;
  ASSERT_TRUE(Cp932ToUtf8(En(msg::kLineTooLongAtLeast, {"1", std::to_string(TextReader::kMeasureLimit),
                                                        std::to_string(kMaxLineLength)}),
                          tooLong));
  struct Case {
    std::vector<std::string> args;
    bool endlessPipe;
  };
  ToolFolder f;
  const Case cases[] = {
      {{"plan", "/dev/zero"}, false},
      {{"plan", "--encoding=auto", "/dev/zero"}, false},
      {{"plan", "-"}, true},
      {{"plan", "--encoding=auto", "-"}, true},
      {{"verify", "-", "--viewer-dir", f.viewer()}, true},
      {{"generate", "-", "--title", "T", "--name", "N", "--viewer-dir", f.viewer(), "--no-build"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    TempFolder dir;
    const PipedRun r = RunPiped(c.args, dir, c.endlessPipe ? std::function<void(int)>(endless) : nullptr);
    ASSERT_NE(r.code, -1) << "still running at the deadline";
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find(tooLong), std::string::npos) << r.err;
  }
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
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
  // Named by its option, the character shown by its code.
  EXPECT_EQ(err, "pagexgen: --title \"add-in ?\" holds U+1F600, which has no Shift-JIS (code page 932) form\n");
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

// The user's language, by the locale: the tool's words and the system's own
// reasons, in UTF-8.
TEST(CliProcess, MessagesInTheLocalesLanguage) {
  ToolFolder f;
  TempFolder dir;
  ASSERT_EQ(f.Generate(f.Input({"text"})).code, kExitOk);
  const std::vector<std::string> noTitle = {"generate", f.Input({"text"}), "--title", "", "--name", "N",
                                            "--viewer-dir", f.viewer(), "--no-build"};
  const std::string missing = f.File("missing.txt");
  struct Case {
    const char* locale;
    std::string noTitle, missing, full;
  } cases[] = {
      {"C", "pagexgen: --title: empty; give the add-in's title\nRun 'pagexgen generate --help' for usage.\n",
       "pagexgen: cannot open " + missing + " for reading: No such file or directory\n",
       "pagexgen: cannot write standard output: No space left on device\n"},
      {"ja_JP.UTF-8",
       "pagexgen: \u30A2\u30C9\u30A4\u30F3\u30FB\u30BF\u30A4\u30C8\u30EB\u3092\u6307\u5B9A\u3057\u3066\u4E0B"
       "\u3055\u3044\u3002\n\u4F7F\u3044\u65B9\u306F 'pagexgen generate --help' \u3067\u8868\u793A\u3055\u308C"
       "\u307E\u3059\u3002\n",
       "pagexgen: " + missing + " \u3092\u8AAD\u307F\u8FBC\u307F\u7528\u306B\u958B\u3051\u307E\u305B\u3093: "
       "\u305D\u306E\u3088\u3046\u306A\u30D5\u30A1\u30A4\u30EB\u3084\u30C7\u30A3\u30EC\u30AF\u30C8\u30EA"
       "\u306F\u3042\u308A\u307E\u305B\u3093\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    auto [code, err] = RunPagexg(noTitle, dir.File("stdout.txt"), dir, c.locale);
    EXPECT_EQ(code, kExitUsage);
    EXPECT_EQ(err, c.noTitle);
    std::tie(code, err) = RunPagexg({"plan", missing}, dir.File("stdout.txt"), dir, c.locale);
    EXPECT_EQ(code, kExitFailure);
    EXPECT_EQ(err, c.missing);
    if (c.full.empty() || !FileExists("/dev/full")) continue;
    std::tie(code, err) = RunPagexg({"decode", f.ViewerFile("TextDat.c1")}, "/dev/full", dir, c.locale);
    EXPECT_EQ(code, kExitFailure) << err;
    EXPECT_EQ(err, c.full);
  }
}

}  // namespace
}  // namespace pagex::testing

#endif  // _WIN32

#ifndef _WIN32
namespace pagex::testing {
namespace {

// On Linux the build runs under Wine: without an LSI-C folder it could only
// fail, after making a Wine prefix in the user's home, so generate writes the
// files and says what the build needs.
TEST(CliProcess, WithoutLsiCTheFilesAreWrittenAndTheBuildNotStarted) {
  ToolFolder f;
  TempFolder dir;
  auto [code, err] = RunPagexg({"generate", f.Input({"text"}), "--title", "T", "--name", "N", "--viewer-dir", f.viewer()},
                               dir.File("stdout.txt"), dir);
  EXPECT_EQ(code, kExitOk) << err;
  EXPECT_EQ(err, "pagexgen: 1 volume written to " + f.viewer() +
                     "; the build needs the LSI-C bin folder (--lsic-bin), so only the files were written\n");
  EXPECT_TRUE(FileExists(f.ViewerFile("AdiGen.bat")));
  EXPECT_FALSE(FileExists(f.ViewerFile("AdiGen.log")));
}

}  // namespace
}  // namespace pagex::testing
#endif
