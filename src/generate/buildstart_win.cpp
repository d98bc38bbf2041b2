#include <windows.h>

#include "generate/buildstart.h"
#include "text/encoding.h"
#include "text/errors.h"

namespace pagex {

bool StartBatch(const std::string& batch, const std::string& folder, std::string& why, int* code) {
  STARTUPINFOW startup;
  ::GetStartupInfoW(&startup);
  std::wstring app = Cp932ToWide(batch);
  // Quoted, so that a path with blanks stays one command name for cmd.
  std::wstring command = L"\"" + app + L"\"";
  std::wstring dir = Cp932ToWide(folder);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &startup, &process)) {
    const int error = static_cast<int>(::GetLastError());
    why = IoError(error).what();
    if (code) *code = error;
    return false;
  }
  // Nothing waits for the build: its handles are released at once.
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

}  // namespace pagex
