/*
 * Builds the error classes of errors.h and the Format helper. An IoError's what() depends on its
 * code alone: code 2 gives the missing-file text and any other code the numbered text. Readable
 * adds the system's own words for the other codes. An Error keeps its Message, so it can be put
 * into either language later; its what() is the Japanese.
 */
#include "text/errors.h"

#include "text/messages.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace pagex {

namespace {

// The error code of a missing file: ENOENT and ERROR_FILE_NOT_FOUND are both 2.
constexpr int kFileNotFound = 2;
// ERROR_PATH_NOT_FOUND; on POSIX systems ESRCH, which no file call gives.
constexpr int kPathNotFound = 3;

// "ﾌｧｲﾙが見つかりません"
constexpr char kFileNotFoundText[] =
    "\xCC\xA7\xB2\xD9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "I/O ｴﾗｰ (%d)"
constexpr char kIoErrorText[] = "I/O \xB4\xD7\xB0 (%d)";

std::string IoErrorText(int code) {
  return code == kFileNotFound ? std::string(kFileNotFoundText) : Format(kIoErrorText, code);
}

}  // namespace

IoError::IoError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

IoError::IoError(int code, std::string path, IoOperation operation)
    : std::runtime_error(IoErrorText(code)), code_(code), path_(std::move(path)), operation_(operation) {}

// The missing-file text already says what happened, so code 2 gets no system text. Code 3 still
// gets it, since its platform text is only the number.
std::string IoError::Readable() const { return code_ != kFileNotFound ? SystemErrorText(code_) : std::string(); }

IoError& IoError::WithNote(Message note) {
  note_ = std::make_shared<const Message>(std::move(note));
  return *this;
}

bool IsNotFound(int code) { return code == kFileNotFound || code == kPathNotFound; }

Error::Error(const Message& message)
    : std::runtime_error(message.In(Language::kJapanese)), message_(std::make_shared<const Message>(message)) {}

// An Error made of a plain string has no Message, so every language gives what().
std::string Error::In(Language language) const { return message_ ? message_->In(language) : std::string(what()); }

OutputIsInput::OutputIsInput(const std::string& path) : Error(Message(msg::kOutputIsInput, {path})) {}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The first vsnprintf consumes args, so a copy is kept for the second pass.
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // Passing size()+1 lets vsnprintf write its terminating null into the string's own terminator
  // slot. A negative n, from a bad format, leaves the string empty.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

}  // namespace pagex
