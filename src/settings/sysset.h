// Module SysSet: the settings dialog TSysSetFm, made hidden at start-up (which
// loads the folder settings) and shown modally by the main window's settings
// button.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

namespace pagex {

class TSysSetFm : public forms::TForm {
 public:
  TSysSetFm();
  ~TSysSetFm() override;

  forms::TButton* Button1 = nullptr;  // OK
  forms::TButton* Button2 = nullptr;  // Cancel

  void FormCreate(forms::TObject* Sender);

 protected:
  void Bind(forms::Binder& b) override;
};

extern TSysSetFm* SysSetFm;

}  // namespace pagex
