// pagexgen run in-process with a fake console: arguments, exit codes and what
// each command writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "cli/cli_support.h"
#include "support/recode.h"
#include "generate/buildfiles.h"
#include "support/words.h"
#include "text/messages.h"
#include "generate/textdat.h"
#include "generate/textdat_decode.h"
#include "text/errors.h"
#include "text/textfile.h"
#include "version.h"

namespace pagex::testing {
namespace {

using namespace std::string_literals;

// Lines that take every path of the plain form: escapes of quote, backslash,
// LF and NUL, a trail byte 0x5C, lone lead bytes (before a quote, at the end
// of a line, at the end of a literal), a double-byte character at the 80th
// byte of a literal, an empty line, and a line of several literals.
std::vector<std::string> TrickyLines() {
  using namespace std::string_literals;
  return {
      "plain text",
      "",
      "quote \" and backslash \\ and \\\"",
      "\x83\x5C\x83\x5C table, lone lead at the end \x81",
      "lead before quote \x82\" and before 0x7F \x82\x7F",
      "line\nfeed and nul \0 byte"s,
      std::string(79, 'a') + "\x88\x9F" + "after",
      std::string(79, 'b') + "\x82" + " c",
      std::string(250, 'z') + "\x82\xA0",
  };
}

TEST(CliUsage, ErrorsExitTwoAndSayWhat) {
  const std::string title62(62, 't');
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"frob"}, "unknown command frob"},
      {{"plan"}, "missing INPUT"},
      {{"plan", "a", "b"}, "unexpected argument b"},
      {{"decode", "f", "--bogus"}, "unknown option --bogus"},
      {{"decode", "f", "-p"}, "unknown option -p"},
      {{"generate", "in", "--name", "N", "--viewer-dir", "d", "--title"}, "--title needs a value"},
      // An option where a value should be is no value: the build would start.
      {{"generate", "in", "--title", "--no-build", "--name", "N", "--viewer-dir", "d"},
       "--title needs a value, and --no-build is an option; write --title=--no-build"},
      {{"verify", "in", "--viewer-dir", "--password", "P"}, "--viewer-dir needs a value, and --password is an option"},
      {{"decode", "f", "--password", "--"}, "--password needs a value, and -- is an option"},
      {{"generate", "in", "--name", "N", "--viewer-dir", "d"}, "missing --title"},
      {{"generate", "in", "--title", "T", "--viewer-dir", "d"}, "missing --name"},
      {{"generate", "in", "--title", "T", "--name", "N"}, "missing --viewer-dir"},
      {{"generate", "--title", "T", "--name", "N", "--viewer-dir", "d"}, "missing INPUT"},
      {{"generate", "in", "--title", "T", "--title=U", "--name", "N", "--viewer-dir", "d"}, "--title given twice"},
      {{"generate", "in", "--title", title62, "--name", "N", "--viewer-dir", "d"}, "--title: at most 61 bytes"},
      {{"generate", "in", "--title", "T", "--name", "ABCDEFGHI", "--viewer-dir", "d"}, "--name: at most 8 bytes"},
      {{"generate", "in", "--title", "T", "--name", "N", "--viewer-dir", ""}, "--viewer-dir: empty"},
      {{"generate", "in", "--title", "T", "--name", "N", "--viewer-dir", "d", "--no-build=yes"}, "takes no value"},
      {{"generate", "in", "--title", "T", "--name", "N", "--viewer-dir", "d", "--password", "a-b"}, "--password"},
      {{"verify", "in"}, "missing --viewer-dir"},
      {{"--version", "x"}, "--version takes no argument"},
      {{"text"}, "missing INPUT"},
      {{"text", "in", "--aozora=yes"}, "--aozora takes no value"},
      {{"plan", "in", "--ruby=drop"}, "--ruby: give it with --aozora"},
      {{"verify", "in", "--viewer-dir", "d", "--aozora", "--ruby", "none"}, "--ruby: keep or drop"},
  };
  for (const Case& c : cases) {
    CliRun r = RunTool(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.code, kExitUsage) << shown;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
}

