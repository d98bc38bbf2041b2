// pagexgen's commands, each on its arguments (args[0] is the command's name);
// each returns the exit status, and raises UsageError, IoError or Error for
// RunCli to tell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/cli.h"

namespace pagex {

// The options each command knows, which its help lists too.
inline constexpr OptionSpec kGenerateOptions[] = {
    {"--title", true},      {"--name", true},      {"--password", true}, {"--viewer-dir", true},
    {"--lsic-bin", true},   {"--save-dir", true},  {"--no-build", false}, {"--wait", false},
    kEncodingOption,        kAsIsOption,           kLfOption,            kAozoraOption,
    kRubyOption};
inline constexpr OptionSpec kPlanOptions[] = {kEncodingOption, kAsIsOption, kLfOption,      kAozoraOption,
                                              kRubyOption,     {"--name", true}, {"--title", true}};
inline constexpr OptionSpec kTextOptions[] = {kEncodingOption, kAsIsOption, kLfOption,
                                              kAozoraOption,   kRubyOption, {"--output-encoding", true}};
inline constexpr OptionSpec kDecodeOptions[] = {{"--password", true}, {"--output-encoding", true}};
inline constexpr OptionSpec kVerifyOptions[] = {{"--viewer-dir", true}, {"--password", true}, kEncodingOption,
                                                kAsIsOption,          kLfOption,            kAozoraOption,
                                                kRubyOption};

int Generate(const std::vector<Argument>& args, Console& console);  // generate_command.cpp
int Plan(const std::vector<Argument>& args, Console& console);      // plan_command.cpp
int Text(const std::vector<Argument>& args, Console& console);      // plan_command.cpp
int Decode(const std::vector<Argument>& args, Console& console);    // decode_command.cpp
int Verify(const std::vector<Argument>& args, Console& console);    // decode_command.cpp

// The folder options of a command: one given on the command line is taken as
// it is, one left out from the console's defaults, which are read once and
// only when an option is left out.
class FolderOptions {
 public:
  FolderOptions(const Parsed& p, Console& console) : p_(p), console_(console) {}
  std::string Get(FolderRole role);
  // Whether the folder's value came from the command line.
  bool Given(FolderRole role) const;
  // The viewer source folder, which must not be empty (UsageError).
  std::string ViewerDir();
  // How the messages name a folder: its option, or the setting it came from.
  std::string NameOf(FolderRole role);

 private:
  const Parsed& p_;
  Console& console_;
  std::optional<Folders> defaults_;
};

// Raise the UsageError that says what is wrong with an option's value: more
// bytes than `most`; the rule --name breaks.  (generate_command.cpp)
void CheckLength(const Parsed& p, const char* option, std::size_t most);
void CheckName(const std::string& name);

// A folder option's name: "--viewer-dir".
const char* FolderOption(FolderRole role);

}  // namespace pagex
