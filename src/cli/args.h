// pagexgen's command line: the arguments of one command, its options and
// operands, and the error of a command line that is not right (exit status 2).
#pragma once

#include <initializer_list>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "text/message.h"

namespace pagex {

// An error in the command line: unknown option, missing value, a value of the
// wrong form. The hint to run --help follows unless the fault lies in an
// argument's own text.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(Message message, bool hint = true)
      : std::runtime_error("usage error"), message_(std::move(message)), hint_(hint) {}
  const Message& message() const { return message_; }
  bool hint() const { return hint_; }

 private:
  Message message_;
  bool hint_;
};

// An option the command knows; `value`: it takes one.
struct OptionSpec {
  const char* name;
  bool value;
};

// The reading options, which plan, text, verify and generate take.
inline constexpr OptionSpec kEncodingOption{"--encoding", true};
inline constexpr OptionSpec kAsIsOption{"--as-is", false};
inline constexpr OptionSpec kLfOption{"--lf-ends-line", false};
inline constexpr OptionSpec kAozoraOption{"--aozora", false};
inline constexpr OptionSpec kRubyOption{"--ruby", true};
inline constexpr OptionSpec kOutputEncodingOption{"--output-encoding", true};

// The arguments of one command: its operands and its options' values.
struct Parsed {
  std::string command;
  std::vector<Argument> operands;
  std::map<std::string, Argument> options;  // "--title" -> value; flags -> ""

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  // An option's value as text.
  std::string Get(const std::string& name) const;
  // An option's value that names a file or folder (PathOf).
  std::string GetPath(const std::string& name) const;
};

// Parses args[1..] for the command args[0]. Options come in any order, as
// "--opt value" or "--opt=value"; "--" ends the options. A value that begins
// with "--" is taken only as "--opt=value": otherwise a forgotten value would
// swallow the next option ("--title --no-build"). An argument that holds a
// character without a Shift-JIS form is refused, named by its option or
// operand.
Parsed Parse(const std::vector<Argument>& args, std::span<const OptionSpec> known,
             std::initializer_list<const char*> operandNames, std::initializer_list<const char*> required = {});

// An argument that names a file or folder (an operand or a folder option):
// its CP932 text, unless that text would name another file or folder. `what`
// names it in the message.
std::string PathOf(const Argument& a, const std::string& what);

}  // namespace pagex