TEST(CliUsage, HelpAndVersionGoToStandardOutput) {
  // The overview: short, one example per command.
  CliRun r = RunTool({"--help"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.err, "");
  EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 40) << r.out;
  for (const char* command : {"generate", "plan", "text", "decode", "verify"})
    EXPECT_NE(r.out.find(std::string("  pagexgen ") + command + " "), std::string::npos) << command;
  EXPECT_NE(r.out.find("2 usage\nerror"), std::string::npos) << r.out;
  // A command's own help: its synopsis and its options only.
  r = RunTool({"plan", "--help"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_NE(r.out.find("pagexgen plan INPUT [--encoding ENC] [--as-is] [--lf-ends-line]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  --name NAME\n"), std::string::npos);
  EXPECT_EQ(r.out.find("--viewer-dir"), std::string::npos);
  r = RunTool({"verify", "--help"});
  EXPECT_NE(r.out.find("pagexgen verify INPUT [--viewer-dir DIR] [--password PASSWORD]"), std::string::npos);
  CliRun v = RunTool({"--version"});
  EXPECT_EQ(v.code, kExitOk);
  EXPECT_EQ(v.out, std::string("pagexgen ") + PAGEX_VERSION + "\n");
}

TEST(CliUsage, ValueThatBeginsWithTwoDashesGivenWithEquals) {
  ToolFolder f;
  CliRun r = RunTool({"generate", f.Input({"text"}), "--title=--no-build", "--name", "N", "--viewer-dir", f.viewer(),
                      "--no-build"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(ReadFileBytes(f.ViewerFile("response.1")), "--no-build\r\nN\r\nadi\r\ny\r\n");
}

// An argument whose CP932 form converts back to another text: where it names a
// file or folder it is refused, since that form names another one (here the
// look-alike file that exists); where it is text it is taken as converted.
TEST(CliPaths, ArgumentsThatComeBackChangedAreRefusedAsPaths) {
  const std::string change = "U+301C comes back as U+FF5E";
  ToolFolder f;
  const std::string input = f.Input({"the look-alike"});
  const std::string file = f.ViewerFile("TextDat.c1");
  std::filesystem::create_directory(f.ViewerFile("SAVE"));
  struct Case {
    std::vector<std::string> args;
    std::size_t changed;  // the argument marked
    std::string names;    // what the message names, with the path
  };
  auto refused = [&](const Case& c) {
    std::vector<Argument> args;
    for (const std::string& a : c.args) args.push_back({a, args.size() == c.changed ? change : "", {}});
    FakeConsole console;
    EXPECT_EQ(RunCli(args, console), kExitUsage) << c.names;
    EXPECT_EQ(console.err, "pagexgen: " + c.names + "\" is not the same path in Shift-JIS (code page 932): " +
                               change + ", so it would name another file or folder\n");
    EXPECT_EQ(console.out, "") << c.names;  // nothing read
  };
  auto gen = [&](std::vector<std::string> tail) {
    std::vector<std::string> args = {"generate", input, "--title", "T", "--name", "N"};
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };
  // Nothing is written.
  for (const Case& c : {
           Case{gen({"--viewer-dir", f.viewer(), "--no-build"}), 1, "INPUT \"" + input},
           Case{gen({"--viewer-dir", f.viewer(), "--no-build"}), 7, "--viewer-dir \"" + f.viewer()},
           Case{gen({"--viewer-dir=" + f.viewer(), "--no-build"}), 6, "--viewer-dir \"" + f.viewer()},
           Case{gen({"--viewer-dir", f.viewer(), "--lsic-bin", "LSIC", "--no-build"}), 9, "--lsic-bin \"LSIC"},
           Case{gen({"--viewer-dir", f.viewer(), "--save-dir", "SAVE", "--no-build"}), 9, "--save-dir \"SAVE"},
           Case{{"plan", input}, 1, "INPUT \"" + input},
       }) {
    refused(c);
    EXPECT_FALSE(FileExists(file)) << c.names;
  }
  // Nothing is read.
  ASSERT_EQ(f.Generate(input).code, kExitOk);
  for (const Case& c : {
           Case{{"decode", file}, 1, "FILE \"" + file},
           Case{{"verify", input, "--viewer-dir", f.viewer()}, 1, "INPUT \"" + input},
           Case{{"verify", input, "--viewer-dir", f.viewer()}, 3, "--viewer-dir \"" + f.viewer()},
       })
    refused(c);

  // The title is text: "\x81\x60" stands for the wave dash typed.
  std::vector<Argument> args;
  for (const std::string& a :
       {std::string("generate"), input, std::string("--title"), std::string("a\x81\x60"),
        std::string("--name"), std::string("N"), std::string("--viewer-dir"), f.viewer(), std::string("--no-build")})
    args.push_back({a, a == "a\x81\x60" ? change : "", {}});
  FakeConsole console;
  ASSERT_EQ(RunCli(args, console), kExitOk) << console.err;
  EXPECT_EQ(ReadFileBytes(f.ViewerFile("response.1")), "a\x81\x60\r\nN\r\nadi\r\ny\r\n");
}

// File errors name the file and what was being done with it, then give the
// platform's text.
TEST(CliFiles, FileErrorsNameTheFileAndTheOperation) {
  ToolFolder f;
  const std::string input = f.Input({"text"});
  const std::string missing = f.File("missing.txt");
  std::filesystem::create_directory(f.File("folder"));
  // The run time's text for the code, and the system's own after it where the
  // run time's is a number alone (Windows).
  auto says = [](const char* what, const std::string& path, int code) {
    const IoError e(code);
    const std::string readable = e.Readable();
    return Format(what, path.c_str()) + ": " + e.what() + (readable.empty() ? "" : ": " + readable) + "\n";
  };
#ifdef _WIN32
  const std::string folderAsInput = says("cannot open %s for reading", f.File("folder"), 5);
  constexpr int kFolderCode = 5;  // ERROR_ACCESS_DENIED
#else
  const std::string folderAsInput = says("cannot read %s", f.File("folder"), 21);
  constexpr int kFolderCode = 21;  // EISDIR
#endif
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"plan", missing}, says("cannot open %s for reading", missing, 2)},
      {{"decode", missing}, says("cannot open %s for reading", missing, 2)},
      {{"verify", missing, "--viewer-dir", f.viewer()}, says("cannot open %s for reading", missing, 2)},
      {{"generate", missing, "--title", "T", "--name", "N", "--viewer-dir", f.viewer(), "--no-build"},
       says("cannot open %s for reading", missing, 2)},
      {{"plan", f.File("folder")}, folderAsInput},
  };
  for (const Case& c : cases) {
    CliRun r = RunTool(c.args);
    EXPECT_EQ(r.code, kExitFailure) << c.says;
    EXPECT_EQ(r.err, "pagexgen: " + c.says);
  }

  // A folder where a volume's file goes: it cannot be created.
  std::filesystem::create_directory(f.ViewerFile("TextDat.c1"));
  CliRun r = f.Generate(input);
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(r.err, "pagexgen: " + says("cannot create %s", f.ViewerFile("TextDat.c1"), kFolderCode));
  std::filesystem::remove(f.ViewerFile("TextDat.c1"));
  // A folder where the batch file goes: an earlier run's batch file that
  // cannot be removed, before the first volume.
  std::filesystem::create_directory(f.ViewerFile("AdiGen.bat"));
  r = f.Generate(input);
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(r.err, "pagexgen: " + says("cannot remove %s", f.ViewerFile("AdiGen.bat"), kFolderCode));
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
  // verify reads the run's batch file.
  r = RunTool({"verify", input, "--viewer-dir", f.viewer()});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_NE(r.err.find(f.ViewerFile("AdiGen.bat")), std::string::npos) << r.err;

#ifndef _WIN32
  // A full disk: the file is created, its writing fails.
  std::filesystem::remove(f.ViewerFile("AdiGen.bat"));
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::remove(f.ViewerFile("make1"));
  std::filesystem::create_symlink("/dev/full", f.ViewerFile("make1"));
  r = f.Generate(input);
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(r.err, "pagexgen: " + says("cannot write %s", f.ViewerFile("make1"), 28));  // ENOSPC
#endif
}

TEST(CliPassword, BadPasswordWritesNothing) {
  ToolFolder f;
  CliRun r = f.Generate(f.Input({"text"}), "pass word");
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
  // An empty one asks for protection and gives none: refused as the window's
  // ticked box with no password is.
  r = RunTool({"generate", f.Input({"text"}), "--title", "T", "--name", "N", "--viewer-dir", f.viewer(),
               "--no-build", "--password="});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err, "pagexgen: --password: empty; give a password\nRun 'pagexgen generate --help' for usage.\n");
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
}

