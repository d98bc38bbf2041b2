// An environment variable of the test process set while the object lives, so
// that the programs it starts (and theirs) see it; the old value comes back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace pagex::testing {

class ScopedEnv {
 public:
  ScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t old[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableW(name, old, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) old_ = std::wstring(old, n);
    ::SetEnvironmentVariableW(name, value);
  }
  ~ScopedEnv() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

}  // namespace pagex::testing
