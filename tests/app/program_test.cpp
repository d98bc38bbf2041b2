// PagexG.exe itself, started as its user starts it: its main window comes up
// with focus in the input file edit, laid out for the display's dpi, and the
// program ends when the window is closed.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "about/aboutbox.h"
#include "app/mainwindow.h"
#include "forms/scoped.h"
#include "support/window_support.h"

namespace pagex {
namespace {

using testing::ChildRect;
using testing::ClassOf;
using testing::ClientSize;
using testing::Rect;
using testing::Text;

// This build's PagexG.exe.
std::wstring BuiltProgram() {
  std::wstring exe;
  for (const char* p = PAGEXG_EXE; *p; ++p) exe += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return exe;
}

class RunningProgram {
 public:
  explicit RunningProgram(const std::wstring& exe = BuiltProgram()) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
      ADD_FAILURE() << "PagexG.exe did not start: error " << ::GetLastError();
      return;
    }
    process_.reset(info.hProcess);
    forms::ScopedHandle thread(info.hThread);
    pid_ = info.dwProcessId;
  }
  ~RunningProgram() {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    if (HWND w = Find(L"TMainFm", true)) ::PostMessageW(w, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.get(), 15000) != WAIT_OBJECT_0)
      ::TerminateProcess(process_.get(), 99);
  }

  // A top-level window of the program, of the given class.
  HWND Find(const wchar_t* windowClass, bool visible) const {
    return testing::FindTopWindow(
        {.windowClass = windowClass, .process = pid_, .visible = visible, .enabledOnly = false});
  }
  HWND WaitForMainWindow() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (process_ && std::chrono::steady_clock::now() < deadline) {
      if (HWND w = Find(L"TMainFm", true)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
  }
  // The exit code, or -1 when the program is still running after 20 s.
  long WaitForExit() const {
    if (::WaitForSingleObject(process_.get(), 20000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.get(), &code);
    return static_cast<long>(code);
  }

 private:
  forms::ScopedHandle process_;
  DWORD pid_ = 0;
};

// The display's dpi as Wine takes it from the registry, for the programs
// started while the object lives.
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(DWORD dpi) {
    DWORD size = sizeof old_;
    had_ = ::RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &old_,
                          &size) == ERROR_SUCCESS;
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~ScopedLogPixels() {
    if (had_)
      ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &old_, sizeof old_);
    else
      ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
  }

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  DWORD old_ = 0;
  bool had_ = false;
};

TEST(Program, ShowsItsMainWindowWithTheOtherTwoHiddenAndEndsWhenItIsClosed) {
  RunningProgram program;
  HWND main = program.WaitForMainWindow();
  ASSERT_TRUE(main) << "no main window";
  EXPECT_EQ(Text(main), L"CALEID Read Only Text アドイン作成");
  EXPECT_EQ(ClientSize(main).cx, 314);
  EXPECT_EQ(ClientSize(main).cy, 272);
  // Focus arrives as the window is activated, just after it shows.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &gui) &&
         gui.hwndFocus != ::GetDlgItem(main, IDE_SRC_FILE) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(gui.hwndFocus, ::GetDlgItem(main, IDE_SRC_FILE));
  for (const wchar_t* hidden : {L"TAboutBox", L"TSysSetFm"}) {
    HWND w = program.Find(hidden, false);
    ASSERT_TRUE(w) << testing::Utf8(hidden);
    EXPECT_EQ(::GetWindow(w, GW_OWNER), main);
  }

  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST(Program, StartsScaledOnA144DpiDisplay) {
  // The setting lasts only until the program has read it, at its start.
  auto dpi = std::make_optional<ScopedLogPixels>(144);
  RunningProgram program;
  HWND main = program.WaitForMainWindow();
  dpi.reset();
  ASSERT_TRUE(main) << "no main window";
  EXPECT_EQ(ClientSize(main).cx, 471);
  EXPECT_EQ(ClientSize(main).cy, 408);
  EXPECT_EQ(ChildRect(::GetDlgItem(main, IDE_SRC_FILE)), (Rect{24, 96, 422, 30}));
  EXPECT_EQ(ChildRect(::GetDlgItem(main, IDE_PASSWORD)), (Rect{117, 312, 326, 36}));
  EXPECT_EQ(ChildRect(::GetDlgItem(main, IDB_ABOUT)), (Rect{300, 12, 146, 38}));
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

BOOL CALLBACK FindVersionLabel(HWND w, LPARAM found) {
  if (::GetDlgCtrlID(w) != IDT_VERSION) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

// From a folder whose name has no Shift-JIS form (José), the program still finds
// its own file, through its short name: the About box reads its version from it.
TEST(Program, StartsFromAFolderWithoutAShiftJisName) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"Jos\u00E9 " + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring exe = folder + L"\\PagexG.exe";
  ASSERT_TRUE(::CopyFileW(BuiltProgram().c_str(), exe.c_str(), FALSE));
  {
    RunningProgram program(exe);
    HWND main = program.WaitForMainWindow();
    ASSERT_TRUE(main) << "no main window";
    HWND about = program.Find(L"TAboutBox", false);
    ASSERT_TRUE(about);
    // The label stands in the box's panel.
    HWND version = nullptr;
    ::EnumChildWindows(about, FindVersionLabel, reinterpret_cast<LPARAM>(&version));
    EXPECT_EQ(Text(version), L"Version 1.0.1.0");
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0);
  }
  ::DeleteFileW(exe.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace pagex
