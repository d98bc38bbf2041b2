// The open-file dialog component: the system's common Open dialog, shown
// modally over its form.
#pragma once

#include <windows.h>

#include <string>

#include "forms/component.h"

namespace pagex::forms {

class TForm;

class TOpenDialog : public TObject {
 public:
  explicit TOpenDialog(TForm& owner) : owner_(owner) {}

  // Entries as "text|pattern|text|pattern...".
  std::wstring Filter;
  // The entry selected when the dialog opens, from 1; the user's choice is
  // kept for the next time.
  int FilterIndex = 1;
  // OFN_ flags, passed as they are.
  DWORD Options = 0;
  // The file the dialog opens on, and after a confirmed Execute the chosen
  // file's full path (CP932).
  std::string FileName;

  // Shows the dialog; true when the user confirmed a file. A chosen path with
  // no CP932 form is refused with an error dialog and gives false, leaving
  // FileName as it was.
  bool Execute();

 private:
  TForm& owner_;
};

}  // namespace pagex::forms
