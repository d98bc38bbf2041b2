// The create command: checks the inputs, has the text data files written,
// writes the build files and starts the build. The window and the console run
// this same flow; they differ only in their host.
#pragma once

#include <string>

#include "generate/buildfiles.h"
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
  virtual void SetBusyCursor(bool busy) { (void)busy; }
  // Starts the batch file `batch` in `folder` without waiting for it.
  virtual void StartBuild(const std::string& batch, const std::string& folder) = 0;
};

enum class CreateResult {
  kInputError,  // reported through InputError; nothing written
  kNoVolumes,   // the text gave no volume; no build file written, nothing started
  kStarted,     // build files written, build started
};

// Runs the create command with the folder settings of this moment. File errors
// and the writer's errors pass out as exceptions, after the files in hand are
// closed and the normal cursor is set; files already written stay.
CreateResult RunCreate(CreateHost& host, const Folders& folders, int* volumes = nullptr);

}  // namespace pagex
