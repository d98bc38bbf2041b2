// A form: a top-level window built from its layout table (layout.h).
//
// A form class derives from TForm, declares its controls as members and its
// handlers as methods, and ties them together in its constructor, where the
// compiler checks every name:
//
//   TMainFm::TMainFm() : TForm(kMainFm) {
//     SrcFileEd = &Control<forms::TEdit>(IDE_SRC_FILE);
//     Button1 = &Control<forms::TButton>(IDB_BROWSE);
//     Button1->OnClick = [this](forms::TObject* s) { Button1Click(s); };
//     OnCreate = [this](forms::TObject* s) { FormCreate(s); };
//   }
//
// The controls exist as objects from the constructor on; Create() makes the
// window and the controls' windows, hidden, and runs OnCreate.
//
// Why forms are not system dialogs: a form lives for the whole process,
// hidden between showings, is laid out from its table at the dpi of its
// display (and again when it moves to another), and the same form is shown
// modelessly (the main window) or modally (the settings dialog, the About
// box). So TForm is a plain top-level window, and this layer does the little
// the dialog manager would: Tab and Shift+Tab through the tab order
// (IsDialogMessage, with WS_EX_CONTROLPARENT), Enter for the focused push
// button or else the default button (DM_GETDEFID), Esc for the cancel button
// whatever its id, the focus kept across activations, and ShowModal's own
// loop, which disables the application's other windows and runs until a
// button with a modal result, the close box or SetModalResult ends it. A form
// without default or cancel button ignores Enter and Esc.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/component.h"
#include "forms/controls.h"
#include "forms/layout.h"
#include "forms/scoped.h"

namespace pagex::forms {

// Centres a window on the screen that holds its owner (or itself).
void CenterOnScreen(HWND hwnd);

class TForm : public TObject {
 public:
  explicit TForm(const FormDef& def);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Makes the window (hidden) and its controls' windows, runs OnCreate. The
  // first form made becomes the application's main form; later ones are owned
  // by it.
  void Create();

  // The form's events, set by the form class before Create.
  TNotifyEvent OnCreate;          // once, after the windows are made, before any showing
  TDropFilesEvent OnDropFiles;    // set: the form takes files dropped from the shell
  TCloseQueryEvent OnCloseQuery;  // asked before the form closes; may keep it open

  HWND Handle() const { return hwnd_.get(); }
  const FormDef& Def() const { return def_; }

  void Show();
  void Hide();
  bool Visible() const;
  // Shows the form and runs its own message loop, with the application's
  // other windows disabled, until a button with a modal result, the close box
  // or SetModalResult ends it; hides it again and returns the result.
  TModalResult ShowModal();
  // Sends the form a close request, as its close box does. The form's
  // OnCloseQuery, when it has one, may refuse it.
  void Close();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  // The layout at `dpi`: client size, every control's place and the fonts,
  // all scaled from the 96-dpi table. Runs when the window is made and when
  // the window moves to a display of another dpi.
  void ApplyDpi(int dpi);
  int Dpi() const { return dpi_; }

  TControl* ControlOf(HWND hwnd) const;

 protected:
  // The control of the layout table with this id, as its class. An id the
  // table does not hold, or a control of another kind, is a programming
  // error: std::logic_error, when the form is constructed.
  template <class T>
  T& Control(int id) const {
    TControl* found = ControlOfId(id);
    if (!found || found->Def().kind != T::kKind)
      throw std::logic_error("no control of that kind with id " + std::to_string(id));
    return static_cast<T&>(*found);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void RegisterClassOnce() const;
  void CreateControls();
  TControl* ControlOfId(int id) const;
  void OnCommand(WORD id, WORD code, HWND from);
  LRESULT DefaultButtonId() const;
  TButton* CancelButton() const;
  void FocusFirstOrLast();
  void DropFiles(HDROP drop);

  const FormDef& def_;
  ScopedWindow hwnd_;
  std::vector<std::unique_ptr<TControl>> controls_;
  ScopedFont font_;
  std::map<const TControl*, ScopedFont> ownFonts_;
  int dpi_ = 96;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  HWND lastFocus_ = nullptr;
};

}  // namespace pagex::forms
