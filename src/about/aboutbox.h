// Module AboutDlg: the About box TAboutBox, made hidden at start-up and shown
// modally by the main window's About button. Its labels are filled once, when
// it is made, from the version information of the running program.
#pragma once

#include <optional>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

namespace pagex {

// Control identifiers of the About box; OKButton is IDOK.
enum AboutBoxId : int {
  IDT_ABOUT_PANEL = 101,
  IDT_PRODUCT_NAME,
  IDT_VERSION,
  IDT_COPYRIGHT,
};

class TAboutBox : public forms::TForm {
 public:
  // Shows the running program's own version information.
  TAboutBox();
  // Shows the version information of another file (CP932 path): for tests.
  explicit TAboutBox(std::string versionFile);

  // the lowered panel holding the three labels
  forms::TPanel* const Panel1 = &Control<forms::TPanel>(IDT_ABOUT_PANEL);
  forms::TButton* const OKButton = &Control<forms::TButton>(IDOK);
  forms::TLabel* const ProductNameLbl = &Control<forms::TLabel>(IDT_PRODUCT_NAME);
  forms::TLabel* const VersionLbl = &Control<forms::TLabel>(IDT_VERSION);
  forms::TLabel* const CopyrightLbl = &Control<forms::TLabel>(IDT_COPYRIGHT);

  // Fills the three labels from the version information; runs once, while
  // the box is made.
  void FormCreate(forms::TObject* Sender);

 private:
  std::optional<std::string> versionFile_;  // none: the running program
};

}  // namespace pagex
