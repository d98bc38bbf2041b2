// pagexgen.exe as a process: UTF-16 arguments become CP932 text without any
// best-fit mapping, so a path whose characters CP932 holds only as other
// characters is refused and the look-alike file beside it is left alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "text/encoding.h"
#include "text/osfile.h"
#include "text/temp_files.h"

namespace pagex::testing {
namespace {

// A command-line argument quoted for the C runtime's parser: backslashes are
// doubled only before a quote, which gets one of its own.
std::wstring Quoted(const std::wstring& arg) {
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

HANDLE CreateFor(const std::wstring& path, SECURITY_ATTRIBUTES* inherit) {
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

void WriteWideNamed(const std::wstring& path, std::string_view bytes) {
  HANDLE h = CreateFor(path, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  EXPECT_TRUE(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  ::CloseHandle(h);
}

bool WideExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct ProgramRun {
  DWORD code = ~0u;
  std::string out, err;  // bytes: neither is a console
};

// Runs pagexgen.exe with the arguments, its standard output and error to files.
ProgramRun RunPagexgen(const std::vector<std::wstring>& args, const TempFolder& dir) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::string outPath = dir.File("stdout.txt"), errPath = dir.File("stderr.txt");
  ProgramRun run;
  HANDLE out = CreateFor(Cp932ToWide(outPath), &inherit), err = CreateFor(Cp932ToWide(errPath), &inherit);
  EXPECT_NE(out, INVALID_HANDLE_VALUE);
  EXPECT_NE(err, INVALID_HANDLE_VALUE);
  const std::wstring exe = Cp932ToWide(PAGEXGEN_EXE);
  std::wstring line = Quoted(exe);
  for (const std::wstring& a : args) line += L" " + Quoted(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  if (::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(pi.hProcess, &run.code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  } else {
    ADD_FAILURE() << "cannot start " << PAGEXGEN_EXE << ": error " << ::GetLastError();
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  return run;
}

TEST(CliProcessWin, PathsWithoutAnExactCp932FormAreRefused) {
  TempFolder dir;
  const std::wstring folder = Cp932ToWide(dir.path());
  // WAVE DASH, and FULLWIDTH TILDE, the character of its best-fit form 0x8160.
  const std::wstring wave = folder + L"\\a\u301Cb.txt", tilde = folder + L"\\a\uFF5Eb.txt";
  WriteWideNamed(wave, "wave dash\r\n");
  WriteWideNamed(tilde, "fullwidth tilde\r\n");
  ProgramRun r = RunPagexgen({L"plan", wave}, dir);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitUsage));
  EXPECT_EQ(r.err, "pagexgen: argument 2 \"" + dir.path() +
                       "\\a?b.txt\" holds a character that has no Shift-JIS (code page 932) form\n");
  EXPECT_EQ(r.out, "");

  // MINUS SIGN, and the folder FULLWIDTH HYPHEN-MINUS beside it.
  const std::wstring minus = folder + L"\\v\u2212", fullwidth = folder + L"\\v\uFF0D";
  ASSERT_TRUE(::CreateDirectoryW(minus.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(fullwidth.c_str(), nullptr));
  WriteWideNamed(fullwidth + L"\\makefile.org", "TARGET = X\r\nOBJS = Y\r\n");
  WriteFileBytes(dir.File("in.txt"), "text\r\n");
  r = RunPagexgen({L"generate", Cp932ToWide(dir.File("in.txt")), L"--title", L"T", L"--name", L"N", L"--viewer-dir",
                   minus, L"--no-build"},
                  dir);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitUsage));
  EXPECT_NE(r.err.find("argument 8 \"" + dir.path() + "\\v?\" holds a character that has no Shift-JIS"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(WideExists(fullwidth + L"\\TextDat.c1"));
  EXPECT_FALSE(WideExists(minus + L"\\TextDat.c1"));
}

}  // namespace
}  // namespace pagex::testing
