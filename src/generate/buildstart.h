// Starting the build batch file as a process of its own, without waiting for
// it: through CreateProcess on Windows, through Wine's cmd elsewhere.
#pragma once

#include <string>

namespace pagex {

// Starts `batch` (a path) with `folder` as its working folder. False, with
// the reason in `why` and, where there is one, the system's error code in
// `code` (else 0), when it could not be started. The batch is named to the
// command interpreter by its file name alone, from the working folder, so
// that nothing in the folder's path (a %NAME%, say) is read as the
// interpreter's own syntax.
bool StartBatch(const std::string& batch, const std::string& folder, std::string& why, int* code = nullptr);

// Whether StartBatch can start `batch` in `folder` as far as their length
// goes: the system takes a working folder and a program path shorter than
// MAX_PATH (260) characters only, where the files themselves can be written
// all the same. Elsewhere the folder counts as Wine's cmd reads it (on its
// drive Z:).
bool BatchStartable(const std::string& batch, const std::string& folder);

}  // namespace pagex
