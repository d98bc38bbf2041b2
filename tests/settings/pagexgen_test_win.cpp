// pagexgen.exe as a process, with the window program's settings file
// PagexG.ini beside it: folders left out of its command line come from there.
// The program is copied into a folder with a Japanese name, 表示, so that the
// settings file's path holds a trail byte 0x5C.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "settings/settingsfile.h"
#include "text/encoding.h"
#include "text/osfile.h"
#include "text/temp_files.h"

namespace pagex {
namespace {

using testing::CrLfLines;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// A command-line argument quoted for the C runtime's parser.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
    } else {
      out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
      slashes = 0;
    }
    out += c;
  }
  out.append(slashes, L'\\');
  return out + L"\"";
}

struct ProgramRun {
  DWORD code;
  std::string err;  // CP932 bytes: standard error is a file, no console
};

// Runs the program with the arguments (CP932 text), standard error to a file.
ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& errPath) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ProgramRun run{~0u, ""};
  {
    Handle err(::CreateFileW(Cp932ToWide(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_NE(err.get(), INVALID_HANDLE_VALUE);
    std::wstring line = Quoted(Cp932ToWide(exe));
    for (const std::string& a : args) line += L" " + Quoted(Cp932ToWide(a));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdError = err.get();
    si.hStdOutput = err.get();
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(Cp932ToWide(exe).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &si, &pi)) {
      ADD_FAILURE() << "cannot start " << exe << ": error " << ::GetLastError();
      return run;
    }
    Handle process(pi.hProcess), thread(pi.hThread);
    EXPECT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(process.get(), &run.code);
  }
  run.err = ReadFileBytes(errPath);
  return run;
}

TEST(PagexgenSettings, FoldersLeftOutComeFromPagexGIniBesideTheProgram) {
  TempFolder temp;
  const std::string bin = temp.File("\x95\x5C\x8E\xA6");  // 表示
  ASSERT_TRUE(::CreateDirectoryW(Cp932ToWide(bin).c_str(), nullptr));
  const std::string exe = JoinPath(bin, "pagexgen.exe");
  ASSERT_TRUE(::CopyFileW(Cp932ToWide(PAGEXGEN_EXE).c_str(), Cp932ToWide(exe).c_str(), TRUE))
      << PAGEXGEN_EXE << ": error " << ::GetLastError();
  const std::string viewer = temp.File("viewer");
  ASSERT_TRUE(std::filesystem::create_directory(viewer));
  ASSERT_TRUE(std::filesystem::create_directory(JoinPath(viewer, "OUT")));  // found from the viewer folder
  WriteFileBytes(JoinPath(viewer, "makefile.org"), "TARGET = X\r\nOBJS = Y\r\n");
  const std::string input = temp.File("in.txt");
  WriteFileBytes(input, "text\r\n");
  const std::string ini = JoinPath(bin, "PagexG.ini");
  WriteFolderSettings(ini, {"LSIC", viewer, "SAVE"});

  // --save-dir given wins over the settings; the other two come from them.
  ProgramRun r = RunProgram(exe, {"generate", input, "--title", "T", "--name", "N", "--save-dir", "OUT", "--no-build"},
                     temp.File("err.txt"));
  ASSERT_EQ(r.code, static_cast<DWORD>(kExitOk)) << r.err;
  std::vector<std::string> bat = CrLfLines(ReadFileBytes(JoinPath(viewer, "AdiGen.bat")));
  ASSERT_EQ(bat.size(), 8u);
  EXPECT_EQ(bat[0], "path LSIC");
  EXPECT_EQ(bat[6], "copy N.adi OUT");

  r = RunProgram(exe, {"verify", input}, temp.File("err.txt"));
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitOk)) << r.err;

  // Without a viewer folder anywhere, the message names the settings file.
  WriteFolderSettings(ini, {"LSIC", "", "SAVE"});
  r = RunProgram(exe, {"generate", input, "--title", "T", "--name", "N", "--no-build"}, temp.File("err.txt"));
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitUsage));
  EXPECT_NE(r.err.find("generate: missing --viewer-dir: give it, or set the viewer source folder as "
                       "PagexSrcFolder in section System of " +
                       ini + "\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace pagex
