// The create command: checks the inputs, has the text data files written,
// writes the build files and starts the build. The window and the console run
// this same flow; they differ only in their host.
//
// How a host drives it (see textdat.h for the writer's part):
//   - RunCreate checks the source file, the title, the add-in file name and
//     the password (read through the host, in that order), what the source
//     names for a host that reads disk files only, and the folders,
//     the viewer folder's length too when the build is to be started. The
//     first fault goes to InputError and the command ends: no other hook is
//     called, nothing is written, the cursor is not touched. The password is
//     taken by the window's rule whatever the host: a-z become A-Z, then only
//     A-Z and 0-9, at most 26; one asked for (PasswordWanted) must not be
//     empty. Then the template is opened once, so that a missing or
//     unreadable one raises IoError before anything is written.
//   - Then it opens the source file (OpenSource), once for the whole command:
//     one that cannot be opened raises IoError before any other hook is
//     called.
//   - Then SetBusyCursor(true). From here SetBusyCursor(false) is called
//     exactly once on every way out, as the command's last act, an exception
//     included; it must not throw.
//   - Then the look at the text (LookAtText, reading.h: kLookLimit bytes at
//     most, stopped once the answer is settled) as a run of its own:
//     RunStarted, then before each read HandleMessages and Aborted (true
//     stops the look), then RunEnded. A look stopped, or Aborted after it,
//     ends the command with nothing written (kAborted).
//   - Then ChooseReading once, with what the look found, whatever that is, and
//     with the run ended (the window at rest). The answer is how the text is
//     read; std::nullopt ends the command with nothing written (kCancelled).
//     The default reads the text as it stands. A host that asks its user
//     (convert? read as it stands? stop?) asks only when found.Convertible():
//     the text looks like UTF-8 or UTF-16 or has LF line ends;
//     found.Conversion() is the reading that converts it, and ReadOptions{}
//     the reading as it stands. Nothing is locked or written while
//     ChooseReading waits for its user. The look also tells Aozora Bunko
//     notation (found.aozora): a host may offer to tidy it, the reading then
//     with aozora set (and the readings kept or dropped).
//   - Then the writer's run (RunStarted ... RunEnded, HandleMessages between
//     volumes), reading the text as chosen from its first byte. Just before
//     the first volume, the viewer folder's AdiGen.bat of an earlier run is
//     removed, so that a run that fails leaves no batch file that builds
//     another text's add-ins from its volumes. Each volume's password passes
//     the rule above again (a fault raises an Error before the volume is
//     begun). A converted reading's lines are those of the CP932 text it
//     gives, an invalid byte sequence raises InvalidText (an Error naming the
//     line and column). When the run has written volumes and the reading
//     replaced characters that have no CP932 form by the geta mark, Replaced
//     is called once, right after the run (the cursor is then the normal one,
//     as the writer leaves it) and before anything else, whatever follows.
//     A reading that tidies Aozora notation gives the tidied lines, and the
//     fit rule cuts those; when it has written volumes, Tidied is called once
//     with what the tidy did, right after Replaced (or where it would be).
//     After them the title, the name and the password are read again and
//     checked again, since the user may have changed them while the writer
//     let input through: a fault now goes to InputError, the volumes written
//     stay, no build file is written and nothing is started (kInputChanged).
//   - Then the build files, as a run of their own: BuildFilesStarted, then
//     for each volume HandleMessages and StopBuildFiles (true ends the command
//     there: the make and response files written so far stay, the batch file
//     is neither written nor started, kAborted) and the volume's make and
//     response files; then once more HandleMessages and StopBuildFiles, the
//     batch file, RunEnded.
//   - Then StartBuild, once, with the plan of the build (what the batch file
//     makes, where) and the viewer folder's lock: a host that watches the
//     build takes the lock over (WatchedBuild, build.h) and holds it until
//     the batch file ends, so that no run writes into the folder meanwhile;
//     otherwise the lock goes as RunCreate returns. The folders are those
//     given to RunCreate, copied at its start: a change of the settings
//     during the run applies to the next run.
//   - One run at a time writes into a viewer folder, and none while a build
//     that a host watches runs there, in this process or another: a folder
//     so held raises Error (kBuildRunning or kFolderInUse, with the folder)
//     right after the template is opened, before the source file, and
//     again, should it be taken meanwhile, when the lock is taken after
//     ChooseReading.
//   - A RunCreate called with a host whose run is in progress (from inside
//     HandleMessages) returns kBusy at once and calls no hook.
//   - Exceptions (file errors, the writer's errors, a hook's own) leave
//     RunCreate after the files in hand are closed and the hooks above have
//     run; files already written stay. Hooks run on the caller's thread.
#pragma once

