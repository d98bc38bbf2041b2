// pagexgen on Linux and other POSIX systems: UTF-8 arguments become CP932 text,
// each marked where that text does not convert back to it; messages go to
// standard error as UTF-8, in the language of the user's locale.
#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/reading.h"
#include "text/utf.h"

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

// The language of messages: that of the first of LC_ALL, LC_MESSAGES and LANG
// that is set, as the C library chooses it.
pagex::Language LocaleLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return std::string_view(value).substr(0, 2) == "ja" ? pagex::Language::kJapanese
                                                                           : pagex::Language::kEnglish;
  }
  return pagex::Language::kEnglish;
}

// An argument's CP932 text with "?" for what has none, and the first
// character without a CP932 form as "U+1F600" (or its bytes, when they are
// no UTF-8).
void LossyArgument(std::string_view utf8, pagex::Argument& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const int n = pagex::DecodeUtf8(p + i, utf8.size() - i, c);
    std::string cp932;
    if (n <= 0 || !pagex::Utf8ToCp932(utf8.substr(i, static_cast<std::size_t>(n)), cp932)) {
      if (out.noForm.empty())
        out.noForm = n <= 0 ? pagex::Format("the byte 0x%02X", p[i]) : pagex::Format("U+%04X", static_cast<unsigned>(c));
      out.text += '?';
      i += n <= 0 ? 1 : static_cast<std::size_t>(n);
      continue;
    }
    out.text += cp932;
    i += static_cast<std::size_t>(n);
  }
}

class PosixConsole : public pagex::Console {
 public:
  PosixConsole() : language_(LocaleLanguage()) {}

  void Message(std::string_view text) override { WriteAll(2, pagex::Cp932ToUtf8Lossy(text)); }
  void Output(std::string_view bytes) override {
    if (!WriteAll(1, bytes)) throw pagex::IoError(errno, "standard output", pagex::IoOperation::kWrite);
  }
  bool MessagesToTerminal() override { return ::isatty(2) == 1; }
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  pagex::Language UserLanguage() override { return language_; }
  // The C library's text under the user's locale ("No such file or
  // directory", "そのようなファイルやディレクトリはありません").
  std::string SystemReason(const pagex::IoError& e) override {
    const char* text = ::strerror(e.code());
    std::string cp932;
    if (text && std::string_view(::nl_langinfo(CODESET)) == "UTF-8" && pagex::Utf8ToCp932(text, cp932)) return cp932;
    return text ? std::string(text) : Console::SystemReason(e);
  }
  // The user's text is UTF-8, as the messages are.
  void OutputText(std::string_view text) override { Output(pagex::Cp932ToUtf8Lossy(text)); }
  bool OutputToTerminal() override { return ::isatty(1) == 1; }
  // A terminal of any other encoding than UTF-8 is taken for one of Shift-JIS.
  void OutputForTerminal(std::string_view text) override {
    if (std::string_view(::nl_langinfo(CODESET)) == "UTF-8") Output(pagex::Cp932ToUtf8Lossy(text));
    else Output(text);
  }
  std::string WinePrefix() override {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix) return prefix;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.wine";
  }

 private:
  pagex::Language language_;
};

}  // namespace

int main(int argc, char** argv) {
  // The system's texts (strerror) in the user's language and encoding.
  ::setlocale(LC_CTYPE, "");
  ::setlocale(LC_MESSAGES, "");
  PosixConsole console;
  std::vector<pagex::Argument> args;
  for (int i = 1; i < argc; ++i) {
    pagex::Argument arg;
    if (pagex::Utf8ToCp932(argv[i], arg.text)) {
      // Whether the CP932 text comes back as the argument: a path must.
      arg.changed = pagex::Utf8RoundTripChange(argv[i], arg.text);
    } else {
      arg.text.clear();
      LossyArgument(argv[i], arg);
    }
    args.push_back(std::move(arg));
  }
  return pagex::RunCli(args, console);
}
