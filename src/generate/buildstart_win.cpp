#include <windows.h>

#include <utility>

#include "generate/buildstart.h"
#include "text/encoding.h"
#include "text/errors.h"

namespace pagex {

namespace {

// Starts the batch; its process handle in `process`.
bool Launch(const std::string& batch, const std::string& folder, std::string& why, int* code, HANDLE& process) {
  STARTUPINFOW startup;
  ::GetStartupInfoW(&startup);
  std::wstring app = Cp932ToWide(batch);
  // cmd runs the command line, not the application name, and expands every
  // %NAME% in it: the batch file is named from the working folder, quoted.
  const std::size_t slash = app.find_last_of(L"\\/");
  std::wstring command = L"\".\\" + app.substr(slash == std::wstring::npos ? 0 : slash + 1) + L"\"";
  std::wstring dir = Cp932ToWide(folder);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &startup, &started)) {
    const int error = static_cast<int>(::GetLastError());
    why = IoError(error).what();
    if (code) *code = error;
    return false;
  }
  ::CloseHandle(started.hThread);
  process = started.hProcess;
  return true;
}

}  // namespace

bool StartBatch(const std::string& batch, const std::string& folder, std::string& why, int* code) {
  HANDLE process;
  if (!Launch(batch, folder, why, code, process)) return false;
  // Nothing waits for the build: its handle is released at once.
  ::CloseHandle(process);
  return true;
}

void BuildProcess::Close() noexcept {
  if (process_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(process_, -1)));
}

bool BuildProcess::Start(const std::string& batch, const std::string& folder, std::string& why, int* code) {
  HANDLE process;
  if (!Launch(batch, folder, why, code, process)) return false;
  Close();
  process_ = reinterpret_cast<std::intptr_t>(process);
  return true;
}

void BuildProcess::Wait() {
  if (process_ != -1) ::WaitForSingleObject(reinterpret_cast<HANDLE>(process_), INFINITE);
}

bool BatchStartable(const std::string& batch, const std::string& folder) {
  // The working folder is taken with the backslash that ends it.
  return Cp932ToWide(batch).size() < MAX_PATH && Cp932ToWide(folder).size() + 1 < MAX_PATH;
}

}  // namespace pagex
