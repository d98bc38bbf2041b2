#include "cli/say.h"

#include <algorithm>

#include "text/messages.h"
#include "text/osfile.h"

namespace pagex {

std::string Console::SystemReason(const IoError& e) {
  const std::string readable = e.Readable();
  return readable.empty() ? std::string(e.what()) : std::string(e.what()) + ": " + readable;
}

std::string Say(Console& console, const MessageText& text, const std::vector<std::string>& args) {
  return Words(text, console.UserLanguage(), args);
}

std::string Say(Console& console, const Message& message) { return message.In(console.UserLanguage()); }

void Tell(Console& console, const MessageText& text, const std::vector<std::string>& args) {
  console.Message("pagexgen: " + Say(console, text, args) + "\n");
}

void Tell(Console& console, const Message& message) { console.Message("pagexgen: " + Say(console, message) + "\n"); }

std::string CountOf(Console& console, unsigned long long n, const MessageText& word) {
  return Count(n, word, console.UserLanguage());
}

std::string FileErrorText(Console& console, const IoError& e) {
  std::string text = console.SystemReason(e);
  if (!e.path().empty()) {
    const MessageText* what = &msg::kCannotUse;
    switch (e.operation()) {
      case IoOperation::kOpenRead: what = &msg::kCannotOpenRead; break;
      case IoOperation::kCreate: what = &msg::kCannotCreate; break;
      case IoOperation::kRead: what = &msg::kCannotRead; break;
      case IoOperation::kWrite: what = &msg::kCannotWrite; break;
      case IoOperation::kClose: what = &msg::kCannotClose; break;
      case IoOperation::kOpenFolder: what = &msg::kCannotOpenFolder; break;
      case IoOperation::kStart: what = &msg::kCannotStart; break;
      case IoOperation::kRemove: what = &msg::kCannotRemove; break;
      case IoOperation::kUnknown: break;
    }
    text = Say(console, *what, {e.path(), text});
  }
  if (const Message* note = e.note()) text += "\npagexgen: " + Say(console, *note);
  return text;
}

std::string InputName(const std::string& path) { return path == "-" ? kStandardInputName : path; }

Progress::Progress(Console& console)
    : console_(console), terminal_(console.MessagesToTerminal()), start_(console.Seconds()) {}

Progress::~Progress() { Clear(); }

void Progress::Update(int volume) {
  if (!terminal_ || console_.Seconds() - start_ < 0.5) return;
  const std::string text = "\r" + Say(console_, msg::kProgressVolume, {std::to_string(volume)});
  width_ = std::max(width_, text.size());
  console_.Message(text);
}

void Progress::Clear() noexcept {
  if (width_ == 0) return;
  try {
    console_.Message("\r" + std::string(width_, ' ') + "\r");
  } catch (...) {  // a console that cannot be written to loses the progress line only
  }
  width_ = 0;
}

}  // namespace pagex