TEST(CliGenerate, NoBuildWritesTheFilesOfTheCreateCommand) {
  ToolFolder f;
  const std::string input = f.Input({"one", "two"});
  const std::string save = f.File("save");
  std::filesystem::create_directory(save);
  CliRun r = RunTool({"generate", input, "--title", "Sample", "--name", "ABCDEFGH", "--viewer-dir",
                      f.viewer(), "--lsic-bin", "L:\\LSIC", "--save-dir", save, "--no-build"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.err.find("1 volume written"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFileBytes(f.ViewerFile("response.1")), "Sample\r\nABCDEFGH\r\nadi\r\ny\r\n");
  EXPECT_TRUE(FileExists(f.ViewerFile("make1")));
  // The folders reach the settings they stand for.
  std::vector<std::string> bat = CrLfLines(ReadFileBytes(f.ViewerFile("AdiGen.bat")));
  ASSERT_EQ(bat.size(), 8u);
  EXPECT_EQ(bat[0], "path L:\\LSIC");
  EXPECT_EQ(bat[6], "copy ABCDEFGH.adi " + BatchIntoFolderValue(save));

  CliRun d = RunTool({"decode", f.ViewerFile("TextDat.c1")});
  EXPECT_EQ(d.code, kExitOk) << d.err;
  EXPECT_EQ(d.out, "one\r\ntwo\r\n");
}

// Each folder option left out comes from the console's defaults (the window's
// settings on Windows); one given wins, even when it is empty.
TEST(CliGenerate, FoldersLeftOutComeFromTheDefaults) {
  ToolFolder f, other;
  const std::string input = f.Input({"text"});
  const std::string save = f.File("save"), out = f.File("out");
  for (const std::string& d : {save, out}) std::filesystem::create_directory(d);
  FakeConsole console;
  console.defaults = {"L:\\LSIC", f.viewer(), save};
  struct Case {
    std::vector<std::string> options;
    std::string viewer, pathLine, saveFolder;  // where the files go; AdiGen.bat's line 1; line 7's folder
  } cases[] = {
      {{}, f.viewer(), "path L:\\LSIC", save},
      {{"--lsic-bin", "B:\\BIN", "--save-dir", out}, f.viewer(), "path B:\\BIN", out},
      {{"--lsic-bin=", "--viewer-dir", other.viewer()}, other.viewer(), "path ", save},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(JoinPath(c.viewer, "AdiGen.bat"));
    std::vector<std::string> args = {"generate", input, "--title", "T", "--name", "N", "--no-build"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    CliRun r = RunTool(args, console);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    std::vector<std::string> bat = CrLfLines(ReadFileBytes(JoinPath(c.viewer, "AdiGen.bat")));
    ASSERT_EQ(bat.size(), 8u) << c.pathLine;
    EXPECT_EQ(bat[0], c.pathLine);
    EXPECT_EQ(bat[6], "copy N.adi " + BatchIntoFolderValue(c.saveFolder));
  }
  EXPECT_FALSE(FileExists(other.ViewerFile("make2")));  // the one run there wrote one volume
}

TEST(CliGenerate, ViewerFolderNowhereSaysWhereToSetIt) {
  ToolFolder f;
  FakeConsole console;
  console.defaults = {"LSIC", "", "SAVE"};
  console.defaultsSource = "C:\\Tools\\PagexG.ini";
  const std::string input = f.Input({"text"});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"generate", input, "--title", "T", "--name", "N"}, {"verify", input}}) {
    CliRun r = RunTool(args, console);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_NE(r.err.find(args[0] +
                         ": missing --viewer-dir: give it, or set the viewer source folder as PagexSrcFolder "
                         "in section System of C:\\Tools\\PagexG.ini"),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
}

TEST(CliGenerate, FailuresOfTheCreateFlow) {
  ToolFolder f;
  const std::string input = f.Input({"text"});
  const std::string missing = f.File("missing.txt");
  struct Case {
    std::string input, title, name;
    int code;
    std::string says;
  } cases[] = {
      {"", "T", "N", kExitUsage, En(msg::kNoSourceFile)},
      {input, "", "N", kExitUsage, En(msg::kNoAddinTitle)},
      {input, "T", "", kExitUsage, En(msg::kNoAddinFileName)},
      {input, "T", "A B", kExitUsage, "--name: a name cannot hold a space"},
      {input, "T", "ab.adi", kExitUsage, "--name: a name cannot hold a dot"},
      // The system's own reason, on every system in the run time's words.
      {missing, "T", "N", kExitFailure, "cannot open " + missing + " for reading: " + IoError(2).what()},
  };
  for (const Case& c : cases) {
    CliRun r = RunTool({"generate", c.input, "--title", c.title, "--name", c.name, "--viewer-dir", f.viewer(),
                        "--no-build"});
    EXPECT_EQ(r.code, c.code) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1"))) << c.says;
  }
}

TEST(CliGenerate, EmptyInputWritesNothing) {
  ToolFolder f;
  CliRun r = f.Generate(f.Input({}));
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_NE(r.err.find("holds no text"), std::string::npos);
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
  EXPECT_FALSE(FileExists(f.ViewerFile("AdiGen.bat")));
}

TEST(CliGenerate, ProgressOnlyOnATerminalAndClearedAtTheEnd) {
  ToolFolder f;
  const std::string input = f.Input(Lines(3, 20000));  // three volumes
  for (bool terminal : {true, false}) {
    FakeConsole console;
    console.terminal = terminal;
    console.tick = 0.3;  // the run seems slow
    ASSERT_EQ(RunCli({"generate", input, "--title", "T", "--name", "N", "--viewer-dir", f.viewer(), "--no-build"},
                     console),
              kExitOk);
    if (!terminal) {
      EXPECT_EQ(console.err.find('\r'), std::string::npos);
      continue;
    }
    std::size_t shown = console.err.find("\rvolume 3");
    ASSERT_NE(shown, std::string::npos) << console.err;
    std::size_t cleared = console.err.find("\r         ", shown);
    EXPECT_NE(cleared, std::string::npos) << console.err;
    EXPECT_LT(cleared, console.err.find("3 volumes written"));
  }
}

TEST(CliPlan, OneLinePerVolume) {
  ToolFolder f;
  // The quote counts 2 in the plain form: 10001 + 10002, then the third line
  // (10000 + 20003 + 1 > 25000) opens volume 2.
  const std::string input = f.Input({std::string(10000, 'a'), std::string(9999, 'a') + "\"", std::string(10000, 'a')});
  CliRun r = RunTool({"plan", input});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "volume  first line   last line       bytes   TextSize\n"
            "     1           1           2       20000      20003\n"
            "     2           3           3       10000      10001\n");
  EXPECT_FALSE(FileExists(f.ViewerFile("TextDat.c1")));
}

TEST(CliPlan, LineTooLongFailsAfterTheVolumesBeforeIt) {
  ToolFolder f;
  CliRun r = RunTool({"plan", f.Input({"short", std::string(kVolumeLimit, 'x')})});
  EXPECT_EQ(r.code, kExitFailure);
  // Nothing of the table before the text has been read whole.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "pagexgen: line 2 is too long (25000 bytes); a line holds at most 24999 bytes\n");
}

TEST(CliDecode, RoundTripBothForms) {
  const std::vector<std::string> lines = TrickyLines();
  for (std::string password : {"", "k", "abcdefghijklmnopqrstuvwxyz"}) {
    ToolFolder f;
    const std::string input = f.Input(lines);
    ASSERT_EQ(f.Generate(input, password).code, kExitOk) << password;
    std::vector<std::string> args = {"decode", f.ViewerFile("TextDat.c1")};
    if (!password.empty()) args.insert(args.end(), {"--password", password});
    CliRun r = RunTool(args);
    EXPECT_EQ(r.code, kExitOk) << password << ": " << r.err;
    EXPECT_EQ(r.out, JoinCrLf(lines)) << password;
  }
}

TEST(CliDecode, PasswordFaultsAndDamageFail) {
  ToolFolder f;
  ASSERT_EQ(f.Generate(f.Input(TrickyLines()), "SECRET").code, kExitOk);
  const std::string file = f.ViewerFile("TextDat.c1");
  std::string bytes = ReadFileBytes(file);
  const std::string damaged = f.File("damaged.c");
  bytes[bytes.find("\t\t") + 4] ^= 1;  // a digit of the first value
  WriteFileBytes(damaged, bytes);

  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"decode", file}, "the file is enciphered: give --password"},
      {{"decode", file, "--password", "SECRFT"}, file + ": wrong password (the check value does not match)\n"},
      {{"decode", damaged, "--password", "SECRET"}, "damaged"},
      {{"decode", f.File("none.c")}, IoError(2).what()},
  };
  for (const Case& c : cases) {
    CliRun r = RunTool(c.args);
    EXPECT_EQ(r.code, kExitFailure) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.says;
  }
}

