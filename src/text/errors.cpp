#include "text/errors.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace pagex {

namespace {

// The error code of a missing file: ENOENT and ERROR_FILE_NOT_FOUND are both 2.
constexpr int kFileNotFound = 2;

// "ﾌｧｲﾙが見つかりません"
constexpr char kFileNotFoundText[] =
    "\xCC\xA7\xB2\xD9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "I/O ｴﾗｰ (%d)"
constexpr char kIoErrorText[] = "I/O \xB4\xD7\xB0 (%d)";

// "出力ファイル %s は入力ファイルと同じファイルです。"
constexpr char kOutputIsInputText[] =
    "\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B %s \x82\xCD\x93\xFC\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xB7\x81" "B";

std::string IoErrorText(int code) {
  return code == kFileNotFound ? std::string(kFileNotFoundText) : Format(kIoErrorText, code);
}

}  // namespace

IoError::IoError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

IoError::IoError(int code, std::string path, IoOperation operation)
    : std::runtime_error(IoErrorText(code)), code_(code), path_(std::move(path)), operation_(operation) {}

std::string IoError::Readable() const { return code_ != kFileNotFound ? SystemErrorText(code_) : std::string(); }

OutputIsInput::OutputIsInput(const std::string& path)
    : Error(Format(kOutputIsInputText, path.c_str())) {}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

}  // namespace pagex
