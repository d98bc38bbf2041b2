#include "forms/application.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/msgdlg.h"
#include "forms/text.h"
#include "text/cp932.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/osfile.h"

namespace pagex::forms {

namespace {

// What was being done with the file, as the line before its path says it.
const wchar_t* OperationText(IoOperation operation) {
  switch (operation) {
    case IoOperation::kOpenRead: return L"読み込むファイルを開けません:";
    case IoOperation::kCreate: return L"ファイルを作成できません:";
    case IoOperation::kRead: return L"ファイルを読み込めません:";
    case IoOperation::kWrite: return L"ファイルに書き込めません:";
    case IoOperation::kClose: return L"ファイルを閉じられません:";
    case IoOperation::kOpenFolder: return L"フォルダを開けません:";
    case IoOperation::kStart: return L"バッチファイルを起動できません:";
    case IoOperation::kRemove: return L"ファイルを削除できません:";
    case IoOperation::kUnknown: break;
  }
  return L"ファイル:";
}

}  // namespace

std::wstring FileErrorText(const IoError& error) {
  // The platform's text for the code comes first, as ever, with the period
  // rule; a code without a text of its own ("I/O ｴﾗｰ (112)") gets the
  // system's readable text after it, where there is one.
  const std::string first = error.what();
  std::wstring text;
  if (const std::string readable = error.Readable(); !readable.empty())
    text = Cp932ToWide(first + ": " + readable);
  else
    text = Cp932ToWide(WithClosingPeriod(first));
  if (!error.path().empty())
    text += L"\n" + std::wstring(OperationText(error.operation())) + L"\n" + Cp932ToWide(error.path());
  if (const Message* note = error.note()) text += L"\n" + Cp932ToWide(note->In(Language::kJapanese));
  return text;
}

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&controls);
}

void TApplication::Run() {
  terminated_ = false;
  if (mainForm_) mainForm_->Show();
  while (!terminated_) HandleMessage();
  terminated_ = false;
}

void TApplication::HandleMessage() {
  MSG msg;
  const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
  if (got <= 0) {  // WM_QUIT, or no message queue to wait on
    terminated_ = true;
    return;
  }
  Dispatch(msg);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    Dispatch(msg);
  }
}

void TApplication::Terminate() { ::PostQuitMessage(0); }

void TApplication::Dispatch(MSG& msg) {
  if (msg.hwnd) {
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    if (root && FormOf(root) && ::IsDialogMessageW(root, &msg)) return;
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

void TApplication::FormMade(TForm* form) {
  live_.push_back(form);
  if (!mainForm_) mainForm_ = form;
}

void TApplication::FormGone(TForm* form) {
  std::erase(live_, form);
  if (mainForm_ == form) mainForm_ = nullptr;
}

TForm* TApplication::FormOf(HWND hwnd) const {
  for (TForm* form : live_)
    if (form->Handle() == hwnd) return form;
  return nullptr;
}

std::string TApplication::ExeName() const {
  const std::wstring full = ModulePath();
  std::string path;
  if (WideToCp932(full, path)) return path;
  // A folder such as C:\Users\José has no Shift-JIS form; its short (8.3) name,
  // where the volume keeps one, names the same file in ASCII.
  std::wstring shortPath(MAX_PATH, L'\0');
  DWORD n = ::GetShortPathNameW(full.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (n > shortPath.size()) {
    shortPath.resize(n);
    n = ::GetShortPathNameW(full.c_str(), shortPath.data(), n);
  }
  shortPath.resize(n < shortPath.size() ? n : 0);
  if (!shortPath.empty() && WideToCp932(shortPath, path)) return path;
  throw Error(Cp932Message(
      L"プログラムのパスに Shift-JIS (コード ページ 932) で表せない文字があります"));
}

std::wstring TApplication::Title() const {
  std::wstring name = ModulePath();
  name.erase(0, name.find_last_of(L"\\/:") + 1);  // npos + 1 is 0: no folder
  if (const std::size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos) name.resize(dot);
  return name;
}

HWND TApplication::BoxOwner() const {
  if (HWND active = ::GetActiveWindow()) return active;
  if (mainForm_ && mainForm_->Visible()) return mainForm_->Handle();
  return nullptr;
}

void TApplication::HandleException() noexcept {
  const std::exception_ptr error = std::current_exception();
  if (!error) return;
  try {
    try {
      std::rethrow_exception(error);
    } catch (const IoError& e) {
      ShowBox(FileErrorText(e));
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException(Cp932Message(L"不明なエラーが発生しました"));
    }
  } catch (...) {
    // Not even the box could be shown; the program carries on.
  }
}

void TApplication::ShowException(std::string_view message) { ShowBox(Cp932ToWide(WithClosingPeriod(message))); }

void TApplication::ShowBox(std::wstring_view message) {
  const std::wstring text = WrapForBox(message);
  const std::wstring title = Title();
  HWND owner = BoxOwner();
  ::MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | (owner ? 0 : MB_TASKMODAL));
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

HCURSOR TScreen::CursorHandle() const {
  switch (cursor_) {
    case crHourGlass: return ::LoadCursorW(nullptr, IDC_WAIT);
    case crDefault: break;
  }
  return nullptr;
}

void TScreen::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (HCURSOR handle = CursorHandle()) {
    ::SetCursor(handle);
    return;
  }
  // Back to each window's own cursor: the window under the mouse sets it now,
  // not only at the next move.
  POINT p;
  if (!::GetCursorPos(&p)) return;
  HWND under = ::WindowFromPoint(p);
  if (!under || ::GetWindowThreadProcessId(under, nullptr) != ::GetCurrentThreadId()) return;
  const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

}  // namespace pagex::forms
