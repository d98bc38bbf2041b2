#include "generate/create.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/words.h"
#include "text/messages.h"
#include "generate/textdat_decode.h"
#include "text/errors.h"
#include "text/reading.h"
#include "support/recode.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using pagex::testing::Ja;

using testing::CrLfLines;
using testing::FileExists;
using testing::JoinCrLf;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;

// A host that holds the window's inputs and records what the command does.
// The runs are recorded by what they run: the look ("LookStarted" ...
// "LookEnded"), the writer ("RunStarted" ... "RunEnded") and the build files
// ("BuildFilesStarted" ... "BuildFilesEnded").
struct FakeHost : CreateHost {
  std::string source, title = "Sample", name = "ABCDEFGH";
  int abortAtMessages = 0;  // the writer's HandleMessages call that sees a click (0: none)
  int abortAtLook = 0;      // the look's HandleMessages call that sees a click (0: none)
  int stopAtBuild = 0;      // the build files' HandleMessages call that sees a click (0: none)
  // What the user does while the writer lets input through, at the n-th
  // HandleMessages of the writer.
  std::function<void(int)> duringRun;
  std::string password;
  bool passwordWanted = false;  // the window's password box
  bool startsBuild = true;
  // The user's answer to the reading's question; unset: the default hook.
  std::function<ReadChoice(const Detection&)> choose;

  Lines calls;
  std::vector<Detection> found;       // what ChooseReading was given
  std::vector<std::size_t> foundAt;   // and the number of calls before it
  std::vector<Replacements> replaced;
  std::vector<AozoraCounts> tidied;
  std::string inputError;
  std::string batch, buildFolder;
  BuildPlan plan;           // what StartBuild was given
  bool holdsBuild = false;  // StartBuild keeps the folder's lock, as a watched build's
  std::shared_ptr<FolderLock> heldLock;
  int messages = 0, lookMessages = 0, buildMessages = 0;  // HandleMessages calls of each run
  bool aborted = false, stopBuild = false;
  std::string stage;  // the run in progress: "Look", "Run", "BuildFiles"

  std::string SourceFile() override { return source; }
  std::string AddinTitle() override { return title; }
  std::string AddinFileName() override { return name; }
  void InputError(const Message& message) override {
    calls.push_back("InputError");
    inputError = message.In(Language::kJapanese);
  }
  void SetBusyCursor(bool busy) noexcept override { calls.push_back(busy ? "Busy" : "Normal"); }
  void StartBuild(const BuildPlan& p, FolderLock& lock) override {
    calls.push_back("StartBuild");
    batch = p.batch;
    buildFolder = p.folder;
    plan = p;
    // As a host that watches its build: the folder stays held, for a build.
    if (holdsBuild) {
      heldLock = std::make_shared<FolderLock>(std::move(lock));
      heldLock->MarkForBuild();
    }
  }
  void RunStarted() override {
    stage = found.empty() ? "Look" : "Run";
    aborted = false;
    calls.push_back(stage + "Started");
  }
  void RunEnded() noexcept override { calls.push_back(stage + "Ended"); }
  bool Aborted() override { return aborted; }
  void HandleMessages() override {
    if (stage == "Look") {
      if (++lookMessages == abortAtLook) aborted = true;
    } else if (stage == "BuildFiles") {
      if (++buildMessages == stopAtBuild) stopBuild = true;
    } else {
      if (++messages == abortAtMessages) aborted = true;
      if (duringRun) duringRun(messages);
    }
  }
  void BuildFilesStarted() override {
    stage = "BuildFiles";
    calls.push_back("BuildFilesStarted");
  }
  bool StopBuildFiles() override { return stopBuild; }
  std::string VolumePassword() override { return password; }
  bool PasswordWanted() override { return passwordWanted; }
  bool StartsBuild() override { return startsBuild; }
  ReadChoice ChooseReading(const Detection& d) override {
    found.push_back(d);
    foundAt.push_back(calls.size());
    return choose ? choose(d) : CreateHost::ChooseReading(d);
  }
  void Replaced(const Replacements& r) override {
    calls.push_back("Replaced");
    replaced.push_back(r);
  }
  void Tidied(const AozoraCounts& t) override {
    calls.push_back("Tidied");
    tidied.push_back(t);
  }

  bool Called(const std::string& what) const {
    return std::find(calls.begin(), calls.end(), what) != calls.end();
  }
};

// A viewer folder with a template, an input text and a host for it.
struct Viewer {
  TempFolder dir;
  FakeHost host;
  Folders folders;

