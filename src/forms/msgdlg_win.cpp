#include "forms/msgdlg.h"

#include <windows.h>

#include <cwchar>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/scoped.h"
#include "text/encoding.h"

namespace pagex::forms {

namespace {

// Set while a box is on its way up: the first dialog window that this thread
// activates is that box, and it is moved to the screen's centre.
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

// A system message box, modal to the window of the moment and centred on the
// screen.
int CentredBox(std::wstring_view message, const wchar_t* caption, UINT type) {
  const std::wstring text(message);
  HWND owner = Application().BoxOwner();
  centreNextBox = true;
  int answer;
  {
    ScopedHook hook(::SetWindowsHookExW(WH_CBT, CentreBoxHook, nullptr, ::GetCurrentThreadId()));
    answer = ::MessageBoxW(owner, text.c_str(), caption, type | (owner ? 0 : MB_TASKMODAL));
  }
  centreNextBox = false;
  return answer;
}

}  // namespace

void ShowErrorDialogW(std::wstring_view message) { CentredBox(message, L"ｴﾗｰ", MB_OK | MB_ICONERROR); }

void ShowErrorDialog(std::string_view message) { ShowErrorDialogW(Cp932ToWide(message)); }

void ShowPathWithoutCp932Form(std::wstring_view path) {
  ShowErrorDialogW(L"このファイル名には Shift-JIS (コード ページ 932) で表せない文字があるため、"
                   L"使えません。\n\n" +
                   std::wstring(path));
}

Answer AskYesNoCancel(std::wstring_view question) {
  const std::wstring title = Application().Title();
  switch (CentredBox(question, title.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1)) {
    case IDYES: return Answer::kYes;
    case IDNO: return Answer::kNo;
  }
  return Answer::kCancel;
}

void ShowInformation(std::wstring_view message) {
  const std::wstring title = Application().Title();
  CentredBox(message, title.c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace pagex::forms
