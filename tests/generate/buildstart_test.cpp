// Starting the build batch file for real: on Windows (and under Wine) through
// CreateProcess and the system's cmd, natively through Wine's cmd. The batch
// files the build files write run there with a stand-in for LSI-C's make, so
// that add-ins arrive in the save folder: names and folders with trail bytes
// | and ^, folders in POSIX form, and a cmd that reads another code page.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "generate/build.h"
#include "generate/buildfiles.h"
#include "generate/buildstart.h"
#include "support/words.h"
#include "text/messages.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/osfile.h"
#include "support/temp_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pagex {
namespace {

using pagex::testing::En;
using pagex::testing::Ja;

using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

#define PO "\x83\x7C"  // "ポ": trail byte '|'
#define TA "\x83\x5E"  // "タ": trail byte '^'

// A CP932 path as this platform's file functions take it.
std::filesystem::path Native(const std::string& cp932) {
#ifdef _WIN32
  return std::filesystem::path(Cp932ToWide(cp932));
#else
  std::string utf8;
  EXPECT_TRUE(Cp932ToUtf8(cp932, utf8)) << cp932;
  return std::filesystem::path(utf8);
#endif
}

std::string ReadNative(const std::string& cp932) {
  std::ifstream in(Native(cp932), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits up to a minute for `done` to hold; false when it never did.
template <class F>
bool WaitFor(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The folders in the viewer folder: none but those a test makes, since an
// argument that cmd splits at a trail byte | runs md.
std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Native(folder)))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  return names;
}

// A stand-in for LSI-C's make, as C for Windows: makes the add-in that the
// make file's TARGET line names, a copy of the volume's text data file; with
// STANDIN_FAIL_VOLUME set, fails on that volume (the one whose response file
// the make file names) as a compile error would; with STANDIN_DELAY_MS set,
// takes that long first.
constexpr char kStandInMake[] = R"(
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
int main(void) {
  char line[1024], name[1024] = "";
  const char *at, *fail = getenv("STANDIN_FAIL_VOLUME"), *delay = getenv("STANDIN_DELAY_MS");
  int volume = 0;
  wchar_t wide[1100];
  FILE *f;
  if (delay) Sleep((DWORD)atoi(delay));
  f = fopen("makefile", "rb");
  if (!f) return 2;
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, "TARGET\t= ", 9) == 0) {
      strcpy(name, line + 9);
      name[strcspn(name, "\r\n")] = 0;
    }
    if ((at = strstr(line, " < response.")) != NULL) volume = atoi(at + 12);
  }
  fclose(f);
  if (fail && volume == atoi(fail)) {
    printf("TextDat.c(1): error: the stand-in fails on volume %d\n", volume);
    return 1;
  }
  if (!*name || !MultiByteToWideChar(932, 0, name, -1, wide, 1090)) return 3;
  wcscat(wide, L".adi");
  return CopyFileW(L"TextDat.c", wide, FALSE) ? 0 : 4;
}
)";

// A viewer folder with the build files of two volumes of the add-in file name
// `name`: each text data file says which volume it is.
void WriteTwoVolumes(const Folders& folders, const std::string& name) {
  WriteFileBytes(JoinPath(folders.pagexSrc, "makefile.org"),
                 "TARGET = X\r\nOBJS = Y\r\n\ttools\\mkuadin $(TARGET)\r\n");
  for (int n = 1; n <= 2; ++n) {
    WriteFileBytes(JoinPath(folders.pagexSrc, "TextDat.c" + std::to_string(n)), "volume " + std::to_string(n));
    WriteVolumeMakeFile(folders.pagexSrc, n, VolumeAddinName(name, n, 2));
    WriteResponseFile(folders.pagexSrc, n, "T", VolumeAddinName(name, n, 2));
  }
}

// Both add-ins are in the save folder, each a copy of its volume's text data
// file, and gone from the viewer folder.
void ExpectAddinsSaved(const std::string& viewer, const std::string& save, const std::string& name) {
  for (int n = 1; n <= 2; ++n) {
    const std::string adi = VolumeAddinName(name, n, 2) + ".adi";
    const std::string want = ReadFileBytes(JoinPath(viewer, "TextDat.c" + std::to_string(n)));
    EXPECT_TRUE(WaitFor([&] {
      return ReadNative(JoinPath(save, adi)) == want && !std::filesystem::exists(Native(JoinPath(viewer, adi)));
    })) << adi << " did not arrive in " << save;
  }
  EXPECT_EQ(Subfolders(viewer), std::vector<std::string>{});
}

