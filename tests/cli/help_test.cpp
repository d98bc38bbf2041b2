// The help and the manual pages say what the parser takes: every option each
// command knows, in both languages, and nothing unexplained.
#include <gtest/gtest.h>

#include <string>

#include "cli/help.h"
#include "cli_support.h"
#include "text/encoding.h"
#include "version.h"

namespace pagex::testing {
namespace {

// "--title" as roff writes it.
std::string Roffed(std::string_view option) {
  std::string out;
  for (char c : option) out += c == '-' ? "\\-" : std::string(1, c);
  return out;
}

TEST(CliHelp, EveryOptionOfEveryCommandIsExplainedEverywhere) {
  for (Language language : {Language::kEnglish, Language::kJapanese}) {
    const std::string man = ManPage(language, PAGEX_VERSION);
    for (const char* section : {".SH ", "\n.SH "}) EXPECT_NE(man.find(section), std::string::npos);
    for (const Command& c : Commands()) {
      SCOPED_TRACE(std::string(c.name));
      const std::string help = CommandHelp(c, language);
      EXPECT_NE(man.find(".B " + std::string(c.name) + "\n"), std::string::npos);
      for (const OptionSpec& o : c.options) {
        SCOPED_TRACE(o.name);
        ASSERT_NE(OptionHelp(o.name), nullptr);
        EXPECT_NE(help.find("\n  " + std::string(o.name)), std::string::npos) << help;
        EXPECT_NE(man.find(".B " + Roffed(o.name)), std::string::npos);
      }
      // The help that the command line gives is this one.
      FakeConsole console;
      console.language = language;
      EXPECT_EQ(RunCli(std::vector<std::string>{std::string(c.name), "--help"}, console), kExitOk);
      EXPECT_EQ(console.out, help);
      // Among other arguments too.
      console = {};
      console.language = language;
      EXPECT_EQ(RunCli(std::vector<std::string>{std::string(c.name), "in.txt", "--help"}, console), kExitOk);
      EXPECT_EQ(console.out, help);
    }
  }
  // The English manual: its sections, the exit status whole.
  const std::string man = ManPage(Language::kEnglish, PAGEX_VERSION);
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
                              "FILES", "EXAMPLES", "SEE ALSO"})
    EXPECT_NE(man.find(std::string(".SH ") + section + "\n"), std::string::npos) << section;
  EXPECT_NE(man.find("2 usage error, 130 the wait for the build stopped with Ctrl+C"), std::string::npos);
  EXPECT_NE(man.find("TextSize in the plain form (the size"), std::string::npos);
}

// A Japanese user reads the tool in Japanese; the window's shared texts are
// the window's.
TEST(CliHelp, JapaneseUserGetsJapanese) {
  FakeConsole console;
  console.language = Language::kJapanese;
  EXPECT_EQ(RunCli(std::vector<std::string>{"plan"}, console), kExitUsage);
  std::string utf8;
  ASSERT_TRUE(Cp932ToUtf8(console.err, utf8));
  EXPECT_EQ(utf8, "pagexgen: plan: INPUT がありません\n使い方は 'pagexgen plan --help' で表示されます。\n");
  console = {};
  console.language = Language::kJapanese;
  EXPECT_EQ(RunCli(std::vector<std::string>{"--help"}, console), kExitOk);
  ASSERT_TRUE(Cp932ToUtf8(console.out, utf8));
  EXPECT_NE(utf8.find("終了コード: 0 成功"), std::string::npos) << utf8;
}

}  // namespace
}  // namespace pagex::testing
