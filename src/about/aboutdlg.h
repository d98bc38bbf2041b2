// Module AboutDlg: the About box TAboutBox, made hidden at start-up and shown
// modally by the main window's About button.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

namespace pagex {

class TAboutBox : public forms::TForm {
 public:
  TAboutBox();
  ~TAboutBox() override;

  forms::TPanel* Panel1 = nullptr;
  forms::TButton* OKButton = nullptr;
  forms::TLabel* ProductNameLbl = nullptr;
  forms::TLabel* VersionLbl = nullptr;
  forms::TLabel* CopyrightLbl = nullptr;

 protected:
  void Bind(forms::Binder& b) override;
};

extern TAboutBox* AboutBox;

}  // namespace pagex
