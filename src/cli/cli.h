// pagexgen, the command-line tool: the console host of the create command, and
// plan, text, decode and verify. Portable; pagexgen/main_posix.cpp and
// main_win.cpp turn the platform's arguments into CP932 text and provide the
// console. cli.cpp dispatches to the commands (commands.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generate/inputs.h"
#include "settings/settingsfile.h"
#include "text/errors.h"
#include "text/message.h"

namespace pagex {

// What the tool needs of its console. The tests give a fake one.
class Console {
 public:
  virtual ~Console() = default;
  // Writes a message (CP932 text) to standard error, converted for it there.
  virtual void Message(std::string_view text) = 0;
  // Writes bytes to standard output unchanged; raises IoError on failure.
  virtual void Output(std::string_view bytes) = 0;
  // Whether standard error is a terminal: only then is progress shown.
  virtual bool MessagesToTerminal() = 0;
  // Seconds on a steady clock.
  virtual double Seconds() = 0;
  // The folders a command takes where its command line gives none: on Windows
  // the window program's settings (PagexG.ini beside pagexgen.exe), none
  // elsewhere. Read only when an option is left out.
  virtual Folders DefaultFolders() { return {}; }
  // Where those folders are set, for the message that asks for the viewer
  // folder; empty when there is no such place.
  virtual std::string DefaultFoldersSource() { return {}; }
  // The readings mode of a tidy where --ruby is not given: on Windows the
  // window program's setting ([Reading] Ruby in PagexG.ini), keep elsewhere.
  virtual Readings DefaultReadings() { return Readings::kKeep; }
  // The language the tool speaks: Japanese for a user whose locale (or, on
  // Windows, user interface language) is Japanese, English elsewhere.
  virtual Language UserLanguage() { return Language::kEnglish; }
  // The system's reason for a file error, as CP932 text: on POSIX systems the
  // system's own text in the user's language, on Windows the run time's.
  virtual std::string SystemReason(const IoError& e);
  // Writes CP932 text (help, tables, reports) to standard output in the
  // encoding of the user's text: UTF-8 on POSIX systems, the console's own on
  // a Windows console, CP932 bytes elsewhere.
  virtual void OutputText(std::string_view text) { Output(text); }
  // Whether standard output is a terminal, and writing CP932 text there in
  // the terminal's own encoding (decode and text convert only for one).
  virtual bool OutputToTerminal() { return false; }
  virtual void OutputForTerminal(std::string_view text) { Output(text); }
  // Where the build batch runs under Wine (POSIX systems): the Wine prefix it
  // runs in, for the message before it starts. Empty on Windows.
  virtual std::string WinePrefix() { return {}; }
};

// kExitInterrupted: the wait for the build was stopped with Ctrl+C (128 +
// SIGINT, as a shell reports a command so stopped).
enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitInterrupted = 130 };

// One command-line argument as CP932 text. `changed` is empty when that text
// converts back to exactly the argument given; otherwise it says what does not
// (Utf8RoundTripChange, WideRoundTripChange). Such an argument is refused
// where it names a file or folder, which its CP932 form would not be, and is
// taken as it converted where it is text (a title). `noForm` names the first
// character that has no CP932 form at all ("U+1F600"; the text has "?" for
// it): the command refuses such an argument, named by its option.
struct Argument {
  std::string text;
  std::string changed;
  std::string noForm;
};

// Runs the tool on its arguments (without the program's name); returns the
// exit code.
int RunCli(const std::vector<Argument>& args, Console& console);
// The same for arguments that all come back exactly.
int RunCli(const std::vector<std::string>& args, Console& console);

}  // namespace pagex