#include <optional>
#include <string>

#include "generate/build.h"
#include "generate/buildfiles.h"
#include "generate/inputs.h"
#include "generate/textdat.h"
#include "text/aozora.h"
#include "text/reading.h"
#include "text/textinput.h"

namespace pagex {

// How to read the text, or std::nullopt to stop the command.
using ReadChoice = std::optional<ReadOptions>;

enum class CreateResult;

class CreateHost : public WriterHost {
 public:
  // The inputs, read afresh at each call (CP932 text, exactly as given).
  virtual std::string SourceFile() = 0;
  // Opens the source file that SourceFile() named. The default opens it as a
  // file; a console may take a name of its own for its standard input.
  virtual TextInput OpenSource(const std::string& path) { return TextInput::Open(path); }
  virtual std::string AddinTitle() = 0;
  virtual std::string AddinFileName() = 0;
  // Shows an error in the user's input; the command then ends.
  virtual void InputError(const Message& message) = 0;
  // How the messages about a folder name it: the window by its setting.
  virtual std::string FolderName(FolderRole role) { return Words(FolderSettingName(role), Language::kJapanese); }
  // The line put after a message about a folder that says where the folders
  // are set; null for none.
  virtual const MessageText* WhereFoldersAreSet() { return nullptr; }
  // The busy cursor for the whole command, and the normal one at its end.
  // Must not throw.
  virtual void SetBusyCursor(bool busy) noexcept = 0;
  // Starts the build of `plan`. `lock` holds the viewer folder: take it over
  // (WatchedBuild) to hold it until the build ends.
  virtual void StartBuild(const BuildPlan& plan, FolderLock& lock) = 0;
  // Whether the user asked for a password (the window's check box): an empty
  // VolumePassword is then an input error. The default: not asked.
  virtual bool PasswordWanted() { return false; }
  // Whether StartBuild starts the build: the viewer folder must then be one
  // that the batch file can be started in (BatchStartable).
  virtual bool StartsBuild() { return true; }
  // Whether the source must be a file on a disk: a folder, a device or a
  // pipe, whose reads may wait for ever, is then refused before it is read
  // (InputError for what its path tells, Error for what the opened file
  // does). The default takes any file that opens.
  virtual bool DiskFilesOnly() { return false; }
  // How to read the source file, which looks as `found` says. The default
  // reads it as it stands (CP932, lines ending at CR).
  virtual ReadChoice ChooseReading(const Detection& found) {
    (void)found;
    return ReadOptions{};
  }
  // A converted reading replaced characters without a CP932 form: how many,
  // and the line and column (in characters) of the first.
  virtual void Replaced(const Replacements& replaced) { (void)replaced; }
  // A reading that tidied Aozora notation wrote volumes: what it tidied
  // (counted over the text it read, all of it unless the run was aborted).
  virtual void Tidied(const AozoraCounts& tidied) { (void)tidied; }
  // The build files are written: show the run again as RunStarted does, but
  // leave Aborted as the volumes left it. RunEnded ends it.
  virtual void BuildFilesStarted() {}
  // Tested before each volume's build files and before the batch file: true
  // when a stop (Abort, a close) was asked for since BuildFilesStarted.
  virtual bool StopBuildFiles() { return false; }

  // A RunCreate with this host is in progress (a run inside it is refused).
  bool Running() const { return running_; }

 private:
  friend CreateResult RunCreate(CreateHost& host, Folders folders, int* volumes);
  bool running_ = false;
};

enum class CreateResult {
  kInputError,    // reported through InputError; nothing written
  kNoVolumes,     // the text gave no volume; no build file written, nothing started
  kInputChanged,  // the title or name went wrong during the run, reported through
                  // InputError; the volumes stay, no build file, nothing started
  kStarted,       // build files written, StartBuild called
  kBusy,          // a run is already in progress; nothing done
  kCancelled,     // ChooseReading gave no reading; nothing written
  kAborted,       // stopped during the look (nothing written) or during the
                  // build files (no batch file written, nothing started)
};

// Runs the create command with the folder settings of this moment.
CreateResult RunCreate(CreateHost& host, Folders folders, int* volumes = nullptr);

}  // namespace pagex
