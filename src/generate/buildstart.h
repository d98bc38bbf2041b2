// Starting the build batch file as a process of its own, without waiting for
// it: through CreateProcess on Windows, through Wine's cmd elsewhere.
#pragma once

#include <string>

namespace pagex {

// Starts `batch` (a path) with `folder` as its working folder. False, with
// the reason in `why` and, where there is one, the system's error code in
// `code` (else 0), when it could not be started.
bool StartBatch(const std::string& batch, const std::string& folder, std::string& why, int* code = nullptr);

}  // namespace pagex