// The build holds its viewer folder until the batch itself has ended, even
// when whoever started it lets go at once (a window closed, pagexgen without
// --wait, pagexgen stopped): another run is refused, as for a build, until
// then, and free to take the folder after. `make` is a stand-in that takes
// `delayMs` and writes nothing; `bin` is its folder. Wine's cmd runs the
// batch where that is how batches run here.
void ExpectTheBatchHoldsTheFolderToItsEnd(const std::string& bin, const std::string& viewer) {
  std::string binRead;
  ASSERT_TRUE(InterpreterFolder(bin, binRead));
  WriteFileBytes(JoinPath(viewer, kBatchFileName), "path " + BatchValue(binRead) + "\r\nmake\r\necho done> done.txt\r\n");
  BuildPlan plan;
  plan.batch = JoinPath(viewer, kBatchFileName);
  plan.folder = viewer;
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched, then let go" : "started unwatched");
    std::remove(JoinPath(viewer, "done.txt").c_str());
    FolderLock lock;
    ASSERT_TRUE(lock.TryLock(viewer));
    std::string why;
    if (watched) {
      WatchedBuild build(plan, std::move(lock));
      ASSERT_TRUE(build.Start(why)) << why;
    } else {
      ASSERT_TRUE(StartBuildUnwatched(plan, std::move(lock), why)) << why;
    }
    // Whoever started it has let go: the batch holds the folder alone.
    EXPECT_TRUE(FolderLock::HeldForBuild(viewer));
    FolderLock other;
    EXPECT_FALSE(other.TryLock(viewer));
    ASSERT_TRUE(WaitFor([&] { return FileExists(JoinPath(viewer, "done.txt")); })) << "the batch did not run";
    EXPECT_TRUE(WaitFor([&] { return !FolderLock::HeldForBuild(viewer) && other.TryLock(viewer); }))
        << "the folder stayed held after the batch";
  }
}

#ifdef _WIN32

// This test program doubles as make's stand-in: copied into the LSI-C folder
// as make.exe, it does what kStandInMake does and ends there.
int StandInMake() {
  if (const char* delay = std::getenv("STANDIN_DELAY_MS")) ::Sleep(static_cast<DWORD>(std::atoi(delay)));
  std::ifstream in("makefile", std::ios::binary);
  std::string line, name;
  while (std::getline(in, line))
    if (line.rfind("TARGET\t= ", 0) == 0) name = line.substr(9, line.find('\r') - 9);
  if (name.empty()) return 3;
  return ::CopyFileW(L"TextDat.c", (Cp932ToWide(name) + L".adi").c_str(), FALSE) ? 0 : 4;
}

const bool kRunAsMake = [] {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring self(path, n);
  if (self.size() >= 9 && ::_wcsicmp(self.c_str() + self.size() - 9, L"\\make.exe") == 0)
    ::ExitProcess(static_cast<UINT>(StandInMake()));
  return false;
}();

TEST(BuildStart, RunsTheBatchInItsFolderWithoutWaiting) {
  TempFolder temp;
  const std::string folder = temp.File("viewer folder");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // The batch writes into its working folder, by a name without a folder.
  WriteFileBytes(JoinPath(folder, "AdiGen.bat"), "@echo built> done.txt\r\n");

  std::string why;
  ASSERT_TRUE(StartBatch(JoinPath(folder, "AdiGen.bat"), folder, why)) << why;

  const std::string done = JoinPath(folder, "done.txt");
  // cmd may still be writing the line: wait for its line end.
  ASSERT_TRUE(WaitFor([&] { return FileExists(done) && ReadFileBytes(done).find("\r\n") != std::string::npos; }))
      << "the batch did not run in " << folder;
  EXPECT_EQ(ReadFileBytes(done), "built\r\n");
}

TEST(BuildStart, AMissingBatchIsReported) {
  TempFolder temp;
  std::string why;
  EXPECT_FALSE(StartBatch(temp.File("AdiGen.bat"), temp.path(), why));
  EXPECT_FALSE(why.empty());
}

