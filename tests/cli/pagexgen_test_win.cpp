// pagexgen.exe as a process, with the window program's settings file
// PagexG.ini beside it: folders left out of its command line come from there.
// The program is copied into a folder with a Japanese name, 表示, so that the
// settings file's path holds a trail byte 0x5C.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "settings/settingsfile.h"
#include "text/encoding.h"
#include "text/osfile.h"
#include "support/words.h"
#include "text/messages.h"
#include "support/program_run_win.h"
#include "support/scoped_env_win.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using testing::CrLfLines;
using testing::Says;
using testing::UiLanguage;
using testing::ProgramRun;
using testing::RunProgram;
using testing::ScopedEnv;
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
  EXPECT_EQ(bat[6], "copy N.adi \"OUT\\\"");

  r = RunCp932(exe, {"verify", input}, temp);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitOk)) << r.err;

  // The readings mode of a tidy, where --ruby is not given: the settings
  // file's [Reading] Ruby, in any letter case; --ruby wins over it.
  WriteFileBytes(input, "\x8C\xE1\x94\x79\x81\x73\x82\xED\x82\xAA\x82\xCD\x82\xA2\x81\x74\r\n");  // 吾輩《わがはい》
  ::WritePrivateProfileStringW(L"Reading", L"Ruby", L"Drop", Cp932ToWide(ini).c_str());
  r = RunCp932(exe, {"text", input, "--aozora"}, temp);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitOk)) << r.err;
  EXPECT_EQ(r.out, "\x8C\xE1\x94\x79\r\n");
  r = RunCp932(exe, {"text", input, "--aozora", "--ruby=keep"}, temp);
  EXPECT_EQ(r.out, "\x8C\xE1\x94\x79\x81\x69\x82\xED\x82\xAA\x82\xCD\x82\xA2\x81\x6A\r\n");  // 吾輩（わがはい）
  WriteFileBytes(input, "text\r\n");

  // Without a viewer folder anywhere, the message names the settings file.
  WriteFolderSettings(ini, {"LSIC", "", "SAVE"});
  r = RunCp932(exe, {"generate", input, "--title", "T", "--name", "N", "--no-build"}, temp);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitUsage));
  EXPECT_NE(r.err.find(Says(msg::kMissingViewerDir, {"generate", "PagexSrcFolder", "System", ini}) + "\n"),
            std::string::npos)
      << r.err;
}

// --- generate --wait ------------------------------------------------------------

// Three folders with blanks and Japanese names (表 and ソ end in byte 0x5C), the
// stand-in make in the LSI-C bin folder, the template in the viewer folder,
// and a text of three volumes.
struct BuildPlace {
  TempFolder temp;
  std::string lsic = temp.File("LSI-C \x95\x5C bin");
  std::string viewer = temp.File("\x83r\x83\x85\x81[\x83\x41 \x83\x5C\x81[\x83X");
  std::string save = temp.File("\x95\xDB\x91\xB6 \x90\xE6");
  std::string input = temp.File("in.txt");

  BuildPlace() {
    for (const std::string* f : {&lsic, &viewer, &save}) {
      EXPECT_TRUE(::CreateDirectoryW(Cp932ToWide(*f).c_str(), nullptr)) << *f;
    }
    EXPECT_TRUE(::CopyFileW(std::filesystem::path(Cp932ToWide(STANDIN_MAKE_EXE)).make_preferred().c_str(),
                            (Cp932ToWide(lsic) + L"\\make.exe").c_str(), FALSE));
    WriteFileBytes(JoinPath(viewer, "makefile.org"), "TARGET = X\r\nOBJS = Y\r\n\ttools\\mkuadin $(TARGET)\r\n");
    WriteFileBytes(input, std::string(20000, 'a') + "\r\n" + std::string(20000, 'b') + "\r\n" +
                              std::string(20000, 'c') + "\r\n");
  }
  // pagexgen generate into these folders, its output files in `out`.
  ProgramRun Generate(const std::string& name, const std::vector<std::string>& more, const TempFolder& out) const {
    std::vector<std::string> args{"generate", input, "--title", "T", "--name", name, "--viewer-dir", viewer,
                                  "--lsic-bin", lsic, "--save-dir", save};
    args.insert(args.end(), more.begin(), more.end());
    return RunCp932(PAGEXGEN_EXE, args, out);
  }
};