  explicit Viewer(const std::string& text, const std::string& templ = "TARGET = X\r\n") {
    // The LSI-C and save folders must exist where the run looks at them; on
    // POSIX systems a folder in Windows form is for the build under Wine and
    // is not looked at.
    const bool posix = kPathSeparator == '/';
    folders = {posix ? "D:\\lsic\\bin" : dir.File("lsic"), dir.File("viewer"),
               posix ? "D:\\addins" : dir.File("addins")};
    std::filesystem::create_directory(folders.pagexSrc);
    if (!posix) {
      std::filesystem::create_directory(folders.lsicBin);
      std::filesystem::create_directory(folders.addinSave);
    }
    WriteFileBytes(File("makefile.org"), templ);
    WriteFileBytes(dir.File("input.txt"), text);
    host.source = dir.File("input.txt");
  }
  std::string File(const std::string& name) const { return JoinPath(folders.pagexSrc, name); }
  // The names of the files in the viewer folder.
  Lines Listing() const {
    Lines names;
    for (const auto& e : std::filesystem::directory_iterator(folders.pagexSrc))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The lines of a volume's text data file.
Lines VolumeLinesOf(const std::string& path, const std::string& password = "") {
  return DecodeTextDat(path, password).lines;
}

// The hooks of a command that looks, writes, writes the build files and
// starts the build.
const Lines kBuilt = {"Busy",     "LookStarted",       "LookEnded",       "RunStarted",
                      "RunEnded", "BuildFilesStarted", "BuildFilesEnded", "StartBuild", "Normal"};

std::string TwoVolumes() { return JoinCrLf({std::string(20000, 'a'), std::string(20000, 'b')}); }

// The worked example: title Sample, name ABCDEFGH, 2 volumes.
TEST(CreateCommand, WorkedExample) {
  Viewer s(TwoVolumes());
  int volumes = 0;
  EXPECT_EQ(RunCreate(s.host, s.folders, &volumes), CreateResult::kStarted);
  EXPECT_EQ(volumes, 2);
  const std::string save = "\"" + s.folders.addinSave + "\\\"";
  EXPECT_EQ(ReadFileBytes(s.File("AdiGen.bat")),
            JoinCrLf({"path " + BatchFolderValue(s.folders.lsicBin), "copy make1 makefile", "copy TextDat.c1 TextDat.c",
                      "del TextDat.obj", "del ABCDEFG1.adi", "make", "copy ABCDEFG1.adi " + save,
                      "if not errorlevel 1 del ABCDEFG1.adi", "copy make2 makefile", "copy TextDat.c2 TextDat.c",
                      "del TextDat.obj", "del ABCDEFG2.adi", "make", "copy ABCDEFG2.adi " + save,
                      "if not errorlevel 1 del ABCDEFG2.adi"}));
  ASSERT_TRUE(FileExists(s.File("make2")));
  EXPECT_EQ(CrLfLines(ReadFileBytes(s.File("make1")))[0], "TARGET\t= ABCDEFG1");
  EXPECT_EQ(CrLfLines(ReadFileBytes(s.File("make2")))[0], "TARGET\t= ABCDEFG2");
  EXPECT_EQ(ReadFileBytes(s.File("response.1")), "Sample 1\r\nABCDEFG1\r\nadi\r\ny\r\n");
  EXPECT_EQ(ReadFileBytes(s.File("response.2")), "Sample 2\r\nABCDEFG2\r\nadi\r\ny\r\n");
  EXPECT_EQ(s.host.batch, s.File("AdiGen.bat"));
  EXPECT_EQ(s.host.buildFolder, s.folders.pagexSrc);
  EXPECT_EQ(s.host.calls, kBuilt);
}

// One volume: the title and name without a number, the file names with 1.
TEST(CreateCommand, OneVolume) {
  Viewer s("short text\r\n");
  s.folders.addinSave = s.folders.pagexSrc;
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_EQ(ReadFileBytes(s.File("response.1")), "Sample\r\nABCDEFGH\r\nadi\r\ny\r\n");
  EXPECT_EQ(CrLfLines(ReadFileBytes(s.File("make1")))[0], "TARGET\t= ABCDEFGH");
  EXPECT_EQ(ReadFileBytes(s.File("AdiGen.bat")),
            JoinCrLf({"path " + BatchFolderValue(s.folders.lsicBin), "copy make1 makefile", "copy TextDat.c1 TextDat.c",
                      "del TextDat.obj", "del ABCDEFGH.adi", "make"}));
}

// A run stopped with Abort builds what the writer reports; with 1, no numbers.
TEST(CreateCommand, AbortedRunBuildsWhatWasWritten) {
  Lines lines;
  for (int i = 0; i < 5; ++i) lines.push_back(std::string(20000, static_cast<char>('a' + i)));
  Viewer s(JoinCrLf(lines));
  s.host.abortAtMessages = 1;  // a click handled before volume 1: volume 1 is still written
  int volumes = 0;
  EXPECT_EQ(RunCreate(s.host, s.folders, &volumes), CreateResult::kStarted);
  EXPECT_EQ(volumes, 1);
  EXPECT_EQ(ReadFileBytes(s.File("response.1")), "Sample\r\nABCDEFGH\r\nadi\r\ny\r\n");
  EXPECT_EQ(CrLfLines(ReadFileBytes(s.File("AdiGen.bat"))).size(), 1u + 7);
  EXPECT_EQ(s.Listing(),
            (Lines{"AdiGen.bat", "TextDat.c1", "make1", "makefile.org", "response.1"}));
}

// The user edits the title or the name while the writer lets input through:
// the build files take the inputs as they are after the writer, checked again.
TEST(CreateCommand, InputsChangedDuringTheRun) {
  struct Case {
    const char* what;
    std::string title, name;
    std::string message;  // empty: the run goes on with the new values
  };
  const Case cases[] = {
      {"title cleared", "", "ABCDEFGH", Ja(msg::kNoAddinTitle)},
      {"name cleared", "Sample", "", Ja(msg::kNoAddinFileName)},
      {"name with a blank", "Sample", "A B", Ja(msg::kBadAddinFileName)},
      {"name changed", "New", "XYZ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Viewer s(TwoVolumes());
    s.host.duringRun = [&](int n) {
      if (n != 2) return;
      s.host.title = c.title;
      s.host.name = c.name;
    };
    int volumes = 0;
    const CreateResult r = RunCreate(s.host, s.folders, &volumes);
    EXPECT_EQ(volumes, 2);
    if (!c.message.empty()) {
      EXPECT_EQ(r, CreateResult::kInputChanged);
      EXPECT_EQ(s.host.inputError, c.message);
      // The volumes stay; no build file is written and nothing is started.
      EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "TextDat.c2", "makefile.org"}));
      EXPECT_EQ(s.host.calls,
                (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded", "InputError", "Normal"}));
    } else {
      EXPECT_EQ(r, CreateResult::kStarted);
      EXPECT_EQ(ReadFileBytes(s.File("response.2")), "New 2\r\nXYZ2\r\nadi\r\ny\r\n");
      EXPECT_NE(ReadFileBytes(s.File("AdiGen.bat")).find("del XYZ1.adi"), std::string::npos);
    }
  }
}

// The folders of a run are those of its start, even when the settings that
// were passed change during it.
TEST(CreateCommand, FoldersAreTakenAtTheStart) {
  Viewer s(TwoVolumes());
  const std::string viewer = s.folders.pagexSrc, lsic = s.folders.lsicBin;
  const std::string other = s.dir.File("other");
  std::filesystem::create_directory(other);
  WriteFileBytes(JoinPath(other, "makefile.org"), "TARGET = X\r\n");
  s.host.duringRun = [&](int n) {
    if (n == 2) s.folders = {"E:\\bin", other, "E:\\save"};
  };
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_EQ(s.host.buildFolder, viewer);
  for (const char* name : {"TextDat.c2", "make1", "response.2", "AdiGen.bat"})
    EXPECT_TRUE(FileExists(JoinPath(viewer, name))) << name;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), {}), 1);
  EXPECT_EQ(CrLfLines(ReadFileBytes(JoinPath(viewer, "AdiGen.bat")))[0], "path " + BatchFolderValue(lsic));
}

