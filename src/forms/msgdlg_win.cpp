#include "forms/msgdlg.h"

#include <windows.h>

#include <cwchar>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/scoped.h"
#include "text/encoding.h"

namespace pagex::forms {

namespace {

// Set while an error dialog is on its way up: the first dialog window that
// this thread activates is that box, and it is moved to the screen's centre.
thread_local bool centreNextBox = false;

LRESULT CALLBACK CentreBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && centreNextBox) {
    HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t name[16];
    if (::GetClassNameW(box, name, 16) && std::wcscmp(name, L"#32770") == 0) {
      centreNextBox = false;
      CenterOnScreen(box);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void ShowErrorDialogW(std::wstring_view message) {
  const std::wstring text(message);
  HWND owner = Application().BoxOwner();
  centreNextBox = true;
  {
    ScopedHook hook(::SetWindowsHookExW(WH_CBT, CentreBoxHook, nullptr, ::GetCurrentThreadId()));
    ::MessageBoxW(owner, text.c_str(), L"ｴﾗｰ", MB_OK | MB_ICONERROR | (owner ? 0 : MB_TASKMODAL));
  }
  centreNextBox = false;
}

void ShowErrorDialog(std::string_view message) { ShowErrorDialogW(Cp932ToWide(message)); }

void ShowPathWithoutCp932Form(std::wstring_view path) {
  ShowErrorDialogW(L"このファイル名には Shift-JIS (コード ページ 932) で表せない文字があるため、"
                   L"使えません。\n\n" +
                   std::wstring(path));
}

}  // namespace pagex::forms
