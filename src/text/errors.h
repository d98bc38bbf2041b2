// The system's errors. Every message is CP932 text.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "text/message.h"

namespace pagex {

// What was being done with a file when an operation on it failed.
enum class IoOperation { kUnknown, kOpenRead, kCreate, kRead, kWrite, kClose, kOpenFolder, kStart, kRemove };

// A failed file operation (open, create, read, write, close), carrying the
// OS error code and the platform's text for it: "ﾌｧｲﾙが見つかりません" for a
// missing file, "I/O ｴﾗｰ (%d)" for any other code. Where the file is known it
// also carries its path and the operation, for messages that name them (the
// console's); what() is the platform's text either way.
class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);
  IoError(int code, std::string path, IoOperation operation);
  int code() const { return code_; }
  const std::string& path() const { return path_; }  // empty when not known
  IoOperation operation() const { return operation_; }
  // The system's readable text for the code where the platform's text is its
  // number alone ("I/O ｴﾗｰ (%d)"); empty otherwise, or where the system has
  // none.
  std::string Readable() const;
  // A line that says what the file is, for a file the user must provide
  // (makefile.org); null when there is none.
  const Message* note() const { return note_.get(); }
  IoError& WithNote(Message note);

 private:
  int code_;
  std::string path_;
  IoOperation operation_ = IoOperation::kUnknown;
  std::shared_ptr<const Message> note_;
};

// Whether the error code is that of a file or folder that is not there.
bool IsNotFound(int code);

// The system's own readable text for an error code, in the user's language,
// without its line end; empty where the system has none (Wine lacks many; a
// POSIX build has none).
std::string SystemErrorText(int code);

// A failure that is neither an input error nor a file error, with a message
// for the user (an overlong line, an output that is the input, ...). One made
// of a Message is put into words in either language; what() is its Japanese.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit Error(const Message& message);
  // The words in `language`; what() for an error made of text alone.
  virtual std::string In(Language language) const;

 private:
  std::shared_ptr<const Message> message_;
};

// An output file of a run that is the run's input file: writing it would
// destroy the text being read.
class OutputIsInput : public Error {
 public:
  explicit OutputIsInput(const std::string& path);
};

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace pagex
