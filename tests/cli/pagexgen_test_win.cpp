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
#include "support/program_run_win.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using testing::CrLfLines;
using testing::ProgramRun;
using testing::RunProgram;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Runs the program with the arguments (CP932 text).
ProgramRun RunCp932(const std::string& exe, const std::vector<std::string>& args, const TempFolder& dir) {
  std::vector<std::wstring> wide;
  for (const std::string& a : args) wide.push_back(Cp932ToWide(a));
  return RunProgram(exe, wide, dir);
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
  ProgramRun r = RunCp932(exe, {"generate", input, "--title", "T", "--name", "N", "--save-dir", "OUT", "--no-build"}, temp);
  ASSERT_EQ(r.code, static_cast<DWORD>(kExitOk)) << r.err;
  std::vector<std::string> bat = CrLfLines(ReadFileBytes(JoinPath(viewer, "AdiGen.bat")));
  ASSERT_EQ(bat.size(), 8u);
  EXPECT_EQ(bat[0], "path LSIC");
  EXPECT_EQ(bat[6], "copy N.adi OUT");

  r = RunCp932(exe, {"verify", input}, temp);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitOk)) << r.err;

  // Without a viewer folder anywhere, the message names the settings file.
  WriteFolderSettings(ini, {"LSIC", "", "SAVE"});
  r = RunCp932(exe, {"generate", input, "--title", "T", "--name", "N", "--no-build"}, temp);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitUsage));
  EXPECT_NE(r.err.find("generate: missing --viewer-dir: give it, or set the viewer source folder as "
                       "PagexSrcFolder in section System of " +
                       ini + "\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace pagex
