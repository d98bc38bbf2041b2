// pagexgen.exe as a process: UTF-16 arguments become CP932 text without any
// best-fit mapping, so a path whose characters CP932 holds only as other
// characters is refused and the look-alike file beside it is left alone; its
// standard input, as INPUT -, gives what a file gives; a device without end
// is refused as a line too long.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "support/words.h"
#include "text/messages.h"
#include "generate/volumes.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "support/recode.h"
#include "text/osfile.h"
#include "support/program_run_win.h"
#include "support/temp_files.h"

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
  // Named by its operand or option, the character by its code.
  EXPECT_EQ(r.err, "pagexgen: " + Says(msg::kNoShiftJisForm, {"INPUT", dir.path() + "\\a?b.txt", "U+301C"}) + "\n");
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
  EXPECT_NE(r.err.find(Says(msg::kNoShiftJisForm, {"--viewer-dir", dir.path() + "\\v?", "U+2212"})),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(WideExists(fullwidth + L"\\TextDat.c1"));
  EXPECT_FALSE(WideExists(minus + L"\\TextDat.c1"));
}

// The names and bytes of the files in a folder (CP932 paths).
std::vector<std::pair<std::string, std::string>> FolderBytes(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  ListFolder(folder, [&](const std::string& name) {
    if (name != "." && name != "..") files.emplace_back(name, ReadFileBytes(JoinPath(folder, name)));
  });
  std::sort(files.begin(), files.end());
  return files;
}

// A text given as standard input (INPUT -) through a pipe gives the volumes
// of its file, as it stands and converted, in plan and generate.
TEST(CliProcessWin, StandardInputGivesWhatTheFileGives) {
  std::string cp932;
  for (int i = 0; i < 4; ++i) cp932 += ReadFileBytes(SAMPLE_TEXT);
  const std::string utf8 = LfLineEnds(Cp932AsUtf8(cp932));
  struct Reading {
    const char* what;
    const std::string& text;
    std::vector<std::wstring> options;
  };
  const Reading readings[] = {{"as it stands", cp932, {}}, {"auto", utf8, {L"--encoding=auto"}}};
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.what);
    TempFolder dir;
    WriteFileBytes(dir.File("in.txt"), r.text);
    const std::wstring file = Cp932ToWide(dir.File("in.txt"));
    std::vector<std::string> viewers;
    std::vector<std::string> plans;
    for (const std::wstring& input : {file, std::wstring(L"-")}) {
      const std::string* feed = input == L"-" ? &r.text : nullptr;
      std::vector<std::wstring> plan = {L"plan", input};
      plan.insert(plan.end(), r.options.begin(), r.options.end());
      const ProgramRun planned = RunProgram(PAGEXGEN_EXE, plan, dir, feed);
      EXPECT_EQ(planned.code, static_cast<DWORD>(kExitOk)) << planned.err;
      plans.push_back(planned.out);

      const std::string viewer = dir.File(input == L"-" ? "piped" : "file");
      EXPECT_TRUE(::CreateDirectoryW(Cp932ToWide(viewer).c_str(), nullptr));
      WriteFileBytes(JoinPath(viewer, "makefile.org"), "TARGET = X\r\nOBJS = Y\r\n");
      std::vector<std::wstring> generate = {L"generate", input,           L"--title", L"T", L"--name", L"N",
                                            L"--viewer-dir", Cp932ToWide(viewer), L"--no-build"};
      generate.insert(generate.end(), r.options.begin(), r.options.end());
      const ProgramRun generated = RunProgram(PAGEXGEN_EXE, generate, dir, feed);
      EXPECT_EQ(generated.code, static_cast<DWORD>(kExitOk)) << generated.err;
      viewers.push_back(viewer);
    }
    EXPECT_GT(std::count(plans[0].begin(), plans[0].end(), '\n'), 5) << plans[0];
    EXPECT_EQ(plans[1], plans[0]);
    EXPECT_TRUE(FolderBytes(viewers[1]) == FolderBytes(viewers[0])) << "the files differ from those of the file";
  }
}

// A device that never ends (Z:\dev\zero, /dev/zero under Wine) is looked at for
// a while only, then refused as a line too long.
TEST(CliProcessWin, AnEndlessDeviceIsALineTooLong) {
  TempFolder dir;
  // Standard error is a file here: the message comes as CP932 bytes.
  const std::string tooLong = Says(msg::kLineTooLongAtLeast, {"1", std::to_string(TextReader::kMeasureLimit),
                                                               std::to_string(kMaxLineLength)});
  for (const wchar_t* encoding : {L"--encoding=cp932", L"--encoding=auto"}) {
    const ProgramRun r = RunProgram(PAGEXGEN_EXE, {L"plan", L"Z:\\dev\\zero", encoding}, dir);
    EXPECT_EQ(r.code, static_cast<DWORD>(kExitFailure)) << r.err;
    EXPECT_NE(r.err.find(tooLong), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace pagex::testing