// A second run started from inside the first (the window handles input
// between volumes) is refused and touches nothing; the first goes on.
TEST(CreateCommand, SecondRunInsideTheFirstIsRefused) {
  Viewer s(TwoVolumes());
  std::vector<CreateResult> inner;
  bool runningInside = false;
  s.host.duringRun = [&](int n) {
    if (n != 2) return;
    runningInside = s.host.Running();
    const std::size_t calls = s.host.calls.size();
    inner.push_back(RunCreate(s.host, s.folders));
    EXPECT_EQ(s.host.calls.size(), calls);  // no hook called by the refused run
  };
  EXPECT_FALSE(s.host.Running());
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_TRUE(runningInside);
  EXPECT_EQ(inner, (std::vector<CreateResult>{CreateResult::kBusy}));
  EXPECT_FALSE(s.host.Running());
  EXPECT_EQ(s.host.calls, kBuilt);

  // A run that ends by an error leaves no run behind it either.
  std::filesystem::remove(s.File("makefile.org"));
  EXPECT_THROW(RunCreate(s.host, s.folders), IoError);
  EXPECT_FALSE(s.host.Running());
}

// The look at the text is a run of its own: the host handles its input before
// each read, and a click on Abort seen there ends the command before the
// question, with nothing written.
TEST(CreateCommand, AbortStopsTheLook) {
  std::string text;  // valid UTF-8 all through: looked at to its end, in several reads
  while (text.size() < 2 * kTextChunk + 100) text += "\u65E5\u672C\r\n";
  for (int at : {1, 2}) {
    SCOPED_TRACE(at);
    Viewer s(text);
    s.host.abortAtLook = at;
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kAborted);
    EXPECT_EQ(s.host.lookMessages, at);
    EXPECT_TRUE(s.host.found.empty());
    EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "Normal"}));
    EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
  }
  Viewer s(text);
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_EQ(s.host.lookMessages, 4);  // three reads of the text, one that finds its end
}

// The build files handle input before each volume's files and before the
// batch file: a stop asked for there leaves the files written so far, writes
// no batch file (an earlier one went before the first volume) and starts
// nothing.
TEST(CreateCommand, AStopDuringTheBuildFilesWritesNoBatchFile) {
  struct Case {
    int at;  // the build files' HandleMessages that sees the stop
    Lines listing;
  };
  const Case cases[] = {
      {1, {"TextDat.c1", "TextDat.c2", "TextDat.c3", "makefile.org"}},
      {2, {"TextDat.c1", "TextDat.c2", "TextDat.c3", "make1", "makefile.org", "response.1"}},
      {4,
       {"TextDat.c1", "TextDat.c2", "TextDat.c3", "make1", "make2", "make3", "makefile.org",
        "response.1", "response.2", "response.3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    Viewer s(JoinCrLf({std::string(20000, 'a'), std::string(20000, 'b'), std::string(20000, 'c')}));
    WriteFileBytes(s.File("AdiGen.bat"), "earlier");
    s.host.stopAtBuild = c.at;
    int volumes = 0;
    EXPECT_EQ(RunCreate(s.host, s.folders, &volumes), CreateResult::kAborted);
    EXPECT_EQ(volumes, 3);
    EXPECT_EQ(s.Listing(), c.listing);
    EXPECT_FALSE(FileExists(s.File("AdiGen.bat")));
    EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded",
                                   "BuildFilesStarted", "BuildFilesEnded", "Normal"}));
  }
}

// One run at a time writes into a viewer folder, and none while a build
// holds it; the lock goes with its holder. A folder held when the run begins
// is refused before anything else; one taken during the look, once the look
// is over.
TEST(CreateCommand, ViewerFolderInUseIsRefused) {
  struct Case {
    const char* what;
    bool forBuild;   // the holder marks the lock as a build's
    bool duringLook; // taken while the look lets input through
    std::string message;
    Lines calls;
  } cases[] = {
      {"a run", false, false, Ja(msg::kFolderInUse), {}},
      {"a build", true, false, Ja(msg::kBuildRunning), {}},
      {"a run, during the look", false, true, Ja(msg::kFolderInUse), {"Busy", "LookStarted", "LookEnded", "Normal"}},
      {"a build, during the look", true, true, Ja(msg::kBuildRunning), {"Busy", "LookStarted", "LookEnded", "Normal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct LockingHost : FakeHost {
      std::function<void()> inLook;
      void HandleMessages() override {
        FakeHost::HandleMessages();
        if (stage == "Look" && inLook) std::exchange(inLook, nullptr)();
      }
    };
    Viewer s(TwoVolumes());
    LockingHost host;
    static_cast<FakeHost&>(host) = std::move(s.host);
    {
      FolderLock other;
      auto take = [&] {
        ASSERT_TRUE(other.TryLock(s.folders.pagexSrc));
        if (c.forBuild) other.MarkForBuild();
      };
      if (c.duringLook) host.inLook = take;
      else take();
      EXPECT_EQ(FolderLock::HeldForBuild(s.folders.pagexSrc), c.forBuild && !c.duringLook);
      try {
        RunCreate(host, s.folders);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), c.message + s.folders.pagexSrc);
      }
      EXPECT_EQ(host.calls, c.calls);
      EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
    }
    EXPECT_FALSE(FolderLock::HeldForBuild(s.folders.pagexSrc));
    host.calls.clear();
    EXPECT_EQ(RunCreate(host, s.folders), CreateResult::kStarted);
    FolderLock after;
    EXPECT_TRUE(after.TryLock(s.folders.pagexSrc));  // the run let its lock go
  }
}

