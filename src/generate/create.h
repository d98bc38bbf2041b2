// The create command: checks the inputs, has the text data files written,
// writes the build files and starts the build. The window and the console run
// this same flow; they differ only in their host.
//
// How a host drives it (see textdat.h for the writer's part):
//   - RunCreate checks the source file, the title and the add-in file name
//     (read through the host, in that order) and the folders. The first fault
//     goes to InputError and the command ends: no other hook is called,
//     nothing is written, the cursor is not touched.
//   - Then SetBusyCursor(true). From here SetBusyCursor(false) is called
//     exactly once on every way out, as the command's last act, an exception
//     included; it must not throw.
//   - Then the writer's run (RunStarted ... RunEnded, HandleMessages between
//     volumes). After it the title and the name are read again and checked
//     again, since the user may have changed them while the writer let input
//     through: a fault now goes to InputError, the volumes written stay, no
//     build file is written and nothing is started (kInputChanged).
//   - Then the build files and StartBuild, once. The folders are those given
//     to RunCreate, copied at its start: a change of the settings during the
//     run applies to the next run.
//   - A RunCreate called while one is in progress (from inside
//     HandleMessages) returns kBusy at once and calls no hook.
//   - Exceptions (file errors, the writer's errors, a hook's own) leave
//     RunCreate after the files in hand are closed and the hooks above have
//     run; files already written stay. Hooks run on the caller's thread.
#pragma once

#include <string>

#include "generate/buildfiles.h"
#include "generate/inputs.h"
#include "generate/textdat.h"

namespace pagex {

class CreateHost : public WriterHost {
 public:
  // The inputs, read afresh at each call (CP932 text, exactly as given).
  virtual std::string SourceFile() = 0;
  virtual std::string AddinTitle() = 0;
  virtual std::string AddinFileName() = 0;
  // Shows an error in the user's input; the command then ends.
  virtual void InputError(const std::string& message) = 0;
  // The busy cursor for the whole command, and the normal one at its end.
  // Must not throw.
  virtual void SetBusyCursor(bool busy) noexcept = 0;
  // Starts the batch file `batch` in `folder` without waiting for it.
  virtual void StartBuild(const std::string& batch, const std::string& folder) = 0;
};

enum class CreateResult {
  kInputError,    // reported through InputError; nothing written
  kNoVolumes,     // the text gave no volume; no build file written, nothing started
  kInputChanged,  // the title or name went wrong during the run, reported through
                  // InputError; the volumes stay, no build file, nothing started
  kStarted,       // build files written, StartBuild called
  kBusy,          // a run is already in progress; nothing done
};

// Runs the create command with the folder settings of this moment.
CreateResult RunCreate(CreateHost& host, Folders folders, int* volumes = nullptr);

// Whether a RunCreate is in progress.
bool CreateRunning();

}  // namespace pagex