// The batch file of an add-in file name and folders with trail bytes | and ^
// builds both volumes under the system's cmd: the quoted path line finds make,
// the quoted names and save folder take the add-ins where they belong.
TEST(BuildStart, NamesAndFoldersWithTrailBytesBuild) {
  TempFolder temp;
  const std::string name = PO "md";
  const Folders folders{temp.File(TA "bin " PO), temp.File("viewer"), temp.File(PO "md made")};
  for (const std::string* f : {&folders.lsicBin, &folders.pagexSrc, &folders.addinSave})
    ASSERT_TRUE(std::filesystem::create_directory(Native(*f)));
  wchar_t self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_TRUE(n > 0 && ::CopyFileW(self, (Native(folders.lsicBin) / L"make.exe").c_str(), FALSE));
  WriteTwoVolumes(folders, name);
  WriteBatchFile(folders, name, 2);

  std::string why;
  ASSERT_TRUE(StartBatch(JoinPath(folders.pagexSrc, kBatchFileName), folders.pagexSrc, why)) << why;
  ExpectAddinsSaved(folders.pagexSrc, folders.addinSave, name);
}

TEST(BuildStart, TheBatchHoldsTheFolderToItsEnd) {
  TempFolder temp;
  const std::string bin = temp.File("bin"), viewer = temp.File("viewer");
  for (const std::string& f : {bin, viewer}) ASSERT_TRUE(std::filesystem::create_directory(Native(f)));
  wchar_t self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_TRUE(n > 0 && ::CopyFileW(self, (Native(bin) / L"make.exe").c_str(), FALSE));
  ::SetEnvironmentVariableW(L"STANDIN_DELAY_MS", L"1500");
  ExpectTheBatchHoldsTheFolderToItsEnd(bin, viewer);
  ::SetEnvironmentVariableW(L"STANDIN_DELAY_MS", nullptr);
}

#else

TEST(BuildStart, ABatchInAMissingFolderIsReported) {
  // Natively the batch runs through Wine's cmd; where Wine is missing that is
  // the reason given, and a folder that is not there fails the start either way.
  TempFolder temp;
  std::string why;
  EXPECT_FALSE(StartBatch(temp.File("none/AdiGen.bat"), temp.File("none"), why));
  if (why.find("Wine") == std::string::npos) {
    EXPECT_EQ(why, IoError(ENOENT).what());
  }
}