// A host that watches its build holds the folder until it lets the lock go:
// a second run into it is refused as one into a running build's folder, and
// runs again once the lock is gone.
TEST(CreateCommand, AHeldBuildKeepsTheFolderUntilItGoes) {
  Viewer s(TwoVolumes());
  s.host.holdsBuild = true;
  ASSERT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_TRUE(FolderLock::HeldForBuild(s.folders.pagexSrc));
  const std::string batch = ReadFileBytes(s.File("AdiGen.bat"));
  FakeHost second = s.host;
  second.holdsBuild = false;
  second.heldLock.reset();
  second.calls.clear();
  second.name = "OTHER";
  try {
    RunCreate(second, s.folders);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), Ja(msg::kBuildRunning) + s.folders.pagexSrc);
  }
  EXPECT_EQ(second.calls, Lines{});
  EXPECT_EQ(ReadFileBytes(s.File("AdiGen.bat")), batch);
  s.host.heldLock.reset();
  EXPECT_FALSE(FolderLock::HeldForBuild(s.folders.pagexSrc));
  EXPECT_EQ(RunCreate(second, s.folders), CreateResult::kStarted);
}

#ifndef _WIN32
// An output that becomes the input after the folder was looked at (here a
// link made when the run starts) is found where it is opened.
TEST(CreateCommand, OutputThatIsTheInputIsFoundWhereItIsOpened) {
  for (const char* name : {"TextDat.c2", "make1", "response.2", "AdiGen.bat"}) {
    SCOPED_TRACE(name);
    Viewer s(TwoVolumes());
    struct LinkingHost : FakeHost {
      std::function<void()> onStart;
      void RunStarted() override {
        FakeHost::RunStarted();
        if (stage == "Run") onStart();
      }
    };
    LinkingHost host;
    static_cast<FakeHost&>(host) = s.host;
    host.onStart = [&] { std::filesystem::create_hard_link(host.source, s.File(name)); };
    try {
      RunCreate(host, s.folders);
      ADD_FAILURE() << "no error";
    } catch (const OutputIsInput& e) {
      EXPECT_EQ(std::string(e.what()), OutputIsInput(s.File(name)).what());
    }
    EXPECT_EQ(ReadFileBytes(host.source), TwoVolumes());
    EXPECT_FALSE(host.Called("StartBuild"));
  }
}
#endif

TEST(CreateCommand, InputChecks) {
  struct Case {
    std::string source, title, name;  // "@" stands for the real input file
    std::string message;
  };
  const Case cases[] = {
      {"", "", "", Ja(msg::kNoSourceFile)},          {"@", "", "", Ja(msg::kNoAddinTitle)},
      {"@", "T", "", Ja(msg::kNoAddinFileName)},     {"", "T", "N", Ja(msg::kNoSourceFile)},
      {"@", "T", "A B", Ja(msg::kBadAddinFileName)}, {"@", "T", "A&B", Ja(msg::kBadAddinFileName)},
      {"@", "T", "A%", Ja(msg::kBadAddinFileName)},
      // The title is a line of the response file.
      {"@", "T\r\nN2\r\nadi", "N", Ja(msg::kBadAddinTitle)}, {"@", "T\tX", "N", Ja(msg::kBadAddinTitle)},
      {"@", "T\x7F", "N", Ja(msg::kBadAddinTitle)},
  };
  for (const Case& c : cases) {
    Viewer s("text\r\n");
    s.host.source = c.source == "@" ? s.host.source : c.source;
    s.host.title = c.title;
    s.host.name = c.name;
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputError);
    EXPECT_EQ(s.host.inputError, c.message);
    EXPECT_EQ(s.host.calls, (Lines{"InputError"}));  // the cursor untouched, nothing run
    EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
  }
  {  // blanks are not empty
    Viewer s("text\r\n");
    s.host.title = " ";
    s.host.name = "\x83\x5C\x83\x7C";  // "ソポ": trail bytes \ and |
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
    EXPECT_EQ(ReadFileBytes(s.File("response.1")), " \r\n\x83\x5C\x83\x7C\r\nadi\r\ny\r\n");
  }
}

TEST(CreateCommand, FoldersThatWouldBreakTheBatchFile) {
  for (int which = 0; which < 3; ++which) {
    for (const char* bad : {"\"", "\t", "\x7F"}) {
      Viewer s("text\r\n");
      std::string* f[] = {&s.folders.lsicBin, &s.folders.pagexSrc, &s.folders.addinSave};
      *f[which] += bad;
      EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputError);
      EXPECT_EQ(s.host.inputError, Ja(msg::kBadFolder) + *f[which]);
      EXPECT_EQ(s.host.calls, (Lines{"InputError"}));
    }
  }
}

TEST(CreateCommand, NoVolumes) {
  Viewer s(
      "\x1A"
      "after Ctrl-Z\r\n");
  WriteFileBytes(s.File("AdiGen.bat"), "earlier");
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kNoVolumes);
  EXPECT_EQ(s.Listing(), (Lines{"AdiGen.bat", "makefile.org"}));
  EXPECT_EQ(ReadFileBytes(s.File("AdiGen.bat")), "earlier");
  EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded", "Normal"}));
}

TEST(CreateCommand, HigherNumberedFilesOfAnEarlierRunStay) {
  Viewer s(TwoVolumes());
  for (int n = 3; n <= 5; ++n)
    for (const char* name : {"TextDat.c", "make", "response."})
      WriteFileBytes(s.File(std::string(name) + std::to_string(n)), "old");
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  for (int n = 3; n <= 5; ++n)
    for (const char* name : {"TextDat.c", "make", "response."})
      EXPECT_EQ(ReadFileBytes(s.File(std::string(name) + std::to_string(n))), "old");
  const std::string batch = ReadFileBytes(s.File("AdiGen.bat"));
  for (const char* later : {"make3", "TextDat.c3", "ABCDEFG3"})
    EXPECT_EQ(batch.find(later), std::string::npos) << later;
}

