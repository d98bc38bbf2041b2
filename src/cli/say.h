// How pagexgen speaks: its messages in the user's language on standard error,
// counts, file errors, and the progress line of a long command.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "text/message.h"

namespace pagex {

// A message of the table in the console's language.
std::string Say(Console& console, const MessageText& text, const std::vector<std::string>& args = {});
std::string Say(Console& console, const Message& message);
// Writes "pagexgen: " and the message, with a line end, to standard error.
void Tell(Console& console, const MessageText& text, const std::vector<std::string>& args = {});
void Tell(Console& console, const Message& message);
// "3 volumes" or "3 巻": a count with its word (msg::kVolumeWord, ...).
std::string CountOf(Console& console, unsigned long long n, const MessageText& word);

// A file error: the file and what was being done with it, then the system's
// reason, and the note that says what the file is, where there is one.
std::string FileErrorText(Console& console, const IoError& e);

// INPUT as the messages name it: "-" is the standard input.
std::string InputName(const std::string& path);

// "\rvolume N" on a terminal, once the command has taken more than half a
// second; cleared when done.
class Progress {
 public:
  explicit Progress(Console& console);
  ~Progress();
  void Update(int volume);
  void Clear() noexcept;

 private:
  Console& console_;
  bool terminal_;  // asked once: the answer does not change during a run
  double start_;
  std::size_t width_ = 0;  // of the line shown, 0 when none is
};

}  // namespace pagex
