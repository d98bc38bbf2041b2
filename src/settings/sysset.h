// Module SysSet: the settings dialog TSysSetFm, made hidden at start-up (which
// loads the folder settings) and shown modally by the main window's settings
// button. Its edits show the three folder settings; OK stores and saves them,
// Cancel leaves them, and a browse button beside each edit opens the shell's
// folder picker on that edit's folder.
#pragma once

#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "shell/shbffex.h"

namespace pagex {

// Control identifiers of the settings dialog; OK and Cancel are IDOK and
// IDCANCEL.
enum SysSetFmId : int {
  IDE_LSIC_BIN = 201,
  IDE_PAGEX_SRC,
  IDE_ADDIN_SAVE,
  IDB_BROWSE_LSIC_BIN,
  IDB_BROWSE_PAGEX_SRC,
  IDB_BROWSE_ADDIN_SAVE,
  IDT_LSIC_BIN,
  IDT_PAGEX_SRC,
  IDT_ADDIN_SAVE,
};

class TSysSetFm : public forms::TForm {
 public:
  TSysSetFm();
  ~TSysSetFm() override;

  forms::TButton* Button1 = nullptr;  // OK
  forms::TButton* Button2 = nullptr;  // Cancel
  forms::TLabel* Label1 = nullptr;
  forms::TEdit* PagexSrcEd = nullptr;
  forms::TButton* Button3 = nullptr;  // browses for LsiCBinEd
  // Owned by the dialog, every property at its default; placed at the
  // dialog's client area (ssClient).
  TSHBrowseForFolderEx SHBrowseForFolderEx1;
  forms::TLabel* Label2 = nullptr;
  forms::TEdit* LsiCBinEd = nullptr;
  forms::TButton* Button4 = nullptr;  // browses for PagexSrcEd
  forms::TLabel* Label3 = nullptr;
  forms::TEdit* AddinSaveEd = nullptr;
  forms::TButton* Button5 = nullptr;  // browses for AddinSaveEd

  void FormCreate(forms::TObject* Sender);
  void Button1Click(forms::TObject* Sender);
  void Button3Click(forms::TObject* Sender);
  void Button4Click(forms::TObject* Sender);
  void Button5Click(forms::TObject* Sender);

 protected:
  void Bind(forms::Binder& b) override;

 private:
  // Opens the picker titled `title` on the edit's folder and puts the chosen
  // folder into the edit, less one trailing backslash.
  void BrowseFolder(const std::string& title, forms::TEdit* edit);
};

extern TSysSetFm* SysSetFm;

}  // namespace pagex
