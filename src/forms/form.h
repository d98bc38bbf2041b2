// A form: a top-level window built from its layout table (layout.h).
//
// A form class derives from TForm, declares its controls as members and its
// handlers as methods, and binds both by name in Bind():
//
//   void TMainFm::Bind(forms::Binder& b) {
//     b.Control("SrcFileEd", SrcFileEd);
//     b.Handler("Button1Click", this, &TMainFm::Button1Click);
//   }
//
// Create() makes the window and every control of the table, hidden, binds the
// members and handlers (a name in the table that is not bound, or a member
// that is not in the table, is a programming error and throws
// std::logic_error), and runs the form's OnCreate.
//
// Keyboard: Tab and Shift+Tab follow the tab order, skipping disabled and
// hidden controls; Enter presses the focused push button, else the default
// button; Esc presses the cancel button; a form without them ignores both.
// Focus starts on the first control of the tab order and comes back to the
// last focused control when the form is activated again.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "forms/component.h"
#include "forms/controls.h"
#include "forms/layout.h"
#include "forms/scoped.h"

namespace pagex::forms {

// Centres a window on the screen that holds its owner (or itself).
void CenterOnScreen(HWND hwnd);

class Binder {
 public:
  template <class T>
  void Control(const char* name, T*& member) {
    controls_[name] = [&member](TControl* control) {
      member = dynamic_cast<T*>(control);
      return member != nullptr;
    };
  }
  template <class F>
  void Handler(const char* name, F* form, void (F::*method)(TObject*)) {
    notify_[name] = [form, method](TObject* sender) { (form->*method)(sender); };
  }
  template <class F>
  void Handler(const char* name, F* form, void (F::*method)(TObject*, char&)) {
    keyPress_[name] = [form, method](TObject* sender, char& key) { (form->*method)(sender, key); };
  }
  template <class F>
  void Handler(const char* name, F* form,
               void (F::*method)(TObject*, const std::vector<std::wstring>&)) {
    dropFiles_[name] = [form, method](TObject* sender, const std::vector<std::wstring>& files) {
      (form->*method)(sender, files);
    };
  }
  template <class F>
  void Handler(const char* name, F* form, void (F::*method)(TObject*, bool&)) {
    closeQuery_[name] = [form, method](TObject* sender, bool& canClose) {
      (form->*method)(sender, canClose);
    };
  }

 private:
  friend class TForm;
  std::map<std::string, std::function<bool(TControl*)>, std::less<>> controls_;
  std::map<std::string, TNotifyEvent, std::less<>> notify_;
  std::map<std::string, TKeyPressEvent, std::less<>> keyPress_;
  std::map<std::string, TDropFilesEvent, std::less<>> dropFiles_;
  std::map<std::string, TCloseQueryEvent, std::less<>> closeQuery_;
};

class TForm : public TComponent {
 public:
  explicit TForm(const FormDef& def);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Makes the window (hidden) and its controls, binds them, runs OnCreate. The
  // first form made becomes the application's main form; later ones are owned
  // by it.
  void Create();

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

  TControl* FindControl(std::string_view name) const;
  TControl* ControlOf(HWND hwnd) const;

 protected:
  virtual void Bind(Binder& binder) = 0;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void RegisterClassOnce() const;
  void CreateControls();
  void BindAll();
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
  TNotifyEvent onCreate_;
  TDropFilesEvent onDropFiles_;
  TCloseQueryEvent onCloseQuery_;
};

}  // namespace pagex::forms
