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
#include "text/program_run_win.h"
#include "text/temp_files.h"

namespace pagex::testing {
namespace {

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

ProgramRun RunPagexgen(const std::vector<std::wstring>& args, const TempFolder& dir) {
  return RunProgram(PAGEXGEN_EXE, args, dir);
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
