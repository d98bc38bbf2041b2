// Folders in the batch file where Wine's cmd runs it: a folder in POSIX form
// becomes the path that cmd reads for it, on Wine's drive Z: (the root of the
// file system in every Wine prefix).
#include <errno.h>
#include <unistd.h>

#include <string>

#include "generate/buildfiles.h"
#include "text/cp932.h"
#include "text/encoding.h"

namespace pagex {

namespace {

// A folder written for Windows: a drive letter, or a backslash that is no
// trail byte, and no slash in front.
bool IsWindowsForm(std::string_view folder) {
  if (!folder.empty() && folder[0] == '/') return false;
  if (folder.size() >= 2 && folder[1] == ':') return true;
  for (std::size_t i = 0; i < folder.size(); i += CharLength(folder, i))
    if (folder[i] == '\\' && CharLength(folder, i) == 1) return true;
  return false;
}

// The current folder as CP932 text; false when it has no such form.
bool CurrentFolder(std::string& out) {
  std::string buf(256, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return Utf8ToCp932(buf, out);
}

}  // namespace

bool InterpreterOnlyFolder(std::string_view folder) { return IsWindowsForm(folder); }

bool FolderFromCurrent(std::string_view folder) { return !folder.empty() && !IsWindowsForm(folder); }

bool InterpreterFolder(std::string_view folder, std::string& out) {
  if (folder.empty() || IsWindowsForm(folder)) {
    out.assign(folder);
    return true;
  }
  std::string path;
  if (folder[0] != '/') {
    if (!CurrentFolder(path)) return false;
    path += '/';
  }
  path += folder;
  // Z: and each part of the path after a backslash; empty parts and "." go.
  // A slash is never a trail byte, so the parts are cut byte by byte.
  out = "Z:";
  std::size_t parts = 0;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (!part.empty() && part != ".") {
      out += '\\';
      out += part;
      ++parts;
    }
    start = end + 1;
  }
  if (parts == 0) out += '\\';
  return true;
}

}  // namespace pagex