// CipherChk is fixed by the viewer's format and sees only a volume's last
// bytes: decode says so, and verify is the check that catches what it lets by.
TEST(CliDecode, AnAgreeingCheckIsNoProofAndVerifyIs) {
  ToolFolder f;
  const std::vector<std::string> lines = {"The quick brown fox jumps over the lazy dog.",
                                          "Pack my box with five dozen liquor jugs."};
  const std::string input = f.Input(lines);
  const std::string password = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_EQ(f.Generate(input, password).code, kExitOk);
  const std::string file = f.ViewerFile("TextDat.c1");
  // One line.
  const std::string note = "pagexgen: the check value agrees, but it sees only the volume's last few dozen bytes: "
                           "'pagexgen verify' against the input is the strong check\n";

  CliRun r = RunTool({"decode", file, "--password", password});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, JoinCrLf(lines));
  EXPECT_EQ(r.err, note);

  // A password one character off whose wrong bytes all lie before the bytes
  // the check still sees.
  const std::string bytes = ReadFileBytes(file);
  std::string offByOne;
  for (std::size_t i = 0; i < password.size() && offByOne.empty(); ++i) {
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
      std::string p = password;
      if (c == p[i]) continue;
      p[i] = c;
      try {
        DecodeTextDatBytes(bytes, p);
        offByOne = p;
        break;
      } catch (const Error&) {
      }
    }
  }
  ASSERT_FALSE(offByOne.empty()) << "every password one character off is refused";
  r = RunTool({"decode", file, "--password", offByOne});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out, JoinCrLf(lines));
  EXPECT_NE(r.err.find(note), std::string::npos) << r.err;
  r = RunTool({"verify", input, "--viewer-dir", f.viewer(), "--password", offByOne});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_NE(r.err.find("pagexgen: not verified: " + file + ": its line 1 is not line 1 of the input"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");

  // The plain form has no check value, and nothing to say about one.
  ASSERT_EQ(f.Generate(input).code, kExitOk);
  r = RunTool({"decode", file});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.err, "");
}