// A viewer folder given with a trailing separator: every path has it doubled.
TEST(CreateCommand, FolderEndingWithASeparator) {
  Viewer s("text\r\n");
  s.folders.pagexSrc += kPathSeparator;
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_EQ(s.host.batch, s.folders.pagexSrc + kPathSeparator + "AdiGen.bat");
  EXPECT_TRUE(FileExists(s.File("make1")));
  EXPECT_EQ(CrLfLines(ReadFileBytes(s.File("AdiGen.bat"))).size(), 1u + 7);
}

// A template that is missing, or that is no file to read, is found before
// anything is written or asked: nothing of the run is there, and an earlier
// run's batch file stays as it was.
TEST(CreateCommand, MissingTemplate) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder in its place" : "missing");
    Viewer s(TwoVolumes());
    std::filesystem::remove(s.File("makefile.org"));
    if (folder) std::filesystem::create_directory(s.File("makefile.org"));
    WriteFileBytes(s.File("AdiGen.bat"), "earlier");
    try {
      RunCreate(s.host, s.folders);
      FAIL() << "no error";
    } catch (const IoError& e) {
      if (!folder) {
        EXPECT_EQ(e.code(), 2);
        EXPECT_EQ(std::string(e.what()), std::string(IoError(2).what()));
      }
    }
    EXPECT_EQ(s.Listing(), (folder ? Lines{"AdiGen.bat", "makefile.org"} : Lines{"AdiGen.bat"}));
    EXPECT_EQ(ReadFileBytes(s.File("AdiGen.bat")), "earlier");
    EXPECT_TRUE(s.host.calls.empty());
    EXPECT_TRUE(s.host.found.empty());
  }
  // One that goes during the run: the volumes stay, the error is the same.
  Viewer s(TwoVolumes());
  s.host.duringRun = [&](int n) {
    if (n == 2) std::filesystem::remove(s.File("makefile.org"));
  };
  try {
    RunCreate(s.host, s.folders);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(std::string(e.what()), std::string(IoError(2).what()));
  }
  EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "TextDat.c2"}));
  EXPECT_FALSE(s.host.Called("StartBuild"));
  EXPECT_EQ(s.host.calls.back(), "Normal");
}

// A run that fails after its first volume leaves no earlier run's batch file
// beside its volumes, where it would build them under the earlier names. The
// batch goes just before the first volume: a run refused before it, or a text
// that gives none, leaves it.
TEST(CreateCommand, AnEarlierRunsBatchFileGoesBeforeTheFirstVolume) {
  const std::string earlier = "copy make1 makefile\r\nmake\r\n";
  {
    Viewer s("first\r\n" + std::string(20000, 'a') + "\r\n" + std::string(25000, 'L') + "\r\n");
    for (const char* name : {"AdiGen.bat", "make1", "response.1", "make2", "response.2"})
      WriteFileBytes(s.File(name), earlier);
    EXPECT_THROW(RunCreate(s.host, s.folders), Error);
    EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "make1", "make2", "makefile.org", "response.1", "response.2"}));
  }
  {  // the batch file cannot be removed: the run ends before its first volume
    Viewer s(TwoVolumes());
    std::filesystem::create_directory(s.File("AdiGen.bat"));
    WriteFileBytes(JoinPath(s.File("AdiGen.bat"), "x"), "x");
    EXPECT_THROW(RunCreate(s.host, s.folders), IoError);
    EXPECT_EQ(s.Listing(), (Lines{"AdiGen.bat", "makefile.org"}));
    EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded", "Normal"}));
  }
  {  // refused by the inputs
    Viewer s(TwoVolumes());
    WriteFileBytes(s.File("AdiGen.bat"), earlier);
    s.host.name = "A B";
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputError);
    EXPECT_EQ(ReadFileBytes(s.File("AdiGen.bat")), earlier);
  }
  {  // a successful run writes its own
    Viewer s(TwoVolumes());
    WriteFileBytes(s.File("AdiGen.bat"), earlier);
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
    EXPECT_NE(ReadFileBytes(s.File("AdiGen.bat")).find("ABCDEFG2"), std::string::npos);
  }
}

// The password is taken by the window's rule whatever the host: a-z become
// A-Z, then A-Z and 0-9 only, at most 26; one asked for must be given. A fault
// is an input error before anything is written.
TEST(CreateCommand, PasswordChecks) {
  struct Case {
    bool wanted;
    std::string password;
    std::string message;  // empty: the run goes on
    std::string key;      // the volumes' key
  };
  const Case cases[] = {
      {true, "", Ja(msg::kNoPassword), ""},
      {false, " x y ", Ja(msg::kBadPassword), ""},
      {true, "a-b!", Ja(msg::kBadPassword), ""},
      {true, "ab\tc", Ja(msg::kBadPassword), ""},
      {true, "\x82\x60\x82\x61", Ja(msg::kBadPassword), ""},  // "ＡＢ"
      {true, std::string(27, 'A'), Ja(msg::kBadPassword), ""},
      {true, "abc", "", "ABC"},
      {true, std::string(26, '9'), "", std::string(26, '9')},
      {false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.password) + (c.wanted ? " wanted" : ""));
    Viewer s(TwoVolumes());
    s.host.passwordWanted = c.wanted;
    s.host.password = c.password;
    // The title and the name are checked first.
    s.host.title = "";
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputError);
    EXPECT_EQ(s.host.inputError, Ja(msg::kNoAddinTitle));
    s.host.title = "Sample";
    s.host.inputError.clear();
    s.host.calls.clear();
    if (!c.message.empty()) {
      EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputError);
      EXPECT_EQ(s.host.inputError, c.message);
      EXPECT_EQ(s.host.calls, (Lines{"InputError"}));
      EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
    } else {
      EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
      EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c2"), c.key), (Lines{std::string(20000, 'b')}));
    }
  }
}

