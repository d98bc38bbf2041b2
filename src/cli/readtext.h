// The reading options of pagexgen (--encoding, --as-is, --lf-ends-line,
// --aozora, --ruby): how a command reads its text, and what it tells on
// standard error of the reading.
#pragma once

#include <string>

#include "cli/args.h"
#include "cli/cli.h"
#include "text/aozora.h"
#include "text/reading.h"
#include "text/textfile.h"
#include "text/textinput.h"

namespace pagex {

class ReadingOptions {
 public:
  enum class Encoding { kAuto, kCp932, kUtf8, kUtf16, kUtf16Le, kUtf16Be };

  // Raises UsageError for a value of the wrong form. The readings mode, where
  // --ruby does not give it, is the console's default (on Windows the window
  // program's setting).
  ReadingOptions(const Parsed& p, Console& console);

  // How to read the text at `path`, which looks as `found` says. By default
  // (auto) what was found is converted, and named in one line; a text that is
  // certainly no Shift-JIS is refused (an Error) when the options ask for it
  // to be read as it stands.
  ReadOptions Choose(const std::string& path, const Detection& found, Console& console) const;

 private:
  Encoding encoding_ = Encoding::kAuto;
  bool lf_ = false;
  bool aozora_ = false;
  Readings readings_ = Readings::kKeep;
};

// Opens INPUT: a file, or "-" for the standard input.
TextInput OpenInput(const std::string& path);

// Opens INPUT, looks at it and reads it, from its first byte, as the options
// say.
TextReader ReadInput(const std::string& path, const ReadingOptions& reading, Console& console);

// What a converted reading replaced, told on standard error.
void ReportReplacements(const Replacements& r, Console& console);
// What a tidying reading tidied, in a line without its end.
std::string TidyReport(const AozoraCounts& c, Readings readings, Console& console);

// The --output-encoding of decode and text: the bytes as they are (cp932),
// converted to UTF-8, or (by default) converted only on a terminal.
class OutputEncoding {
 public:
  explicit OutputEncoding(const Parsed& p);
  // Writes CP932 text to standard output as the option says.
  void Write(Console& console, std::string_view text) const;

 private:
  enum class Kind { kTerminal, kCp932, kUtf8 } kind_ = Kind::kTerminal;
};

}  // namespace pagex
