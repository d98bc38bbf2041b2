// The operating system's side of file access: open, create, read, write and
// close, each failure raised as IoError with the OS error code. Paths are
// CP932 text; each platform converts them to its own form (osfile_posix.cpp,
// osfile_win.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/errors.h"

namespace pagex {

// What makes a file the same file whatever its name: device and file index.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

// Each failure raised names the file's path as opened and the operation.
class OsFile {
 public:
  OsFile() = default;
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  ~OsFile();  // closes a file still open, quietly: the way out of a failure

  // Opens an existing file for reading; others may read it but not write it.
  static OsFile OpenRead(const std::string& path);
  // Creates a file for writing, emptying an existing one. With `notThis`, a
  // file that is that file (whatever name it goes by) is neither emptied nor
  // written: OutputIsInput is raised. The test is made on the opened file,
  // before it is emptied, so no other name, link or race gets past it.
  static OsFile Create(const std::string& path, const FileId* notThis = nullptr);
  // The process's standard input, for reading, as a file of its own: closing
  // it leaves the standard input open. Its failures name kStandardInputName.
  static OsFile StandardInput();

  bool IsOpen() const { return handle_ != kNone; }
  // Reads up to n bytes; 0 only at the end of the file.
  std::size_t Read(void* buf, std::size_t n);
  // Writes all n bytes.
  void Write(const void* buf, std::size_t n);
  // Moves back to the start of the file.
  void Rewind();
  // FileId{} for a file that has none: a pipe or a device on Windows (a
  // path never names one of those as a file of a run).
  FileId Id() const;
  // Closes the file, raising a failure of the close itself.
  void Close();

 private:
  static constexpr std::intptr_t kNone = -1;
  OsFile(std::intptr_t handle, const std::string& path, bool writing)
      : handle_(handle), path_(path), writing_(writing) {}
  [[noreturn]] void Fail(int code, IoOperation operation) const { throw IoError(code, path_, operation); }
  std::intptr_t handle_ = kNone;
  std::string path_;      // as opened, for the errors that name it
  bool writing_ = false;  // made by Create
};

// How failures of the standard input name it.
inline constexpr char kStandardInputName[] = "standard input";

// The identity of the file or folder that path names; false when it names none.
bool PathId(const std::string& path, FileId& id);

// Calls f with the name of each entry of the folder (CP932 text; names with
// no CP932 form are left out). False when the folder cannot be listed.
bool ListFolder(const std::string& folder, const std::function<void(const std::string&)>& f);

// Whether path names an existing folder.
bool IsFolder(const std::string& path);

// A lock that one process at a time holds on a folder, released when the
// object goes or the process ends (no file is left behind).
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Takes the folder's lock; false when another holder has it. A folder that
  // cannot be opened raises IoError.
  bool TryLock(const std::string& folder);
  bool IsLocked() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// Folder separator of the platform: a backslash on Windows, a slash elsewhere.
extern const char kPathSeparator;

// folder, the separator and name, taken as they are (a folder that ends with
// a separator gives a doubled one, and the path is used as formed).
inline std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += kPathSeparator;
  path += name;
  return path;
}

}  // namespace pagex
