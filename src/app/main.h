// Module Main: the main window TMainFm, the three folder settings and the
// windows made at start-up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/opendialog.h"

namespace pagex {

// Control identifiers of the main window.
enum MainFmId : int {
  IDE_SRC_FILE = 101,
  IDB_BROWSE,
  IDE_ADDIN_TITLE,
  IDE_ADDIN_FILE_NAME,
  IDX_PASSWORD,
  IDE_PASSWORD,
  IDB_PAGEX_MK,
  IDB_ABORT,
  IDB_SYS_SET,
  IDB_ABOUT,
  IDT_SRC_FILE,
  IDT_ADDIN_TITLE,
  IDT_ADDIN_FILE_NAME,
  IDT_PASSWORD,
};

class TMainFm : public forms::TForm {
 public:
  TMainFm();
  ~TMainFm() override;

  forms::TLabel* Label1 = nullptr;
  forms::TEdit* SrcFileEd = nullptr;
  forms::TButton* Button1 = nullptr;
  forms::TLabel* Label2 = nullptr;
  forms::TEdit* AddinTitleEd = nullptr;
  forms::TCheckBox* PasswordCbx = nullptr;
  forms::TEdit* PasswordEd = nullptr;
  forms::TLabel* PasswordPnl = nullptr;  // the password edit's caption
  std::unique_ptr<forms::TOpenDialog> OpenDialog1;
  forms::TButton* PagexMkBtn = nullptr;
  forms::TButton* AbortBtn = nullptr;
  forms::TButton* AboutBtn = nullptr;
  forms::TButton* SysSetBtn = nullptr;
  forms::TLabel* Label3 = nullptr;
  forms::TEdit* AddinFileNameEd = nullptr;
  // Set by AbortBtnClick; cleared and tested by the text data writer.
  bool Aborted = false;

  void Button1Click(forms::TObject* Sender);
  void FormCreate(forms::TObject* Sender);
  void PasswordCbxClick(forms::TObject* Sender);
  // The create command: checks the inputs, writes the text data files and the
  // build files into PagexSrcFolder and starts AdiGen.bat there.
  void PagexMkBtnClick(forms::TObject* Sender);
  void AbortBtnClick(forms::TObject* Sender);
  void PasswordEdKeyPress(forms::TObject* Sender, char& Key);
  void AboutBtnClick(forms::TObject* Sender);
  void SysSetBtnClick(forms::TObject* Sender);
  // A file dropped from the shell becomes the input file.
  void FormDropFiles(forms::TObject* Sender, const std::vector<std::wstring>& Files);
  // A close during a run aborts the run, at any point of it; the window
  // closes once it is over.
  void FormCloseQuery(forms::TObject* Sender, bool& CanClose);

  // Enables or disables the password's label, then its edit; the password's
  // text stays.
  void EnablePassword(bool Value);

  // The text data writer with this window as its host: writes the volumes of
  // the input file into PagexSrcFolder and returns their number. The hourglass
  // and the Abort button show while it runs, the window handles its messages
  // before each volume, and a press of Abort ends the run after the volume
  // that follows it. The create command runs the same writer.
  int MakeTextDatFiles();

 protected:
  void Bind(forms::Binder& b) override;

 private:
  // The window's side of the create command and of the writer
  // (generate/create.h): the edits, the dialogs, the cursor, the buttons.
  class Host;
  // Runs `work` as a run of the window: a close asked for meanwhile is carried
  // out once it is over.
  template <class Work>
  void InRun(Work&& work);

  // A run is in progress: from the writer's start to the command's end.
  bool running_ = false;
  // The window was asked to close during the run; it closes when the run is over.
  bool closeRequested_ = false;
  // Presses of Abort and closes asked for during runs, counted: the build
  // files stop at one that comes after they began.
  unsigned stopsAsked_ = 0;
};

extern TMainFm* MainFm;

// The folder settings (CP932), empty until LoadFolderSettings.
extern std::string LsiCBinFolder;
extern std::string PagexSrcFolder;
extern std::string AddinSaveFolder;

// Sets the three folder settings from the settings file beside the program.
void LoadFolderSettings();
// Writes the three folder settings into the settings file; throws pagex::Error
// ("%s に書き込めません") at the first write that fails.
void SaveFolderSettings();

// Start-up: the main window, the About box, the settings dialog, in this
// order; each hidden, each kept by the application until the process ends.
void CreateStartupForms(forms::TApplication& app);

}  // namespace pagex