// The lines of standard output that say what arrived: the batch's own
// commands, echoed by cmd, share the output.
std::vector<std::string> ArrivalLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("arrived  ", 0) == 0 || line.rfind("missing  ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// With --wait, pagexgen waits for the build and prints a line per volume:
// all arrived, exit 0; volume 2 failed in the tool chain, its line says
// missing and the exit status is 1.
TEST(PagexgenWait, EachVolumesAddinIsReported) {
  struct Case {
    const wchar_t* failVolume;  // of the stand-in make; null: none
    DWORD code;
    std::vector<std::string> lines;
    const char* arrived;
  } cases[] = {
      {nullptr, kExitOk, {"arrived  NAME1.adi", "arrived  NAME2.adi", "arrived  NAME3.adi"}, "3"},
      {L"2", kExitFailure, {"arrived  NAME1.adi", "missing  NAME2.adi", "arrived  NAME3.adi"}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failVolume ? "volume 2 fails" : "all build");
    ScopedEnv fail(L"STANDIN_FAIL_VOLUME", c.failVolume);
    BuildPlace place;
    const ProgramRun r = place.Generate("NAME", {"--wait"}, place.temp);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(ArrivalLines(r.out), c.lines) << r.out;
    EXPECT_NE(r.err.find("pagexgen: " + Says(msg::kBuildEnded, {c.arrived, Count(3, msg::kAddinWord, UiLanguage()),
                                                                 place.save})),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find(Says(msg::kMissingAddins, {" NAME2.adi"})) != std::string::npos, c.failVolume != nullptr)
        << r.err;
    // Nothing holds the folder once pagexgen has ended.
    EXPECT_FALSE(FolderLock::HeldForBuild(place.viewer));
  }
}

// While a build that pagexgen --wait started runs, the viewer folder is held:
// a second pagexgen into it is refused with the message that names the
// folder and leaves the run's files as they were; the first build's add-ins
// all arrive.
TEST(PagexgenWait, AWaitedBuildHoldsItsFolder) {
  ScopedEnv slow(L"STANDIN_DELAY_MS", L"1500");
  BuildPlace place;
  ProgramRun first;
  std::thread waiting([&] { first = place.Generate("AAA", {"--wait"}, place.temp); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!FolderLock::HeldForBuild(place.viewer) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(FolderLock::HeldForBuild(place.viewer)) << "the build did not start";
  const std::string batch = ReadFileBytes(JoinPath(place.viewer, "AdiGen.bat"));
  const std::string make2 = ReadFileBytes(JoinPath(place.viewer, "make2"));
  TempFolder out;
  const ProgramRun second = place.Generate("BBB", {}, out);
  waiting.join();
  EXPECT_EQ(second.code, static_cast<DWORD>(kExitFailure));
  EXPECT_NE(second.err.find(Says(msg::kBuildRunning, {place.viewer})), std::string::npos) << second.err;
  EXPECT_EQ(ReadFileBytes(JoinPath(place.viewer, "AdiGen.bat")), batch);
  EXPECT_EQ(ReadFileBytes(JoinPath(place.viewer, "make2")), make2);
  EXPECT_EQ(first.code, static_cast<DWORD>(kExitOk)) << first.err;
  EXPECT_EQ(ArrivalLines(first.out),
            (std::vector<std::string>{"arrived  AAA1.adi", "arrived  AAA2.adi", "arrived  AAA3.adi"}));
}

TEST(PagexgenWait, WaitAndNoBuildAreOneOrTheOther) {
  BuildPlace place;
  const ProgramRun r = place.Generate("NAME", {"--wait", "--no-build"}, place.temp);
  EXPECT_EQ(r.code, static_cast<DWORD>(kExitUsage));
  EXPECT_NE(r.err.find(Says(msg::kWaitAndNoBuild)), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Cp932ToWide(JoinPath(place.viewer, "AdiGen.bat"))));
}

}  // namespace
}  // namespace pagex