// The password changed while the writer lets input through: the volume that
// follows is refused when its password breaks the rule, and the build is not
// started when the box is ticked and the password empty at the end.
TEST(CreateCommand, PasswordChangedDuringTheRun) {
  Lines three;
  for (char c : {'a', 'b', 'c'}) three.push_back(std::string(20000, c));
  {
    Viewer s(JoinCrLf(three));
    s.host.password = "abc";
    s.host.duringRun = [&](int n) {
      if (n == 2) s.host.password = "a-b";
    };
    try {
      RunCreate(s.host, s.folders);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), Ja(msg::kBadPassword));
    }
    EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "makefile.org"}));
    EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c1"), "ABC"), (Lines{three[0]}));
  }
  {
    Viewer s(JoinCrLf(three));
    s.host.passwordWanted = true;
    s.host.password = "PW";
    s.host.duringRun = [&](int n) {
      if (n == 3) s.host.password = "";
    };
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputChanged);
    EXPECT_EQ(s.host.inputError, Ja(msg::kNoPassword));
    EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "TextDat.c2", "TextDat.c3", "makefile.org"}));
  }
}

TEST(CreateCommand, MissingInputDoesNothingElse) {
  Viewer s("");
  s.host.source = s.dir.File("missing.txt");
  try {
    RunCreate(s.host, s.folders);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 2);
  }
  // The text is looked at before the reading is asked for: no hook is called.
  EXPECT_TRUE(s.host.calls.empty());
  EXPECT_TRUE(s.host.found.empty());
  EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
}

// The viewer folder and a save folder that are no folders: the add-ins would
// all be copied onto one file. Refused before anything is written.
TEST(CreateCommand, FoldersThatAreNoFolders) {
  struct Case {
    const char* what;
    std::string Folders::*setting;
    std::string value;  // "@" the input file, "~" a missing folder
    std::string message;
  };
  const Case cases[] = {
      {"viewer folder empty", &Folders::pagexSrc, "", Ja(msg::kNoViewerFolder)},
      // A folder not found is named by its setting.
      {"viewer folder missing", &Folders::pagexSrc, "~", "Pagex Src "},
      {"viewer folder a file", &Folders::pagexSrc, "@", "Pagex Src "},
      {"save folder missing", &Folders::addinSave, "~", "Addin "},
      {"save folder a file", &Folders::addinSave, "@", "Addin "},
      {"LSI-C folder missing", &Folders::lsicBin, "~", "LSI-C bin "},
      {"LSI-C folder a file", &Folders::lsicBin, "@", "LSI-C bin "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Viewer s("text\r\n");
    Folders folders = s.folders;
    std::string& folder = folders.*c.setting;
    folder = c.value == "@" ? s.host.source : c.value == "~" ? s.dir.File("missing") : c.value;
    EXPECT_EQ(RunCreate(s.host, folders), CreateResult::kInputError);
    if (c.value.empty()) {
      EXPECT_EQ(s.host.inputError, c.message);
    } else {
      const FolderRole role = c.setting == &Folders::pagexSrc  ? FolderRole::kPagexSrc
                              : c.setting == &Folders::addinSave ? FolderRole::kAddinSave
                                                                 : FolderRole::kLsicBin;
      EXPECT_EQ(s.host.inputError, Ja(msg::kFolderNotFound, {Ja(FolderSettingName(role)), folder}));
      EXPECT_EQ(s.host.inputError.rfind(c.message, 0), 0u) << s.host.inputError;
    }
    EXPECT_EQ(s.host.calls, (Lines{"InputError"}));
    EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
  }
  {  // an empty save folder is the viewer folder; an empty LSI-C folder adds nothing to the path
    Viewer s("text\r\n");
    s.folders.addinSave.clear();
    s.folders.lsicBin.clear();
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  }
  {  // a run that does not start the build leaves the LSI-C folder to the build
    Viewer s("text\r\n");
    s.folders.lsicBin = s.dir.File("missing");
    s.host.startsBuild = false;
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  }
}

#ifndef _WIN32
// A viewer folder so long that Wine's cmd cannot take it as its working
// folder: refused, naming it, before anything is written; the longest that
// can be taken passes. A run that does not start the build writes its files.
TEST(CreateCommand, ViewerFolderTooLongToStartTheBatchIn) {
  TempFolder dir;
  std::string read;  // the folder as Wine's cmd reads it: Z: and the path
  ASSERT_TRUE(InterpreterFolder(dir.path(), read));
  // cmd's working folder takes 258 characters at most.
  const std::size_t room = 258 - read.size();
  for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(extra ? "one too long" : "the longest");
    std::string folder = dir.path();
    std::size_t left = room + extra;  // characters to add, separators included
    for (char c = 'a'; left > 0; ++c) {
      std::size_t part = std::min<std::size_t>(left - 1, 100);
      if (left - part - 1 == 1) --part;  // no last part without a character
      folder += "/" + std::string(part, c);
      left -= part + 1;
    }
    ASSERT_TRUE(InterpreterFolder(folder, read));
    ASSERT_EQ(read.size(), 258u + extra) << read;
    std::filesystem::create_directories(folder);
    Viewer s("text\r\n");
    s.folders.pagexSrc = folder;
    WriteFileBytes(s.File("makefile.org"), "TARGET = X\r\n");
    if (extra) {
      EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kInputError);
      EXPECT_EQ(s.host.inputError, Ja(msg::kViewerFolderTooLong) + folder);
      EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
      s.host.startsBuild = false;
    }
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
    std::filesystem::remove_all(dir.path() + "/a");
  }
}
#endif