// The process that runs the build cannot be made: the start fails, with the
// reason as CP932 text. Run in a child process as a user of its own, whose
// process limit lets the first fork through and stops the second.
TEST(BuildStart, AFailedForkIsReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user of its own with a process limit";
  TempFolder temp;
  const std::string why = temp.File("why.txt");
  pid_t pid = ::fork();
  if (pid == 0) {
    // Nothing else runs as this user; the child is its only process.
    const uid_t user = 54321;
    rlimit limit{2, 2};
    if (::chown(temp.path().c_str(), user, user) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0 ||
        ::setrlimit(RLIMIT_NPROC, &limit) != 0)
      ::_exit(3);
    std::string reason;
    const bool started = StartBatch(temp.File("AdiGen.bat"), temp.path(), reason);
    std::ofstream(why, std::ios::binary) << reason;
    ::_exit(started ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 3) << "could not become a user with a process limit";
  const std::string reason = ReadFileBytes(why);
  if (reason.find("Wine") != std::string::npos) GTEST_SKIP() << reason;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the start was reported as a success";
  EXPECT_EQ(reason, IoError(EAGAIN).what());
}

// Wine's loader as StartBatch finds it, and the prefix the tests run in.
std::string WineForTests() {
  if (!std::getenv("WINEPREFIX")) return {};
  for (const char* p : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

// Starts a program in `folder` with LC_ALL=C.UTF-8 and the arguments, in a
// process group of its own (as a shell starts a command), without waiting;
// its standard error and output go to the files `err` and `out`.
pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& folder, const std::string& err,
                   const std::string& out) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_RDWR);
    if (e < 0 || o < 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    if (::chdir(folder.c_str()) != 0 || ::setenv("LC_ALL", "C.UTF-8", 1) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// The exit code of a child, or -1 when it did not end by exit.
int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program as SpawnProgram does and waits for it; returns its exit
// code, its standard error in `err` and output in `output`.
int RunProgram(const std::vector<std::string>& args, const std::string& folder, std::string* err = nullptr,
               std::string* output = nullptr) {
  TempFolder out;
  const int code = ExitCodeOf(SpawnProgram(args, folder, out.File("err"), out.File("out")));
  if (err) *err = ReadFileBytes(out.File("err"));
  if (output) *output = ReadFileBytes(out.File("out"));
  return code;
}

// A CP932 message as pagexgen shows it on a UTF-8 terminal.
std::string Utf8(const std::string& cp932) {
  std::string utf8;
  EXPECT_TRUE(Cp932ToUtf8(cp932, utf8));
  return utf8;
}

// A place for pagexgen's builds: bin/make.exe the stand-in, viewer/ with the
// template, save/, and in.txt a text of two volumes. False when no mingw-w64
// compiler makes the stand-in.
bool MakeBuildPlace(const TempFolder& temp) {
  for (const char* f : {"bin", "viewer", "save"})
    if (!std::filesystem::create_directory(temp.File(f))) return false;
  WriteFileBytes(temp.File("standin.c"), kStandInMake);
  if (RunProgram({"/usr/bin/x86_64-w64-mingw32-gcc", "-O", "-o", temp.File("bin/make.exe"), "standin.c"},
                 temp.path()) != 0)
    return false;
  WriteFileBytes(temp.File("viewer/makefile.org"), "TARGET = X\r\nOBJS = Y\r\n\ttools\\mkuadin $(TARGET)\r\n");
  WriteFileBytes(temp.File("in.txt"), std::string(20000, 'a') + "\r\n" + std::string(20000, 'b') + "\r\n");
  return true;
}

// The lines of pagexgen --wait's output that say where each add-in is.
std::string ArrivalLines(const std::string& out) {
  std::string lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("arrived  ", 0) == 0 || line.rfind("missing  ", 0) == 0) lines += line + "\n";
  return lines;
}

TEST(BuildStart, TheBatchHoldsTheFolderToItsEnd) {
  if (WineForTests().empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder temp;
  if (!MakeBuildPlace(temp)) GTEST_SKIP() << "no mingw-w64 compiler for the stand-in make";
  ::setenv("STANDIN_DELAY_MS", "1500", 1);
  ExpectTheBatchHoldsTheFolderToItsEnd(temp.File("bin"), temp.File("viewer"));
  ::unsetenv("STANDIN_DELAY_MS");
}

// pagexgen lets go of a build it started without --wait at once, and of a
// --wait stopped with Ctrl+C (SIGINT to its process group, as a terminal
// sends it): either way the build runs on and holds its folder until it
// ends, so that a second pagexgen is refused meanwhile, as for a build, and
// no add-in of the first is lost or mixed with the second's files. The
// second then runs as any other.
TEST(BuildStart, PagexgenLeavesTheFolderHeldByItsBuild) {
  if (WineForTests().empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder temp;
  if (!MakeBuildPlace(temp)) GTEST_SKIP() << "no mingw-w64 compiler for the stand-in make";
  WriteFileBytes(temp.File("other.txt"), "other text\r\n");
  const std::string viewer = temp.File("viewer");
  const std::vector<std::string> first = {PAGEXGEN_EXE, "generate", "in.txt", "--title", "T", "--name", "A",
                                          "--viewer-dir", "viewer", "--lsic-bin", "bin", "--save-dir", "save"};
  const std::vector<std::string> second = {PAGEXGEN_EXE, "generate", "other.txt", "--title", "U", "--name", "B",
                                           "--viewer-dir", "viewer", "--lsic-bin", "bin", "--save-dir", "save",
                                           "--wait"};
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "--wait stopped with Ctrl+C" : "without --wait");
    for (const char* addin : {"save/A1.adi", "save/A2.adi", "save/B.adi"}) std::remove(temp.File(addin).c_str());
    ::setenv("STANDIN_DELAY_MS", "2000", 1);
    std::vector<std::string> args = first;
    if (interrupted) args.push_back("--wait");
    const pid_t pid = SpawnProgram(args, temp.path(), temp.File("err1"), temp.File("out1"));
    ::unsetenv("STANDIN_DELAY_MS");
    if (interrupted) {
      // Once the build is started: a Ctrl+C before that stops pagexgen as any
      // other command, before anything is started.
      ASSERT_TRUE(WaitFor([&] {
        return ReadFileBytes(temp.File("err1")).find("waiting for it to end") != std::string::npos;
      }));
      ASSERT_EQ(::kill(-pid, SIGINT), 0);
      EXPECT_EQ(ExitCodeOf(pid), 130) << ReadFileBytes(temp.File("err1"));
      EXPECT_NE(ReadFileBytes(temp.File("err1")).find("the build goes on; viewer stays held until it ends"),
                std::string::npos)
          << ReadFileBytes(temp.File("err1"));
    } else {
      EXPECT_EQ(ExitCodeOf(pid), 0) << ReadFileBytes(temp.File("err1"));
    }
    const auto files = ReadFileBytes(JoinPath(viewer, "TextDat.c1")) + ReadFileBytes(JoinPath(viewer, "AdiGen.bat"));

    std::string err, out;
    EXPECT_EQ(RunProgram(second, temp.path(), &err), 1) << err;
    EXPECT_NE(err.find(Utf8(En(msg::kBuildRunning))), std::string::npos) << err;
    EXPECT_EQ(ReadFileBytes(JoinPath(viewer, "TextDat.c1")) + ReadFileBytes(JoinPath(viewer, "AdiGen.bat")), files);

    ASSERT_TRUE(WaitFor([&] { return !FolderLock::HeldForBuild(viewer); }));
    for (int n = 1; n <= 2; ++n)
      EXPECT_EQ(ReadFileBytes(temp.File("save/A" + std::to_string(n) + ".adi")),
                ReadFileBytes(JoinPath(viewer, "TextDat.c" + std::to_string(n))));
    EXPECT_EQ(RunProgram(second, temp.path(), &err, &out), 0) << err;
    EXPECT_EQ(ArrivalLines(out), "arrived  B.adi\n");
  }
}

// The batch copies an add-in into the save folder, and deletes it from the
// viewer folder only when the copy worked: a save folder that takes no file
// (read-only) or is gone when the copy comes leaves every add-in where make
// put it, and pagexgen --wait says where each is and exits 1. A save folder
// that names the viewer folder as Wine's cmd reads it copies nothing.
TEST(BuildStart, AnAddinThatCannotBeCopiedStaysInTheViewerFolder) {
  if (WineForTests().empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder temp;
  if (!MakeBuildPlace(temp)) GTEST_SKIP() << "no mingw-w64 compiler for the stand-in make";
  const std::string viewer = temp.File("viewer"), save = temp.File("save");
  std::string zViewer;
  ASSERT_TRUE(InterpreterFolder(viewer, zViewer));
  for (char& c : zViewer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  zViewer += "\\";
  enum class Save { kReadOnly, kGone, kViewerOnZ };
  for (const Save kind : {Save::kReadOnly, Save::kGone, Save::kViewerOnZ}) {
    SCOPED_TRACE(kind == Save::kReadOnly ? "read-only" : kind == Save::kGone ? "gone" : "the viewer folder on Z:");
    for (const char* addin : {"viewer/N1.adi", "viewer/N2.adi"}) std::remove(temp.File(addin).c_str());
    std::filesystem::create_directories(save);
    if (kind == Save::kReadOnly && RunProgram({"/usr/bin/chattr", "+i", save}, temp.path()) != 0) {
      ADD_FAILURE() << "chattr +i could not make the save folder read-only";
      continue;
    }
    std::vector<std::string> args = {PAGEXGEN_EXE, "generate", "in.txt", "--title", "T", "--name", "N",
                                     "--viewer-dir", "viewer", "--lsic-bin", "bin", "--wait", "--save-dir",
                                     kind == Save::kViewerOnZ ? zViewer : "save"};
    if (kind == Save::kGone) ::setenv("STANDIN_DELAY_MS", "1500", 1);
    const pid_t pid = SpawnProgram(args, temp.path(), temp.File("err"), temp.File("out"));
    ::unsetenv("STANDIN_DELAY_MS");
    if (kind == Save::kGone) {
      ASSERT_TRUE(WaitFor([&] { return FolderLock::HeldForBuild(viewer); }));
      std::filesystem::remove(save);
    }
    const int code = ExitCodeOf(pid);
    if (kind == Save::kReadOnly) RunProgram({"/usr/bin/chattr", "-i", save}, temp.path());
    const std::string err = ReadFileBytes(temp.File("err")), out = ReadFileBytes(temp.File("out"));
    for (int n = 1; n <= 2; ++n)
      EXPECT_EQ(ReadFileBytes(JoinPath(viewer, "N" + std::to_string(n) + ".adi")),
                ReadFileBytes(JoinPath(viewer, "TextDat.c" + std::to_string(n))))
          << "N" << n << ".adi is lost";
    if (kind == Save::kViewerOnZ) {
      EXPECT_EQ(code, 0) << err;
      EXPECT_EQ(ArrivalLines(out), "arrived  N1.adi\narrived  N2.adi\n");
      const std::string batch = ReadFileBytes(JoinPath(viewer, "AdiGen.bat"));
      EXPECT_EQ(std::count(batch.begin(), batch.end(), '\n'), 1 + 5 * 2) << batch;
    } else {
      EXPECT_EQ(code, 1) << err;
      EXPECT_EQ(ArrivalLines(out),
                "arrived  N1.adi in viewer (not copied)\narrived  N2.adi in viewer (not copied)\n");
      EXPECT_NE(err.find("2 could not be copied there and stayed in viewer: N1.adi N2.adi"), std::string::npos) << err;
      EXPECT_FALSE(std::filesystem::exists(temp.File("save/N1.adi")));
    }
  }
}

// A save folder too long for the batch file's copy line is refused before
// anything is written, as a viewer folder too long to start the batch in is.
TEST(BuildStart, ASaveFolderTooLongForTheCopyIsRefused) {
  TempFolder temp;
  ASSERT_TRUE(std::filesystem::create_directory(temp.File("viewer")));
  WriteFileBytes(temp.File("viewer/makefile.org"), "TARGET = X\r\n");
  WriteFileBytes(temp.File("in.txt"), "text\r\n");
  std::string save = temp.path();
  while (save.size() < 270) save += "/" + std::string(40, 's');
  std::filesystem::create_directories(save);
  std::string err;
  EXPECT_EQ(RunProgram({PAGEXGEN_EXE, "generate", "in.txt", "--title", "T", "--name", "N", "--viewer-dir", "viewer",
                        "--save-dir", save, "--lsic-bin", "."},
                       temp.path(), &err),
            1);
  EXPECT_NE(err.find(Utf8(En(msg::kSaveFolderTooLong, {"--save-dir", save}))), std::string::npos) << err;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(temp.File("viewer")))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"makefile.org"});
}

// pagexgen on Linux, as its users run it: relative folders in POSIX form,
// names with trail bytes | and ^, and a terminal that is not Japanese. The
// build runs in Wine's cmd under code page 932, finds make on the LSI-C
// folder's path and copies each add-in into the save folder.
TEST(BuildStart, PagexgenBuildsWithPosixFolders) {
  const std::string wine = WineForTests();
  if (wine.empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder temp;
  const std::string lsic = TA "bin " PO, save = PO "md made", name = PO "md";
  for (const std::string& f : {lsic, save, std::string("viewer")})
    ASSERT_TRUE(std::filesystem::create_directory(Native(temp.File(f))));
  WriteFileBytes(temp.File("standin.c"), kStandInMake);
  if (RunProgram({"/usr/bin/x86_64-w64-mingw32-gcc", "-O", "-o", Native(temp.File(lsic + "/make.exe")).string(),
           "standin.c"},
          temp.path()) != 0)
    GTEST_SKIP() << "no mingw-w64 compiler for the stand-in make";
  WriteFileBytes(temp.File("viewer/makefile.org"), "TARGET = X\r\nOBJS = Y\r\n\ttools\\mkuadin $(TARGET)\r\n");
  WriteFileBytes(temp.File("in.txt"), std::string(20000, 'a') + "\r\n" + std::string(20000, 'b') + "\r\n");

  std::string utf8Lsic, utf8Save, utf8Name, err;
  ASSERT_TRUE(Cp932ToUtf8(lsic, utf8Lsic) && Cp932ToUtf8(save, utf8Save) && Cp932ToUtf8(name, utf8Name));
  const int code = RunProgram({PAGEXGEN_EXE, "generate", "in.txt", "--title", "T", "--name", utf8Name, "--viewer-dir",
                        "viewer", "--lsic-bin", utf8Lsic, "--save-dir", utf8Save},
                       temp.path(), &err);
  ASSERT_EQ(code, 0) << err;
  // Said before the build starts: where it runs.
  EXPECT_EQ(err.rfind("pagexgen: starting AdiGen.bat under Wine (prefix " + std::string(std::getenv("WINEPREFIX")) +
                          ")\n",
                      0),
            0u)
      << err;
  EXPECT_NE(err.find("build started"), std::string::npos) << err;
  // Its output goes to the build's log alone, and pagexgen says so.
  EXPECT_NE(err.find("the build runs on; its output goes to viewer/AdiGen.log"), std::string::npos) << err;
  ExpectAddinsSaved(temp.File("viewer"), temp.File(save), name);
}

// pagexgen --wait on Linux: it waits for the build under Wine's cmd, prints
// a line per volume, and exits 1 when the tool chain failed on one; the
// folder is held meanwhile, for a build, and free once it has ended.
TEST(BuildStart, PagexgenWaitsForTheBuildAndSaysWhatArrived) {
  const std::string wine = WineForTests();
  if (wine.empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder temp;
  for (const char* f : {"bin", "viewer", "save"}) ASSERT_TRUE(std::filesystem::create_directory(temp.File(f)));
  WriteFileBytes(temp.File("standin.c"), kStandInMake);
  if (RunProgram({"/usr/bin/x86_64-w64-mingw32-gcc", "-O", "-o", temp.File("bin/make.exe"), "standin.c"},
                 temp.path()) != 0)
    GTEST_SKIP() << "no mingw-w64 compiler for the stand-in make";
  WriteFileBytes(temp.File("viewer/makefile.org"), "TARGET = X\r\nOBJS = Y\r\n\ttools\\mkuadin $(TARGET)\r\n");
  WriteFileBytes(temp.File("in.txt"), std::string(20000, 'a') + "\r\n" + std::string(20000, 'b') + "\r\n");
  struct Case {
    const char* failVolume;
    int code;
    const char* lines;
  } cases[] = {
      {nullptr, 0, "arrived  N1.adi\narrived  N2.adi\n"},
      {"2", 1, "arrived  N1.adi\nmissing  N2.adi\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failVolume ? "volume 2 fails" : "all build");
    if (c.failVolume) ::setenv("STANDIN_FAIL_VOLUME", c.failVolume, 1);
    else ::unsetenv("STANDIN_FAIL_VOLUME");
    std::string out, err;
    const int code = RunProgram({PAGEXGEN_EXE, "generate", "in.txt", "--title", "T", "--name", "N", "--viewer-dir",
                                 "viewer", "--lsic-bin", "bin", "--save-dir", "save", "--wait"},
                                temp.path(), &err, &out);
    ::unsetenv("STANDIN_FAIL_VOLUME");
    EXPECT_EQ(code, c.code) << err;
    // cmd's own echo of the batch shares standard output.
    std::string lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("arrived  ", 0) == 0 || line.rfind("missing  ", 0) == 0) lines += line + "\n";
    EXPECT_EQ(lines, c.lines) << out;
    EXPECT_NE(err.find(std::string("add-ins arrived in save") + (c.failVolume ? "; missing: N2.adi" : "")),
              std::string::npos)
        << err;
    // The build's output, kept as the interpreter wrote it (CP932: the del of
    // a file that is not there says so in Japanese), and passed to standard
    // error as UTF-8.
    const std::string log = ReadFileBytes(temp.File("viewer/AdiGen.log"));
    const std::string notFound = "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
    EXPECT_NE(log.find(notFound), std::string::npos) << log;
    EXPECT_NE(err.find(Utf8(notFound)), std::string::npos) << err;
    std::string asCp932;
    EXPECT_TRUE(Utf8ToCp932(err, asCp932)) << "standard error is no valid UTF-8: " << err;
    const std::string failed = "the stand-in fails on volume 2";
    EXPECT_EQ(log.find(failed) != std::string::npos, c.failVolume != nullptr) << log;
    EXPECT_EQ(err.find(failed) != std::string::npos, c.failVolume != nullptr) << err;
    EXPECT_EQ(err.find('\r'), std::string::npos);
    EXPECT_FALSE(FolderLock::HeldForBuild(temp.File("viewer")));
  }
}

// A cmd that reads the batch in another code page (a Wine prefix that is not
// Japanese) sees a trail byte 7C as |: inside quotes it splits nothing, and
// no command of a name's or a folder's making runs (here: md).
TEST(BuildStart, QuotedValuesHoldInAnotherCodePage) {
  const std::string wine = WineForTests();
  if (wine.empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder temp;
  const std::string viewer = temp.File("viewer");
  ASSERT_TRUE(std::filesystem::create_directory(viewer));
  const std::string name = PO "md.x";
  const Folders folders{temp.File(PO "md.bin"), viewer, temp.File(PO "md.made")};
  WriteTwoVolumes(folders, name);
  WriteBatchFile(folders, name, 2);
  std::string err;
  RunProgram({wine, "cmd.exe", "/c", kBatchFileName}, viewer, &err);
  EXPECT_TRUE(FileExists(JoinPath(viewer, "makefile"))) << "the batch did not run: " << err;
  EXPECT_EQ(Subfolders(viewer), std::vector<std::string>{});
  EXPECT_EQ(Subfolders(temp.path()), std::vector<std::string>{"viewer"});
}

#endif

}  // namespace
}  // namespace pagex

#ifndef _WIN32
namespace pagex {
namespace {

// Every example of the help, each command's as its help shows it, run as a
// user types it into a shell, in order, in a home folder of its own that
// holds the texts they name, the viewer folder ~/pagex and the stand-in for
// LSI-C in ~/lsic/bin.
TEST(BuildStart, EveryExampleOfTheHelpRuns) {
  if (WineForTests().empty()) GTEST_SKIP() << "Wine and WINEPREFIX are needed (tools/test-all.sh sets them)";
  TempFolder home;
  if (!MakeBuildPlace(home)) GTEST_SKIP() << "no mingw-w64 compiler for the stand-in make";
  std::filesystem::create_directories(home.File("lsic"));
  std::filesystem::rename(home.File("bin"), home.File("lsic/bin"));
  std::filesystem::rename(home.File("viewer"), home.File("pagex"));
  auto cp932 = [](const char* utf8) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp932(utf8, out));
    return out;
  };
  WriteFileBytes(home.File("novel.txt"), ReadFileBytes(home.File("in.txt")));
  WriteFileBytes(home.File("notes-utf8.txt"), "\u30E1\u30E2\nsecond line\n");
  WriteFileBytes(home.File("neko.txt"), cp932("\u543E\u8F29\u300A\u308F\u304C\u306F\u3044\u300B\u306F\u732B"
                                              "\u3067\u3042\u308B\r\n\uFF3B\uFF03\u6539\u30DA\u30FC\u30B8\uFF3D\r\n"
                                              "\u540D\u524D\u300A\u306A\u307E\u3048\u300B\u306F\u307E\u3060\u7121"
                                              "\u3044\u3002\r\n"));
  WriteFileBytes(home.File("diary.txt"), "a page of a diary\r\n");

  std::string help;
  ASSERT_EQ(RunProgram({PAGEXGEN_EXE, "--help"}, home.path(), nullptr, &help), 0);
  const std::string dir = std::filesystem::path(PAGEXGEN_EXE).parent_path().string();
  int examples = 0;
  for (const char* command : {"generate", "plan", "text", "decode", "verify"}) {
    std::string commandHelp, line;
    ASSERT_EQ(RunProgram({PAGEXGEN_EXE, command, "--help"}, home.path(), nullptr, &commandHelp), 0);
    std::istringstream lines(commandHelp);
    while (std::getline(lines, line)) {
      if (line.rfind("    pagexgen ", 0) != 0) continue;
      line = line.substr(4);
      SCOPED_TRACE(line);
      ++examples;
      std::string err, out;
      const std::string script = "export HOME='" + home.path() + "' PATH='" + dir + "':\"$PATH\"; " + line;
      EXPECT_EQ(RunProgram({"/bin/bash", "-c", script}, home.path(), &err, &out), 0) << err;
      if (line.find("--wait") != std::string::npos) {
        EXPECT_EQ(ArrivalLines(out), "arrived  NOVEL1.adi\narrived  NOVEL2.adi\n") << err;
      }
      if (line.find("decode") != std::string::npos) {
        EXPECT_EQ(out, "a page of a diary\r\n");
      }
      if (line.find("verify") != std::string::npos) {
        EXPECT_EQ(out, "verified: 1 volume, 1 line (enciphered)\n");
      }
    }
  }
  EXPECT_GE(examples, 8);
  // The overview's examples are the commands' own.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  pagexgen ", 0) != 0) continue;
    std::string command = line.substr(11, line.find(' ', 11) - 11), commandHelp;
    if (command == "COMMAND" || command == "--help") continue;
    RunProgram({PAGEXGEN_EXE, command, "--help"}, home.path(), nullptr, &commandHelp);
    EXPECT_NE(commandHelp.find("    " + line.substr(2) + "\n"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace pagex
#endif
