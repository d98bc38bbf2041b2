// Drives the real folder picker of one Execute on the test's own thread: a CBT
// hook notes the dialog windows that the shell creates and subclasses the
// picker from its creation on, to log the picker messages that reach it (and to
// give it a size of its own before it initialises); a thread timer, which the
// picker's modal loop dispatches, runs the test's action once the picker is up.
// An action that leaves the picker open has it cancelled, so no test hangs.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/folderpicker.h"

namespace pagex::testing {

// Controls of the picker dialog (the same ids on Windows and Wine).
constexpr int kPickerTree = 0x3741;
constexpr int kPickerTitle = 0x3742;
constexpr int kPickerStatus = 0x3743;

inline std::wstring WindowText(HWND wnd) {
  wchar_t buffer[1024] = {};
  if (wnd) ::GetWindowTextW(wnd, buffer, 1024);
  return buffer;
}
inline std::wstring StatusText(HWND picker) { return WindowText(::GetDlgItem(picker, kPickerStatus)); }
inline std::wstring TitleText(HWND picker) { return WindowText(::GetDlgItem(picker, kPickerTitle)); }
inline RECT WindowRect(HWND wnd) {
  RECT r{};
  ::GetWindowRect(wnd, &r);
  return r;
}
// Selects a folder by its path, as a user's click would.
inline void SelectPath(HWND picker, const std::wstring& path) {
  ::SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
}
inline void Press(HWND picker, int id) { ::PostMessageW(picker, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// An item id list from the shell's own allocator, for comparisons.
inline ShellIdList CloneIdList(LPCITEMIDLIST list) {
  return ShellIdList(list ? ::ILClone(list) : nullptr);
}
inline ShellIdList SpecialFolder(int csidl) {
  LPITEMIDLIST list = nullptr;
  ::SHGetSpecialFolderLocation(nullptr, csidl, &list);
  ShellIdList owned = CloneIdList(list);
  ::CoTaskMemFree(list);
  return owned;
}
inline ShellIdList IdListOfPath(const std::wstring& path) {
  LPITEMIDLIST list = nullptr;
  ::SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr);
  ShellIdList owned = CloneIdList(list);
  ::CoTaskMemFree(list);
  return owned;
}

// A picker message as it reached the picker window.
struct PickerMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::wstring text;   // BFFM_SETSTATUSTEXTW, or BFFM_SETSELECTIONW by path
  ShellIdList idList;  // BFFM_SETSELECTIONW by id list
};

class PickerDriver {
 public:
  using Action = std::function<void(HWND picker)>;

  // Runs component.Execute() and returns its result. action runs once, on the
  // open picker; it should end with Press(picker, IDOK or IDCANCEL).
  bool Run(TSHBrowseForFolderEx& component, Action action) {
    action_ = std::move(action);
    actionRan_ = false;
    ticksAfter_ = 0;
    dialogs_ = 0;
    picker_ = nullptr;
    log_.clear();
    current_ = this;
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, ::GetCurrentThreadId());
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &TimerProc);
    bool result = component.Execute();
    ::KillTimer(nullptr, timer);
    ::UnhookWindowsHookEx(hook);
    current_ = nullptr;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    return result;
  }

  // Dialog windows created during the last Run: 0 when no picker was shown.
  int dialogs() const { return dialogs_; }
  // Gives the picker this outer size before it initialises.
  void ResizeTo(SIZE size) { size_ = size; }
  // BFFM_SETSELECTIONW, BFFM_SETSTATUSTEXTW and BFFM_ENABLEOK, in order.
  const std::vector<PickerMessage>& log() const { return log_; }
  std::size_t logSize() const { return log_.size(); }

 private:
  static bool IsDialogClass(HWND wnd) {
    wchar_t cls[32] = {};
    ::GetClassNameW(wnd, cls, 32);
    return std::wstring(cls) == L"#32770";
  }

  static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && current_) {
      HWND wnd = reinterpret_cast<HWND>(wParam);
      if (IsDialogClass(wnd)) {
        ++current_->dialogs_;
        if (!current_->picker_) {
          current_->picker_ = wnd;
          oldProc_ =
              reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PickerProc)));
        }
      }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static LRESULT CALLBACK PickerProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PickerDriver* self = current_;
    if (!self) return ::CallWindowProcW(oldProc_, wnd, message, wParam, lParam);
    if (message == WM_INITDIALOG && self->size_) {
      ::SetWindowPos(wnd, nullptr, 0, 0, self->size_->cx, self->size_->cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    if (message == BFFM_SETSELECTIONW || message == BFFM_SETSTATUSTEXTW || message == BFFM_ENABLEOK) {
      PickerMessage m{message, wParam, lParam, L"", ShellIdList()};
      if (message == BFFM_SETSTATUSTEXTW || (message == BFFM_SETSELECTIONW && wParam)) {
        m.text = reinterpret_cast<const wchar_t*>(lParam);
      } else if (message == BFFM_SETSELECTIONW) {
        m.idList = CloneIdList(reinterpret_cast<LPCITEMIDLIST>(lParam));
      }
      self->log_.push_back(std::move(m));
    }
    return ::CallWindowProcW(oldProc_, wnd, message, wParam, lParam);
  }

  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD) {
    PickerDriver* self = current_;
    if (!self || !self->picker_ || !::IsWindow(self->picker_)) return;
    if (!self->actionRan_) {
      if (!::IsWindowVisible(self->picker_)) return;
      self->actionRan_ = true;
      self->action_(self->picker_);
    } else if (++self->ticksAfter_ == 40) {
      // Whatever the action left open is cancelled.
      ADD_FAILURE() << "the picker was left open";
      Press(self->picker_, IDCANCEL);
    }
  }

  static inline PickerDriver* current_ = nullptr;
  Action action_;
  bool actionRan_ = false;
  int ticksAfter_ = 0;
  int dialogs_ = 0;
  HWND picker_ = nullptr;
  static inline WNDPROC oldProc_ = nullptr;
  std::optional<SIZE> size_;
  std::vector<PickerMessage> log_;
};

}  // namespace pagex::testing