// An error of the writer ends the command before any build file.
TEST(CreateCommand, WriterErrorsWriteNoBuildFile) {
  {
    Viewer s("first\r\n" + std::string(25000, 'L') + "\r\n");
    EXPECT_THROW(RunCreate(s.host, s.folders), Error);
    EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "makefile.org"}));
    EXPECT_EQ(s.host.calls.back(), "Normal");
    EXPECT_FALSE(s.host.Called("StartBuild"));
  }
  {
    Viewer s(TwoVolumes());
    s.host.source = s.File("make2");
    WriteFileBytes(s.host.source, TwoVolumes());
    EXPECT_THROW(RunCreate(s.host, s.folders), Error);
    EXPECT_EQ(s.Listing(), (Lines{"make2", "makefile.org"}));
    EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "Normal"}));
  }
}

ReadChoice Convert(const Detection& d) { return d.Conversion(); }

// The window's three answers to its question: convert, read the text as it
// stands, stop. Asked once, after the look and before anything else.
TEST(CreateCommand, ReadingIsChosenBeforeAnythingIsWritten) {
  const std::string text = "first\n\u65E5\u672C\n";  // UTF-8 with LF line ends
  const Detection utf8Lf{TextEncoding::kUtf8, false, true};
  {
    Viewer s(text);
    s.host.choose = [](const Detection&) { return std::nullopt; };
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kCancelled);
    EXPECT_EQ(s.host.found, (std::vector<Detection>{utf8Lf}));
    EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "Normal"}));
    EXPECT_EQ(s.Listing(), (Lines{"makefile.org"}));
  }
  {  // the default: as it stands, one line holding the bytes unchanged
    Viewer s(text);
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
    EXPECT_EQ(s.host.found, (std::vector<Detection>{utf8Lf}));
    EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c1")), (Lines{text}));
  }
  {
    Viewer s(text);
    s.host.choose = Convert;
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
    EXPECT_EQ(s.host.foundAt, (std::vector<std::size_t>{3}));
    EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c1")), (Lines{"first", "\x93\xFA\x96\x7B"}));
    EXPECT_EQ(s.host.calls, kBuilt);
  }
  {  // a CP932 text with CR LF line ends is found to be one
    Viewer s(TwoVolumes());
    EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
    EXPECT_EQ(s.host.found, (std::vector<Detection>{Detection{}}));
  }
}

// A CP932 text as UTF-8, UTF-16 or with LF line ends, converted as the window
// would convert it, gives byte for byte the files of the CP932 run; the input
// stays as it was and nothing else is left beside it.
TEST(CreateCommand, ConvertedTextsGiveTheFilesOfTheCp932Run) {
  using testing::Cp932AsUtf8;
  using testing::LfLineEnds;
  using testing::Utf8ToUtf16;
  std::string cp932 = ReadFileBytes(SAMPLE_TEXT);
  ASSERT_GT(cp932.size(), 50000u);
  for (const char* line : {"quote \" backslash \\ ?\?= trigraph", "\x83\x5C\x95\x5C trail bytes 0x5C", "",
                           "\xB6\xC0\xB6\xC5 half-width", "\x87\x40\x81\x60\x81\x5C"})
    cp932 += std::string(line) + "\r\n";
  cp932 += std::string(300, 'w') + "\x88\x9F\r\nlast line without a line end";
  const std::string utf8 = Cp932AsUtf8(cp932);
  struct Variant {
    const char* name;
    std::string bytes;
    Detection found;
  };
  const Variant variants[] = {
      {"UTF-8", utf8, {TextEncoding::kUtf8}},
      {"UTF-8 with a BOM", testing::kUtf8Bom + utf8, {TextEncoding::kUtf8, true}},
      {"UTF-16LE", testing::kUtf16LeBom + Utf8ToUtf16(utf8, true), {TextEncoding::kUtf16Le, true}},
      {"UTF-16BE", testing::kUtf16BeBom + Utf8ToUtf16(utf8, false), {TextEncoding::kUtf16Be, true}},
      {"UTF-8, LF", LfLineEnds(utf8), {TextEncoding::kUtf8, false, true}},
      {"UTF-16LE, LF", testing::kUtf16LeBom + Utf8ToUtf16(LfLineEnds(utf8), true), {TextEncoding::kUtf16Le, true, true}},
      {"CP932, LF", LfLineEnds(cp932), {TextEncoding::kCp932, false, true}},
      // Found by their NUL bytes.
      {"UTF-16LE without a BOM", Utf8ToUtf16(utf8, true), {TextEncoding::kUtf16Le}},
      {"UTF-16BE without a BOM, LF", Utf8ToUtf16(LfLineEnds(utf8), false), {TextEncoding::kUtf16Be, false, true}},
  };
  for (const std::string password : {"", "SECRET"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "enciphered");
    std::map<std::string, std::string> want;
    {
      Viewer s(cp932);
      // AdiGen.bat names no folder of the run's own.
      s.folders.addinSave = s.folders.pagexSrc;
      s.folders.lsicBin.clear();
      s.host.password = password;
      int volumes = 0;
      ASSERT_EQ(RunCreate(s.host, s.folders, &volumes), CreateResult::kStarted);
      ASSERT_GE(volumes, 3);
      for (const std::string& name : s.Listing()) want[name] = ReadFileBytes(s.File(name));
    }
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.name);
      Viewer s(v.bytes);
      s.folders.addinSave = s.folders.pagexSrc;
      s.folders.lsicBin.clear();
      s.host.password = password;
      s.host.choose = Convert;
      ASSERT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
      EXPECT_EQ(s.host.found, (std::vector<Detection>{v.found}));
      EXPECT_TRUE(s.host.replaced.empty());
      ASSERT_EQ(s.Listing().size(), want.size());
      for (const auto& [name, bytes] : want) EXPECT_TRUE(ReadFileBytes(s.File(name)) == bytes) << name;
      EXPECT_TRUE(ReadFileBytes(s.host.source) == v.bytes);
      std::vector<std::string> files;  // beside the input: nothing
      for (const auto& e : std::filesystem::directory_iterator(s.dir.path()))
        if (!e.is_directory()) files.push_back(e.path().filename().string());
      EXPECT_EQ(files, (Lines{"input.txt"}));
    }
  }
}