TEST(CliVerify, RunsOfBothFormsVerify) {
  std::vector<std::string> lines = Lines(40, 1500, '\\');  // escapes: the forms cut differently
  for (const std::string& l : TrickyLines()) lines.push_back(l);
  for (std::string password : {"", "PW"}) {
    ToolFolder f;
    const std::string input = f.Input(lines);
    ASSERT_EQ(f.Generate(input, password).code, kExitOk);
    CliRun r = RunTool({"verify", input, "--viewer-dir", f.viewer(), "--password", password});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    const char* expect = password.empty() ? "verified: 5 volumes, 49 lines (plain)\n"
                                          : "verified: 3 volumes, 49 lines (enciphered)\n";
    EXPECT_EQ(r.out, expect);
  }
}

TEST(CliVerify, ViewerFolderFromTheDefaults) {
  ToolFolder f;
  const std::string input = f.Input({"one", "two"});
  ASSERT_EQ(f.Generate(input).code, kExitOk);
  FakeConsole console;
  console.defaults.pagexSrc = f.viewer();
  CliRun r = RunTool({"verify", input}, console);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "verified: 1 volume, 2 lines (plain)\n");
}

TEST(CliVerify, StopsWhereTheInputEndsAndLeavesOlderVolumesAlone) {
  ToolFolder f;
  ASSERT_EQ(f.Generate(f.Input(Lines(3, 20000))).code, kExitOk);
  const std::string input = f.Input({"now short"});
  ASSERT_EQ(f.Generate(input).code, kExitOk);  // TextDat.c2 and c3 stay from the first run
  CliRun r = RunTool({"verify", input, "--viewer-dir", f.viewer()});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "verified: 1 volume, 1 line (plain)\n");
}

// The run's batch file says how many volumes the run has: an input that
// gives fewer is not the text of that run, even when each volume it gives is.
TEST(CliVerify, InputThatGivesFewerVolumesThanTheRun) {
  ToolFolder f;
  const std::vector<std::string> lines = Lines(3, 12000);  // volumes: lines 1-2, line 3
  ASSERT_EQ(f.Generate(f.Input(lines)).code, kExitOk);
  const std::string part = f.Input({lines[0], lines[1]}, "part.txt");  // volume 1 alone
  auto verify = [&] { return RunTool({"verify", part, "--viewer-dir", f.viewer()}); };
  CliRun r = verify();
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "pagexgen: not verified: the run in " + f.viewer() + " has 2 volumes (AdiGen.bat), but the input gives 1\n");

  // Without the batch file, the volume after the input's may be the same
  // run's: it is not taken for an older run's.
  std::filesystem::remove(f.ViewerFile("AdiGen.bat"));
  r = verify();
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(r.err, "pagexgen: not verified: the input gives 1 volume, but TextDat.c2 is there too, and no "
                   "AdiGen.bat says whether the run has it\n");
  std::filesystem::remove(f.ViewerFile("TextDat.c2"));
  r = verify();
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "verified: 1 volume, 2 lines (plain)\n");
}

