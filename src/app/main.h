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
  void AbortBtnClick(forms::TObject* Sender);
  void PasswordEdKeyPress(forms::TObject* Sender, char& Key);
  void AboutBtnClick(forms::TObject* Sender);
  void SysSetBtnClick(forms::TObject* Sender);
  // A file dropped from the shell becomes the input file.
  void FormDropFiles(forms::TObject* Sender, const std::vector<std::wstring>& Files);

  // Enables or disables the password's label, then its edit; the password's
  // text stays.
  void EnablePassword(bool Value);

 protected:
  void Bind(forms::Binder& b) override;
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