// Characters without a CP932 form become the geta mark, and the host hears of
// them once, after the writer.
TEST(CreateCommand, ReplacedCharactersAreReported) {
  Viewer s("line one\r\nx\U0001F600y\u4E02\r\n\u00E9");  // an emoji, a CJK character outside JIS X 0208, é
  s.host.choose = Convert;
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded", "Replaced",
                                 "BuildFilesStarted", "BuildFilesEnded", "StartBuild", "Normal"}));
  EXPECT_EQ(s.host.replaced, (std::vector<Replacements>{{3, 2, 2}}));
  const std::string geta = kGetaMark;
  EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c1")), (Lines{"line one", "x" + geta + "y" + geta, geta}));
}

// A text in Aozora notation, converted and tidied: the look tells the
// notation, the volumes hold the tidied lines, and the host hears of the
// tidy after the replacements.
TEST(CreateCommand, TidiedReadingIsReported) {
  Viewer s("吾輩《わがはい》は猫\r\n［＃改ページ］\r\nx\U0001F600※［＃「口＋世」、U+546D、135-7］\r\n");
  s.host.choose = [](const Detection& d) {
    ReadOptions r = d.Conversion();
    r.aozora = true;
    return r;
  };
  EXPECT_EQ(RunCreate(s.host, s.folders), CreateResult::kStarted);
  ASSERT_EQ(s.host.found.size(), 1u);
  EXPECT_TRUE(s.host.found[0].aozora);
  EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded", "Replaced", "Tidied",
                                 "BuildFilesStarted", "BuildFilesEnded", "StartBuild", "Normal"}));
  EXPECT_EQ(s.host.replaced, (std::vector<Replacements>{{1, 3, 2}}));
  EXPECT_EQ(s.host.tidied, (std::vector<AozoraCounts>{{1, 1, 0, 1, 0, 3, 3}}));
  const std::string geta = kGetaMark;
  EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c1")),
            (Lines{"\x8C\xE1\x94\x79\x81\x69\x82\xED\x82\xAA\x82\xCD\x82\xA2\x81\x6A\x82\xCD\x94\x4C", "",
                   "x" + geta + geta}));
}

// Text that is not valid in the encoding it is read in ends the run at its
// line; the volumes before it stay, and nothing follows.
TEST(CreateCommand, InvalidTextEndsTheRun) {
  Viewer s(JoinCrLf({std::string(20000, 'a'), std::string(20000, 'b'), "c\xFF"}));
  s.host.choose = [](const Detection&) { return ReadOptions{TextEncoding::kUtf8}; };
  try {
    RunCreate(s.host, s.folders);
    ADD_FAILURE() << "no error";
  } catch (const InvalidText& e) {
    EXPECT_EQ(e.line(), 3u);
    EXPECT_EQ(e.column(), 2u);
  }
  EXPECT_EQ(VolumeLinesOf(s.File("TextDat.c1")), (Lines{std::string(20000, 'a')}));
  EXPECT_EQ(s.Listing(), (Lines{"TextDat.c1", "TextDat.c2", "makefile.org"}));
  EXPECT_EQ(s.host.calls, (Lines{"Busy", "LookStarted", "LookEnded", "RunStarted", "RunEnded", "Normal"}));
}

// The batch file writes its working copies (makefile, TextDat.c) and deletes
// the object file in the viewer folder: a text by one of those names, in any
// letter case, is refused as an output before anything is written.
TEST(CreateCommand, InputThatTheBatchFileWouldOverwrite) {
  for (const char* name : {"TextDat.c", "makefile", "MakeFile", "TextDat.obj"}) {
    SCOPED_TRACE(name);
    Viewer s("text\r\n");
    s.host.source = s.File(name);
    WriteFileBytes(s.host.source, "text\r\n");
    try {
      RunCreate(s.host, s.folders);
      ADD_FAILURE() << "no error";
    } catch (const OutputIsInput& e) {
      EXPECT_EQ(std::string(e.what()), OutputIsInput(s.File(name)).what());
    }
    EXPECT_EQ(s.Listing(), (Lines{name, "makefile.org"}));
    EXPECT_EQ(ReadFileBytes(s.host.source), "text\r\n");
    EXPECT_FALSE(s.host.Called("StartBuild"));
  }
}

// The check that no output is the input counts the volumes of the text as it
// is read: here the UTF-16 text gives two volumes, and make2 is the input.
TEST(CreateCommand, OutputThatIsTheInputInAConvertedText) {
  Viewer s(TwoVolumes());
  const std::string utf16 = testing::Utf8ToUtf16(TwoVolumes(), true);
  s.host.source = s.File("make2");
  WriteFileBytes(s.host.source, utf16);
  s.host.choose = [](const Detection&) { return ReadOptions{TextEncoding::kUtf16Le}; };
  EXPECT_THROW(RunCreate(s.host, s.folders), OutputIsInput);
  EXPECT_EQ(s.Listing(), (Lines{"make2", "makefile.org"}));
  EXPECT_TRUE(ReadFileBytes(s.host.source) == utf16);
}

#ifndef _WIN32
// A full disk under any file of the run: the error comes out, nothing is
// reported as success and the build is not started. (The disk fills once the
// run has begun: an earlier run's AdiGen.bat goes before the first volume.)
TEST(CreateCommand, FullDisk) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* name : {"TextDat.c2", "make1", "response.2", "AdiGen.bat"}) {
    SCOPED_TRACE(name);
    Viewer s(TwoVolumes());
    s.host.duringRun = [&](int n) {
      if (n == 2) std::filesystem::create_symlink("/dev/full", s.File(name));
    };
    const int fds = testing::OpenFdCount();
    try {
      RunCreate(s.host, s.folders);
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
    }
    EXPECT_EQ(testing::OpenFdCount(), fds);
    EXPECT_FALSE(s.host.Called("StartBuild"));
    EXPECT_EQ(s.host.calls.back(), "Normal");
  }
}
#endif

}  // namespace
}  // namespace pagex