TEST(CliVerify, FindsWhatDiffers) {
  ToolFolder f;
  const std::vector<std::string> lines = Lines(3, 12000);  // volumes: lines 1-2, line 3
  const std::string input = f.Input(lines);
  ASSERT_EQ(f.Generate(input).code, kExitOk);
  auto verify = [&] { return RunTool({"verify", input, "--viewer-dir", f.viewer()}); };

  // A changed byte in a valid literal.
  std::string c2 = ReadFileBytes(f.ViewerFile("TextDat.c2"));
  std::string changed = c2;
  changed[changed.find("xxx")] = 'y';
  WriteFileBytes(f.ViewerFile("TextDat.c2"), changed);
  CliRun r = verify();
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_NE(r.err.find("TextDat.c2: its line 1 is not line 3 of the input"), std::string::npos) << r.err;
  WriteFileBytes(f.ViewerFile("TextDat.c2"), c2);
  ASSERT_EQ(verify().code, kExitOk);

  // The same lines cut elsewhere: each file valid, but line 2 belongs in volume 1.
  for (auto [n, first, last] : {std::tuple{1, 0, 1}, std::tuple{2, 1, 3}}) {
    TextWriter out(f.ViewerFile(TextDatName(n)));
    WritePlainHeader(out);
    std::uint64_t count = 0;
    for (int i = first; i < last; ++i) count += WritePlainLine(out, lines[i]);
    WritePlainTrailer(out, count);
    out.Close();
  }
  r = verify();
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_NE(r.err.find("TextDat.c1 ends before line 2 of the input"), std::string::npos) << r.err;
}

TEST(CliVerify, InputLongerThanTheRun) {
  ToolFolder f;
  const std::string input = f.Input(Lines(3, 12000));
  ASSERT_EQ(f.Generate(input).code, kExitOk);
  std::vector<std::string> more = Lines(3, 12000);
  more.push_back("added");  // fits into volume 2
  CliRun r = RunTool({"verify", f.Input(more), "--viewer-dir", f.viewer()});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_NE(r.err.find("TextDat.c2 ends before line 4"), std::string::npos) << r.err;

  more.back() = std::string(24000, 'x');  // needs a volume 3, which the run does not have
  WriteFileBytes(f.ViewerFile("TextDat.c3"), "");  // an older run's, say: not read
  r = RunTool({"verify", f.Input(more), "--viewer-dir", f.viewer()});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_NE(r.err.find("not verified: the run in " + f.viewer() +
                       " has 2 volumes (AdiGen.bat), but the input goes on: line 4 begins volume 3\n"),
            std::string::npos)
      << r.err;
}

// By default a text is read as what it looks like, and a converted one is
// named in one line; read as it stands (--as-is, --encoding=cp932), a text
// that is certainly no Shift-JIS is refused, and LF line ends get a hint.
TEST(CliReading, AutoByDefaultAndRefusalAsItStands) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string says;   // by default, after "pagexgen: PATH "; empty: nothing
    std::string asIs;   // with --as-is, after "pagexgen: PATH "; empty: nothing, read
    std::string lines;  // the text as read by default, CR LF after each line
  } cases[] = {
      {"UTF-8, LF", "a\n\u3042\n",
       "looks like text in UTF-8 (without a BOM) with LF line ends: read converted to Shift-JIS, lines ending at LF",
       "has LF line ends and no CR; read as it stands, lines ending at CR (--lf-ends-line ends lines at LF)",
       "a\r\n\x82\xA0\r\n"},
      {"UTF-8 with a BOM", std::string(kUtf8Bom) + "a\r\n", "looks like text in UTF-8 (with a BOM): read converted to Shift-JIS",
       "is UTF-8 (with a BOM) text, not Shift-JIS, and cannot be read as it stands: to read it converted, leave out "
       "--as-is or --encoding=cp932, or give --encoding=utf-8",
       "a\r\n"},
      {"UTF-16BE with a BOM", kUtf16BeBom + Utf8ToUtf16("a\r\n", false),
       "looks like text in UTF-16BE (with a BOM): read converted to Shift-JIS",
       "is UTF-16BE (with a BOM) text, not Shift-JIS, and cannot be read as it stands: to read it converted, leave "
       "out --as-is or --encoding=cp932, or give --encoding=utf-16",
       "a\r\n"},
      {"UTF-16LE without a BOM", Utf8ToUtf16("ab\r\n\u3042\r\n", true),
       "looks like text in UTF-16LE (without a BOM): read converted to Shift-JIS",
       "is UTF-16LE (without a BOM) text, not Shift-JIS, and cannot be read as it stands: to read it converted, "
       "leave out --as-is or --encoding=cp932, or give --encoding=utf-16",
       "ab\r\n\x82\xA0\r\n"},
      {"CP932, LF", "\x82\xA0\nb\n", "has LF line ends and no CR: read with lines ending at LF",
       "has LF line ends and no CR; read as it stands, lines ending at CR (--lf-ends-line ends lines at LF)",
       "\x82\xA0\r\nb\r\n"},
      {"CP932, CR LF", "\x82\xA0\r\n", "", "", "\x82\xA0\r\n"},
      {"ASCII", "abc\r\n", "", "", "abc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFolder f;
    const std::string input = f.File("in.txt");
    WriteFileBytes(input, c.bytes);
    const std::string says = c.says.empty() ? "" : "pagexgen: " + input + " " + c.says + "\n";
    CliRun r = f.Generate(input);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.err.substr(0, says.size()), says);
    EXPECT_EQ(r.err.find("pagexgen: 1 volume written"), says.size()) << r.err;
    r = RunTool({"text", input});
    EXPECT_EQ(r.out, c.lines);
    EXPECT_EQ(r.err, says);
    r = RunTool({"verify", input, "--viewer-dir", f.viewer()});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.err, says);
    const bool refused = c.asIs.rfind("is ", 0) == 0;
    for (const char* asIs : {"--as-is", "--encoding=cp932"}) {
      r = RunTool({"generate", input, "--title", "T", "--name", "OTHER", "--viewer-dir", f.viewer(), "--no-build", asIs});
      EXPECT_EQ(r.code, refused ? kExitFailure : kExitOk) << r.err;
      if (!c.asIs.empty()) {
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "pagexgen: " + input + " " + c.asIs + "\n");
      } else {
        EXPECT_EQ(r.err.find(input), std::string::npos) << r.err;
      }
      // A refused text writes nothing: the files of the first run stay whole.
      if (refused) {
        EXPECT_EQ(RunTool({"verify", input, "--viewer-dir", f.viewer()}).code, kExitOk);
      }
    }
  }
}

