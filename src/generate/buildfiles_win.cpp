// Folders in the batch file on Windows: cmd reads them as they are written.
#include "generate/buildfiles.h"

namespace pagex {

bool FolderFromCurrent(std::string_view) { return false; }
bool InterpreterOnlyFolder(std::string_view) { return false; }

bool InterpreterFolder(std::string_view folder, std::string& out) {
  out.assign(folder);
  return true;
}

}  // namespace pagex
