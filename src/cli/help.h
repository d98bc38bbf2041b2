// pagexgen's help, in both languages: the overview (--help), each command's
// help (COMMAND --help) and the manual page, all made from one table of the
// commands, their options and examples.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/cli.h"
#include "text/message.h"

namespace pagex {

// One example of use: a command line as a user types it in a POSIX shell,
// run as it stands by the tests, and what it does.
struct Example {
  std::string_view line;
  MessageText says;
};

struct Command {
  std::string_view name;
  int (*run)(const std::vector<Argument>& args, Console& console);
  std::span<const OptionSpec> options;
  std::string_view operands;  // "INPUT"
  MessageText summary;        // one line, for the overview
  MessageText description;    // the command's help, before its options
  std::span<const Example> examples;
};

// The commands, in the order the help lists them.
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// What an option does, as the help says it; null for an unknown one.
const MessageText* OptionHelp(std::string_view option);

// The help texts, as CP932 text.
std::string Overview(Language language);
std::string CommandHelp(const Command& command, Language language);
// The manual page pagexgen(1) in roff, for `version`.
std::string ManPage(Language language, std::string_view version);

}  // namespace pagex