// A converted run: the geta mark for what Shift-JIS lacks, told on standard
// error; plan and verify read the text as generate did.
TEST(CliReading, ConvertedRunVerifiesWithTheSameOptions) {
  ToolFolder f;
  const std::string input = f.File("in.txt");
  WriteFileBytes(input, "first \u65E5\u672C\nx\t\U0001F600\u00E9\n" + std::string(24990, 'z') + "\n");
  const std::string replaced = "pagexgen: characters without a Shift-JIS form became \x81\xAC (the geta mark): 2; "
                               "the first is on line 2, column 3 (in characters)\n";
  CliRun r = RunTool({"generate", input, "--title", "T", "--name", "N", "--viewer-dir", f.viewer(), "--no-build"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.err.find(replaced), std::string::npos) << r.err;
  const std::string geta = kGetaMark;
  EXPECT_EQ(RunTool({"decode", f.ViewerFile("TextDat.c1")}).out,
            "first \x93\xFA\x96\x7B\r\nx\t" + geta + geta + "\r\n");
  r = RunTool({"plan", input, "--encoding=utf-8", "--lf-ends-line"});
  EXPECT_EQ(r.out,
            "volume  first line   last line       bytes   TextSize\n"
            "     1           1           2          16         18\n"
            "     2           3           3       24990      24991\n");
  EXPECT_EQ(r.err, replaced);
  r = RunTool({"verify", input, "--viewer-dir", f.viewer(), "--encoding=utf-8", "--lf-ends-line"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "verified: 2 volumes, 3 lines (plain)\n");
  EXPECT_EQ(r.err, replaced);
  // Read as it stands, the text is another text.
  r = RunTool({"verify", input, "--viewer-dir", f.viewer(), "--as-is"});
  EXPECT_EQ(r.code, kExitFailure);
}

TEST(CliReading, EncodingValues) {
  ToolFolder f;
  const std::string be = f.File("be.txt"), le = f.File("le.txt"), sjis = f.File("sjis.txt");
  WriteFileBytes(be, kUtf16BeBom + Utf8ToUtf16("\u3042\r\n", false));
  WriteFileBytes(le, Utf8ToUtf16("\u3042\r\n", true));  // no BOM: little-endian
  WriteFileBytes(sjis, "ok\r\n\x82\xA0\r\n");
  for (const std::string& input : {be, le}) {
    CliRun r = RunTool({"generate", input, "--title", "T", "--name", "N", "--viewer-dir", f.viewer(), "--no-build",
                        "--encoding=UTF-16"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(RunTool({"decode", f.ViewerFile("TextDat.c1")}).out, "\x82\xA0\r\n") << input;
  }
  CliRun r = RunTool({"plan", sjis, "--encoding=utf-8"});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(r.err, "pagexgen: line 2, column 1: not valid UTF-8\n");
  r = RunTool({"plan", sjis, "--encoding=latin-1"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_NE(r.err.find("--encoding: latin-1 is none of auto, cp932 (sjis, shift_jis, shift-jis, windows-31j), "
                       "utf-8 (utf8), utf-16 (utf16), utf-16le, utf-16be"),
            std::string::npos);
  // A UTF-8 text with LF line ends, its encoding named: its lines end at LF
  // as they do when it is found.
  const std::string lf = f.File("lf.txt");
  WriteFileBytes(lf, "a\n\u3042\n");
  r = RunTool({"text", lf, "--encoding", "utf-8"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "a\r\n\x82\xA0\r\n");
  // The usual names, in any case.
  for (const char* name : {"utf8", "UTF-8", "sjis", "Shift_JIS", "shift-jis", "CP932", "windows-31j", "auto"})
    EXPECT_EQ(RunTool({"plan", sjis, std::string("--encoding=") + name}).code,
              name[0] == 'u' || name[0] == 'U' ? kExitFailure : kExitOk)
        << name;
  for (const char* name : {"utf16", "UTF-16LE", "utf-16be"})
    EXPECT_EQ(RunTool({"plan", le, std::string("--encoding=") + name}).code, kExitOk) << name;
  r = RunTool({"plan", sjis, "--lf-ends-line=yes"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_NE(r.err.find("--lf-ends-line takes no value"), std::string::npos);
}

// The text command writes the lines as the add-ins hold them, each with CR
// LF, and nothing else on standard output.
TEST(CliText, TheLinesAsTheAddinsHoldThem) {
  ToolFolder f;
  const std::string input = f.File("in.txt");
  WriteFileBytes(input, "one\rtwo\r\nlone\nlf\r\n\r\n" + std::string(3000000, 'x') + "\r\n\x82\xA0last\x1A" "after");
  CliRun r = RunTool({"text", input});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(r.out == "one\r\ntwo\r\nlone\nlf\r\n\r\n" + std::string(3000000, 'x') + "\r\n\x82\xA0last\r\n");
  EXPECT_EQ(r.err, "");
  // Converted, as the other commands read it.
  WriteFileBytes(input, "a\n\u3042\xF0\x9F\x98\x80");
  r = RunTool({"text", input, "--encoding=auto"});
  EXPECT_EQ(r.out, "a\r\n\x82\xA0" + std::string(kGetaMark) + "\r\n");
  EXPECT_NE(r.err.find("characters without a Shift-JIS form became \x81\xAC (the geta mark): 1;"), std::string::npos)
      << r.err;
  EXPECT_EQ(RunTool({"text", f.File("missing.txt")}).code, kExitFailure);
}

// An Aozora Bunko text: a hint without --aozora; with it, every command reads
// the tidied lines, in Shift-JIS or UTF-8 alike, and says what was tidied.
TEST(CliAozora, EveryCommandReadsTheTidiedText) {
  const std::vector<std::string> utf8 = {
      "\u7F85\u751F\u9580",  // 羅生門
      "-------",
      "\u300A\u300B\uFF1A\u30EB\u30D3",  // 《》：ルビ
      "-------",
      "\u4E0B\u4EBA\u300A\u3052\u306B\u3093\u300B\u3001"  // 下人《げにん》、
      "\u203B\uFF3B\uFF03\u300C\u53E3\uFF0B\u4E16\u300D\u3001U+546D\u3001135-7\uFF3D",  // ※［＃「口＋世」、U+546D、135-7］
      "\uFF3B\uFF03\u6539\u30DA\u30FC\u30B8\uFF3D",  // ［＃改ページ］
  };
  std::string utf8Text;
  for (const std::string& l : utf8) utf8Text += l + "\n";
  std::vector<std::string> sjisLines;
  for (const std::string& l : utf8) {
    std::string line;
    ASSERT_TRUE(Utf8ToCp932(l, line));
    sjisLines.push_back(line);
  }
  const std::string sjisText = JoinCrLf(sjisLines);
  ToolFolder f;
  const std::string sjis = f.File("sjis.txt"), u8 = f.File("utf8.txt");
  WriteFileBytes(sjis, sjisText);
  WriteFileBytes(u8, utf8Text);
  const std::string geta = kGetaMark;
  const std::string kept = "\x97\x85\x90\xB6\x96\xE5\r\n\x89\xBA\x90\x6C\x81\x69\x82\xB0\x82\xC9\x82\xF1\x81\x6A\x81\x41" +
                           geta + "\r\n\r\n";
  const std::string dropped = "\x97\x85\x90\xB6\x96\xE5\r\n\x89\xBA\x90\x6C\x81\x41" + geta + "\r\n\r\n";
  const std::string tidied = "tidied the Aozora Bunko notation: readings 1 (kept in brackets), notes 1, gaiji 1 (0 as "
                             "characters, 1 as \x81\xAC), legend lines 3; the first \x81\xAC is on line 5, column 9\n";
  const std::string converted = "pagexgen: " + u8 + " looks like text in UTF-8 (without a BOM) with LF line ends: "
                                "read converted to Shift-JIS, lines ending at LF\n";

  CliRun r = RunTool({"text", sjis});
  EXPECT_TRUE(r.out == sjisText);
  EXPECT_EQ(r.err, "pagexgen: " + sjis + " looks like an Aozora Bunko text; read with its notation as it stands "
                   "(--aozora tidies it)\n");
  r = RunTool({"text", sjis, "--aozora"});
  EXPECT_TRUE(r.out == kept) << r.out;
  EXPECT_EQ(r.err, "pagexgen: " + tidied);
  EXPECT_TRUE(RunTool({"text", sjis, "--aozora", "--ruby=drop"}).out == dropped);
  r = RunTool({"text", u8, "--aozora"});
  EXPECT_TRUE(r.out == kept) << r.out;
  EXPECT_EQ(r.err, converted + "pagexgen: " + tidied);

  r = RunTool({"plan", u8, "--encoding=auto", "--aozora", "--ruby=keep"});
  EXPECT_EQ(r.out,
            "volume  first line   last line       bytes   TextSize\n"
            "     1           1           3          24         27\n" +
                tidied);
  EXPECT_EQ(r.err, converted);

  r = RunTool({"generate", sjis, "--title", "T", "--name", "N", "--viewer-dir", f.viewer(), "--no-build", "--aozora"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err.substr(0, tidied.size() + 10), "pagexgen: " + tidied);  // then the volumes written
  EXPECT_TRUE(RunTool({"decode", f.ViewerFile("TextDat.c1")}).out == kept);
  r = RunTool({"verify", u8, "--viewer-dir", f.viewer(), "--encoding=utf-8", "--lf-ends-line", "--aozora"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "verified: 1 volume, 3 lines (plain)\n");
  EXPECT_EQ(RunTool({"verify", sjis, "--viewer-dir", f.viewer(), "--aozora", "--ruby=drop"}).code, kExitFailure);
  EXPECT_EQ(RunTool({"verify", sjis, "--viewer-dir", f.viewer()}).code, kExitFailure);
}

}  // namespace
}  // namespace pagex::testing
