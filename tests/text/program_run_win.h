// Running a Windows program from a test: its arguments quoted for the C
// runtime's parser, standard output and standard error to files.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"
#include "text/temp_files.h"

namespace pagex::testing {

// An argument quoted for the C runtime's parser: backslashes are doubled only
// before a quote, which gets one of its own.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

struct ProgramRun {
  DWORD code = ~0u;
  std::string out, err;  // bytes: neither is a console
};

// Runs `exe` (a CP932 path) with the arguments and waits for it; its standard
// output and error go to files in `dir`.
inline ProgramRun RunProgram(const std::string& exe, const std::vector<std::wstring>& args,
                             const TempFolder& dir) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::string outPath = dir.File("stdout.txt"), errPath = dir.File("stderr.txt");
  auto create = [&](const std::string& path) {
    return ::CreateFileW(Cp932ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  ProgramRun run;
  HANDLE out = create(outPath), err = create(errPath);
  EXPECT_NE(out, INVALID_HANDLE_VALUE);
  EXPECT_NE(err, INVALID_HANDLE_VALUE);
  const std::wstring wideExe = Cp932ToWide(exe);
  std::wstring line = QuotedArgument(wideExe);
  for (const std::wstring& a : args) line += L" " + QuotedArgument(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  if (::CreateProcessW(wideExe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    ::GetExitCodeProcess(pi.hProcess, &run.code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  } else {
    ADD_FAILURE() << "cannot start " << exe << ": error " << ::GetLastError();
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  return run;
}

}  // namespace pagex::testing
