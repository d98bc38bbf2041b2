// Running a Windows program from a test: its arguments quoted for the C
// runtime's parser, standard output and standard error to files, standard
// input from a pipe that a thread fills, when given.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "text/encoding.h"
#include "support/temp_files.h"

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

// Runs `exe` (a CP932 path) with the arguments and waits for it, a minute at
// most (then it is ended); its standard output and error go to files in
// `dir`, and `input`, when given, comes through a pipe as its standard input.
inline ProgramRun RunProgram(const std::string& exe, const std::vector<std::wstring>& args,
                             const TempFolder& dir, const std::string* input = nullptr) {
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
  HANDLE inRead = nullptr, inWrite = nullptr;
  if (input) {
    EXPECT_TRUE(::CreatePipe(&inRead, &inWrite, &inherit, 0));
    ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  if (::CreateProcessW(wideExe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    if (inRead) ::CloseHandle(inRead);
    // Fed from a thread: the program reads while it is written; a program
    // that has gone ends the feed.
    std::thread feed([&] {
      if (!inWrite) return;
      for (std::size_t i = 0; i < input->size();) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(input->size() - i, 4096));
        if (!::WriteFile(inWrite, input->data() + i, want, &put, nullptr) || put == 0) break;
        i += put;
      }
      ::CloseHandle(inWrite);
    });
    const DWORD waited = ::WaitForSingleObject(pi.hProcess, 60000);
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << exe << " still runs after a minute";
    if (waited != WAIT_OBJECT_0) {
      ::TerminateProcess(pi.hProcess, ~0u);
      ::WaitForSingleObject(pi.hProcess, INFINITE);
    }
    ::GetExitCodeProcess(pi.hProcess, &run.code);
    feed.join();
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  } else {
    ADD_FAILURE() << "cannot start " << exe << ": error " << ::GetLastError();
    if (inRead) ::CloseHandle(inRead);
    if (inWrite) ::CloseHandle(inWrite);
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  return run;
}

}  // namespace pagex::testing
