#include "cli/cli.h"

#include <exception>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/say.h"
#include "generate/volumes.h"
#include "text/messages.h"
#include "version.h"

namespace pagex {

namespace {

int Run(const std::vector<Argument>& args, Console& console) {
  if (args.empty()) throw UsageError(Message(msg::kNoCommand));
  const std::string& command = args[0].text;
  const Language language = console.UserLanguage();
  // "pagexgen --help" or "pagexgen COMMAND --help".
  if (command == "--help" || command == "-h") {
    console.OutputText(Overview(language));
    return kExitOk;
  }
  if (command == "--version") {
    if (args.size() > 1) throw UsageError(Message(msg::kVersionTakesNoArgument));
    console.OutputText("pagexgen " PAGEX_VERSION "\n");
    return kExitOk;
  }
  const Command* found = FindCommand(command);
  if (!found) throw UsageError(Message(msg::kUnknownCommand, {command}));
  // --help anywhere among the options: a value never is "--help" (one that
  // begins with -- is given as --option=value).
  for (std::size_t i = 1; i < args.size() && args[i].text != "--"; ++i) {
    if (args[i].text == "--help" || args[i].text == "-h") {
      console.OutputText(CommandHelp(*found, language));
      return kExitOk;
    }
  }
  return found->run(args, console);
}

}  // namespace

int RunCli(const std::vector<Argument>& args, Console& console) {
  try {
    try {
      return Run(args, console);
    } catch (const UsageError& e) {
      std::string text = "pagexgen: " + Say(console, e.message());
      if (e.hint()) {
        const Command* command = args.empty() ? nullptr : FindCommand(args[0].text);
        text += "\n" + Say(console, msg::kRunHelp, {command ? args[0].text + " " : std::string()});
      }
      console.Message(text + "\n");
      return kExitUsage;
    } catch (const IoError& e) {
      console.Message("pagexgen: " + FileErrorText(console, e) + "\n");
      return kExitFailure;
    } catch (const LineTooLong& e) {
      // The console's own hint: the option that reads such a text.
      Message m = e.WithoutHint();
      if (e.lfInLine()) m.Then(msg::kLfLineEndsOption);
      Tell(console, m);
      return kExitFailure;
    } catch (const Error& e) {
      console.Message("pagexgen: " + e.In(console.UserLanguage()) + "\n");
      return kExitFailure;
    } catch (const std::exception& e) {
      console.Message(std::string("pagexgen: ") + e.what() + "\n");
      return kExitFailure;
    }
  } catch (...) {  // a console that cannot be written to: the status says it all
    return kExitFailure;
  }
}

int RunCli(const std::vector<std::string>& args, Console& console) {
  std::vector<Argument> exact;
  exact.reserve(args.size());
  for (const std::string& a : args) exact.push_back({a, {}, {}});
  return RunCli(exact, console);
}

}  // namespace pagex
