// pagexgen on Linux and other POSIX systems: UTF-8 arguments become CP932 text,
// each marked where that text does not convert back to it; messages go to
// standard error as UTF-8.
#include <errno.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "text/encoding.h"
#include "text/errors.h"

namespace {

// Writes all bytes to the descriptor; false on failure, with errno set.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class PosixConsole : public pagex::Console {
 public:
  void Message(std::string_view text) override { WriteAll(2, pagex::Cp932ToUtf8Lossy(text)); }
  void Output(std::string_view bytes) override {
    if (!WriteAll(1, bytes)) throw pagex::IoError(errno, "standard output", pagex::IoOperation::kWrite);
  }
  bool MessagesToTerminal() override { return ::isatty(2) == 1; }
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace

int main(int argc, char** argv) {
  PosixConsole console;
  std::vector<pagex::Argument> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg;
    if (!pagex::Utf8ToCp932(argv[i], arg)) {
      // The argument is shown as it came, in the terminal's own encoding.
      WriteAll(2, std::string("pagexgen: argument ") + std::to_string(i) + " \"" + argv[i] +
                      "\" holds a character that has no Shift-JIS (code page 932) form\n");
      return pagex::kExitUsage;
    }
    // Whether the CP932 text comes back as the argument: a path must.
    std::string changed = pagex::Utf8RoundTripChange(argv[i], arg);
    args.push_back({std::move(arg), std::move(changed)});
  }
  return pagex::RunCli(args, console);
}
