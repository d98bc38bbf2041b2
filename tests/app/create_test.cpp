// The create command in the main window, driven through real messages under
// Wine: the input errors in their dialog, the run with its hourglass, Abort
// button, disabled buttons and per-volume password, the errors in the
// application's error box, a close during the run, and the build itself:
// AdiGen.bat started through the system's cmd, which finds a stand-in for
// LSI-C's make in the LSI-C bin folder, so that add-ins arrive in the save
// folder. The files are those that pagexgen writes.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "support/program.h"
#include "forms/scoped.h"
#include "support/window_support.h"
#include "generate/buildfiles.h"
#include "generate/inputs.h"
#include "text/cp932.h"
#include "support/words.h"
#include "text/messages.h"
#include "generate/runfiles.h"
#include "generate/textdat_decode.h"
#include "generate/volumes.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/osfile.h"
#include "support/program_run_win.h"
#include "support/scoped_env_win.h"
#include "text/reading.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using pagex::testing::Ja;

// CP932 text of a readable (UTF-8) literal.
std::string Cp932(const char* utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp932(utf8, out)) << utf8;
  return out;
}

using forms::Application;
using forms::Screen;
using testing::BoxContents;
using testing::CrLfLines;
using testing::Pump;
using testing::ReadBox;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::Utf8;

HWND H(const forms::TControl* control) { return control->Handle(); }

// --- Files by their CP932 paths ------------------------------------------------

std::filesystem::path Native(const std::string& cp932) { return Cp932ToWide(cp932); }

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(Native(path), ec);
}

std::string Read(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The names in a folder, sorted (CP932).
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  ListFolder(folder, [&](const std::string& name) {
    if (name != "." && name != "..") names.push_back(name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::string N(int n) { return std::to_string(n); }

// The first line of the application's box for a file error of `code`: the
// platform's text ("ﾌｧｲﾙが見つかりません." with its period, "I/O ｴﾗｰ (5)"), and
// after a bare number the system's own text for it, where it has one.
std::wstring FileErrorLine(DWORD code) {
  const std::wstring platform = Cp932ToWide(IoError(static_cast<int>(code)).what());
  if (code == ERROR_FILE_NOT_FOUND) return platform + L".";
  wchar_t buffer[512];
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   buffer, 512, nullptr);
  std::wstring readable(buffer, n);
  while (!readable.empty() && std::wstring_view(L"\r\n ").find(readable.back()) != std::wstring_view::npos)
    readable.pop_back();
  return readable.empty() ? platform : platform + L": " + readable;
}

// The application's box for a file error: that line, what was being done,
// and the file on a line of its own.
std::wstring FileErrorBox(DWORD code, const wchar_t* doing, const std::string& path) {
  return FileErrorLine(code) + L"\n" + doing + L"\n" + Cp932ToWide(path);
}

// The error the system gives for opening `path` to read it.
DWORD OpenError(const std::string& path) {
  HANDLE h = ::CreateFileW(Cp932ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD code = ::GetLastError();
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  return h == INVALID_HANDLE_VALUE ? code : 0;
}

// Waits up to a minute for `done`, handling the window's messages meanwhile.
bool WaitFor(const std::function<bool()>& done) { return testing::PumpUntil(done, 60000); }

// --- A place to run in ---------------------------------------------------------

constexpr char kTemplate[] = "TARGET = X\r\nOBJS = Y\r\n\ttools\\mkuadin $(TARGET)\r\n";

// The three folders of a run under a fresh temporary folder, named as given
// (CP932): the template in the viewer folder, the stand-in make in the LSI-C
// bin folder, and the main window's folder settings pointing at them. A save
// folder named as the viewer folder is that folder.
struct Workspace {
  TempFolder temp;
  std::string lsic, viewer, save, input;

  explicit Workspace(const std::string& lsicName = "lsic", const std::string& viewerName = "viewer",
                     const std::string& saveName = "save")
      : lsic(temp.File(lsicName)),
        viewer(temp.File(viewerName)),
        save(temp.File(saveName)),
        input(temp.File("in.txt")) {
    for (const std::string* f : {&lsic, &viewer, &save}) {
      if (!Exists(*f)) {
        EXPECT_TRUE(std::filesystem::create_directory(Native(*f))) << *f;
      }
    }
    Write(JoinPath(viewer, kTemplateFileName), kTemplate);
    const std::wstring make = Cp932ToWide(STANDIN_MAKE_EXE);
    EXPECT_TRUE(::CopyFileW(std::filesystem::path(make).make_preferred().c_str(),
                            (Native(lsic) / L"make.exe").c_str(), FALSE));
    ProgramSettings().lsicBin = lsic;
    ProgramSettings().pagexSrc = viewer;
    ProgramSettings().addinSave = save;
  }

  std::string InViewer(const std::string& name) const { return JoinPath(viewer, name); }
  std::string TextDat(int n) const { return InViewer(TextDatName(n)); }
};

// A line of volume v of VolumesText: 9,999 bytes of letter 'a' + v - 1
// (wrapping after z).
std::string VolumeLine(int v) { return std::string(9999, static_cast<char>('a' + (v - 1) % 26)); }

// A text of `volumes` volumes: two lines of 9,999 bytes fill a volume to
// 20,000, and a third does not fit.
std::string VolumesText(int volumes) {
  std::string text;
  for (int v = 1; v <= volumes; ++v) text += VolumeLine(v) + "\r\n" + VolumeLine(v) + "\r\n";
  return text;
}

// Volume v of VolumesText is in its text data file, whole.
void ExpectWholeVolume(const Workspace& w, int v, const std::string& password = {}) {
  SCOPED_TRACE("volume " + N(v));
  ASSERT_TRUE(Exists(w.TextDat(v)));
  const DecodedVolume got = DecodeTextDat(w.TextDat(v), password);
  EXPECT_EQ(got.enciphered, !password.empty());
  EXPECT_EQ(got.lines, (std::vector<std::string>{VolumeLine(v), VolumeLine(v)}));
}

// The box of the first build to end from now on, read and closed: the window
// shows it once the build's batch has ended.
BoxContents BuildReport();

// The last lines of a report: where the build's log is.
std::wstring LogLines(const Workspace& w) { return L"\nビルドの記録:\n" + Cp932ToWide(w.InViewer("AdiGen.log")); }

// The text of the box that reports a build in `w` whose `volumes` add-ins
// all arrived in `folder`.
std::wstring AllArrived(const Workspace& w, int volumes, const std::string& folder) {
  return L"ビルドが終わりました。アドイン " + std::to_wstring(volumes) + L" 個ができています:\n" + Cp932ToWide(folder) +
         LogLines(w);
}

// The build of `volumes` volumes reports that every add-in arrived in
// `folder`, and they are there, each the stand-in make's work on its own
// volume, and the viewer folder keeps none when it is another folder. The
// stand-in's complaints, if any, are shown.
void ExpectAddins(const Workspace& w, const std::string& folder, const std::string& name, int volumes) {
  const BoxContents report = BuildReport();
  EXPECT_EQ(report.text, AllArrived(w, volumes, folder)) << "make.err: " << Read(w.InViewer("make.err"));
  EXPECT_EQ(report.caption, Application().Title());
  EXPECT_EQ(report.icon, ::LoadIconW(nullptr, IDI_INFORMATION));
  for (int n = 1; n <= volumes; ++n) {
    const std::string adi = VolumeAddinName(name, n, volumes) + ".adi";
    const std::string want = "adi of volume " + N(n) + "\r\n" + Read(w.TextDat(n));
    EXPECT_EQ(Read(JoinPath(folder, adi)), want) << adi << " is not in " << folder;
    if (folder != w.viewer) {
      EXPECT_FALSE(Exists(w.InViewer(adi))) << adi;
    }
  }
  // Nothing for a volume beyond them.
  EXPECT_FALSE(Exists(JoinPath(folder, VolumeAddinName(name, volumes + 1, volumes + 1) + ".adi")));
}

// The build of `volumes` volumes has run to its end, its add-ins in the save
// folder, and said so.
void WaitForBuild(const Workspace& w, const std::string& name, int volumes) {
  ExpectAddins(w, w.save, name, volumes);
}

// --- Driving the window --------------------------------------------------------

// How a question box (Yes, No, Cancel) is answered.
enum class Reply {
  kYesButton,
  kNoButton,
  kEnter,  // the key, on the button that has the focus
  kEsc,
  kCloseThenYes,  // the main window is closed, then Yes pressed
};

// Reads and closes every message box of the window's thread that comes up
// while it lives, from a thread of its own: a question box as `reply` says,
// any other with OK.
class BoxWatch {
 public:
  explicit BoxWatch(Reply reply = Reply::kEsc)
      : reply_(reply), driver_(testing::EveryWindow{}, L"#32770", [this](HWND box) {
          boxes_.push_back(ReadBox(box));
          Answer(box);
          ++seen_;
        }) {}
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  // How many boxes were seen and answered so far.
  int Seen() const { return seen_; }
  // The boxes seen, once stopped.
  const std::vector<BoxContents>& Stop() {
    driver_.Stop();
    return boxes_;
  }

 private:
  // A key as the keyboard delivers it: to the window with the focus.
  static void Key(HWND box, WPARAM key) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND focus = ::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &info) && info.hwndFocus
                     ? info.hwndFocus
                     : box;
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
  }
  void Answer(HWND box) {
    if (!::GetDlgItem(box, IDYES)) return testing::PressButton(box, IDOK);
    switch (reply_) {
      case Reply::kYesButton: return testing::PressButton(box, IDYES);
      case Reply::kNoButton: return testing::PressButton(box, IDNO);
      case Reply::kEnter: return Key(box, VK_RETURN);
      case Reply::kEsc: return Key(box, VK_ESCAPE);
      case Reply::kCloseThenYes: {
        // Sent, so that the close is handled (by the box's own message loop)
        // before the button is pressed.
        DWORD_PTR ignored;
        ::SendMessageTimeoutW(MainFm()->Handle(), WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &ignored);
        return testing::PressButton(box, IDYES);
      }
    }
  }
  Reply reply_;
  std::vector<BoxContents> boxes_;
  std::atomic<int> seen_{0};
  testing::WindowDriver driver_;  // last: it starts watching once the rest is made
};

BoxContents BuildReport() {
  BoxWatch watch;
  EXPECT_TRUE(WaitFor([&] { return watch.Seen() > 0; })) << "the end of the build was not reported";
  const std::vector<BoxContents>& boxes = watch.Stop();
  return boxes.empty() ? BoxContents{} : boxes.front();
}

// The window as a box comes up, seen on the window's thread.
struct WindowState {
  forms::TCursor cursor = forms::crDefault;
  bool abortVisible = false;
  bool createEnabled = false;
  bool settingsEnabled = false;
  bool operator==(const WindowState&) const = default;
};
std::ostream& operator<<(std::ostream& os, const WindowState& s) {
  return os << "{cursor " << s.cursor << ", Abort " << (s.abortVisible ? "shown" : "hidden") << ", create "
            << (s.createEnabled ? "enabled" : "disabled") << ", settings "
            << (s.settingsEnabled ? "enabled" : "disabled") << "}";
}
WindowState StateNow() {
  return {Screen().Cursor(), MainFm()->AbortBtn->Visible(), MainFm()->PagexMkBtn->Enabled(),
          MainFm()->SysSetBtn->Enabled()};
}
constexpr WindowState kIdle{forms::crDefault, false, true, true};

// What one press of the create button showed.
struct Pressed {
  std::vector<BoxContents> boxes;
  std::vector<WindowState> atBoxes;  // the window as each box came up
};

// Records the window's state each time a dialog window of this thread is
// activated.
class BoxStates {
 public:
  explicit BoxStates(std::vector<WindowState>& states)
      : hook_(::SetWindowsHookExW(WH_CBT, &BoxStates::Hook, nullptr, ::GetCurrentThreadId())) {
    states_ = &states;
  }
  ~BoxStates() { states_ = nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && states_ && testing::ClassOf(reinterpret_cast<HWND>(wParam)) == L"#32770")
      states_->push_back(StateNow());
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline std::vector<WindowState>* states_ = nullptr;
  forms::ScopedHook hook_;
};

// Presses "Pagex 作成" as a click does; the command runs to its end inside. A
// question box is answered as `reply` says.
Pressed PressCreate(Reply reply = Reply::kEsc) {
  Pressed pressed;
  BoxWatch watch(reply);
  {
    BoxStates states(pressed.atBoxes);
    ::SendMessageW(H(MainFm()->PagexMkBtn), BM_CLICK, 0, 0);
  }
  pressed.boxes = watch.Stop();
  return pressed;
}

// Runs `at(n)` on the window's thread as volume n begins: the writer reads the
// password box once for each volume, just after creating its file. What `at`
// posts is handled in the window's message handling before the next volume.
class AtVolume {
 public:
  explicit AtVolume(std::function<void(int)> at)
      : at_(std::move(at)),
        hook_(::SetWindowsHookExW(WH_CALLWNDPROC, &AtVolume::Hook, nullptr, ::GetCurrentThreadId())),
        after_(::SetWindowsHookExW(WH_CALLWNDPROCRET, &AtVolume::After, nullptr, ::GetCurrentThreadId())) {
    active_ = this;
  }
  ~AtVolume() { active_ = nullptr; }

 private:
  // The writer reads the box once for each volume, before it writes it (its
  // file is made by a second thread, so it may not be there yet). The box is
  // read at other times too, in its own click: a read counts only while the
  // run shows Abort and no message to the box or about its click is being
  // handled.
  static bool AboutTheBox(const CWPSTRUCT& m) {
    const HWND box = H(MainFm()->PasswordCbx);
    return (m.hwnd == box && m.message != BM_GETCHECK) ||
           (m.message == WM_COMMAND && reinterpret_cast<HWND>(m.lParam) == box);
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && active_ && MainFm()) {
      if (AboutTheBox(*sent)) {
        ++active_->inBox_;
      } else if (sent->message == BM_GETCHECK && sent->hwnd == H(MainFm()->PasswordCbx) &&
                 active_->inBox_ == 0 && MainFm()->AbortBtn->Visible()) {
        active_->at_(++active_->volume_);
      }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK After(int code, WPARAM wParam, LPARAM lParam) {
    const auto* done = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && active_ && MainFm()) {
      const CWPSTRUCT m{done->lParam, done->wParam, done->message, done->hwnd};
      if (AboutTheBox(m) && active_->inBox_ > 0) --active_->inBox_;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  std::function<void(int)> at_;
  int volume_ = 0;  // volumes begun
  int inBox_ = 0;   // messages to the box or about its click being handled
  forms::ScopedHook hook_, after_;
  static inline AtVolume* active_ = nullptr;
};

// Runs `at` on the window's thread when it takes the message `message` posted
// to `hwnd` from its queue, before the message is handled.
class OnPosted {
 public:
  OnPosted(HWND hwnd, UINT message, std::function<void()> at)
      : hwnd_(hwnd), message_(message), at_(std::move(at)),
        hook_(::SetWindowsHookExW(WH_GETMESSAGE, &OnPosted::Hook, nullptr, ::GetCurrentThreadId())) {
    active_ = this;
  }
  ~OnPosted() { active_ = nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && active_ && m->hwnd == active_->hwnd_ &&
        m->message == active_->message_)
      active_->at_();
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HWND hwnd_;
  UINT message_;
  std::function<void()> at_;
  forms::ScopedHook hook_;
  static inline OnPosted* active_ = nullptr;
};

// Ends the test process with a failure when it is not disarmed in time: a
// window that hangs for good would otherwise hang the test with it.
class Watchdog {
 public:
  explicit Watchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(120))
      : thread_([this, what, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "FAILED: %s: the window still hangs after %d s\n", what,
                         static_cast<int>(limit.count()));
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

// The system starts a batch file through the command interpreter that COMSPEC
// names: while this lives, every start fails, and the window says so in a box.
// A test that sees no box started nothing.
struct NoCommandInterpreter : ScopedEnv {
  NoCommandInterpreter() : ScopedEnv(L"COMSPEC", L"C:\\nowhere\\cmd.exe") {}
};

class CreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Initialize();
    MakeWindows();
  }
  static void MakeWindows() {
    testing::StartProgram();
    ASSERT_TRUE(MainFm());
    MainFm()->Show();
    Pump();
  }
  void TearDown() override {
    testing::StopProgram();
  }

  static void Fill(const std::string& source, const std::string& title, const std::string& name) {
    MainFm()->SrcFileEd->SetText(source);
    MainFm()->AddinTitleEd->SetText(title);
    MainFm()->AddinFileNameEd->SetText(name);
  }
  static void UsePassword(std::wstring_view password) {
    ::SendMessageW(H(MainFm()->PasswordCbx), BM_CLICK, 0, 0);
    ASSERT_TRUE(MainFm()->PasswordCbx->Checked());
    MainFm()->PasswordEd->SetText("");
    testing::Type(H(MainFm()->PasswordEd), password);
  }
};

// --- Input errors --------------------------------------------------------------

TEST_F(CreateTest, InputErrorsComeInTheirOrderInTheErrorDialogAndWriteNothing) {
  Workspace w;
  Write(w.input, VolumesText(1));
  const std::string missing = w.temp.File("missing");
  struct Case {
    const char* what;
    std::string source, title, name;
    std::string lsic, viewer, save;  // empty: the workspace's
    std::string message;
  };
  const Case cases[] = {
      {"all empty", "", "", "", "", "", "", Ja(msg::kNoSourceFile)},
      {"no input file", "", "T", "NAME", "", "", "", Ja(msg::kNoSourceFile)},
      {"no title", w.input, "", "", "", "", "", Ja(msg::kNoAddinTitle)},
      {"no file name", w.input, "T", "", "", "", "", Ja(msg::kNoAddinFileName)},
      {"a blank in the name", w.input, "T", "A B", "", "", "", Ja(msg::kBadAddinFileName)},
      {"a name of blanks", w.input, "T", "  ", "", "", "", Ja(msg::kBadAddinFileName)},
      {"a device name", w.input, "T", "CON", "", "", "", Ja(msg::kBadAddinFileName)},
      {"a dot in the name", w.input, "T", "AB.ADI", "", "", "", Ja(msg::kBadAddinFileName)},
      // A folder's message names its setting and says where to set it.
      {"no viewer folder set", w.input, "T", "NAME", "", "-", "",
       Cp932("Pagex Src フォルダを指定して下さい。\n環境設定... で設定します。")},
      {"no folder set at all (a first start)", w.input, "T", "NAME", "-", "-", "-",
       Cp932("Pagex Src フォルダを指定して下さい。\n環境設定... で設定します。")},
      {"a viewer folder that is not there", w.input, "T", "NAME", "", missing, "",
       Cp932("Pagex Src フォルダが見つかりません: ") + missing + Cp932("\n環境設定... で設定します。")},
      {"a save folder that is not there", w.input, "T", "NAME", "", "", missing,
       Cp932("Addin 保存 フォルダが見つかりません: ") + missing + Cp932("\n環境設定... で設定します。")},
      {"an LSI-C folder that is not there", w.input, "T", "NAME", missing, "", "",
       Cp932("LSI-C bin フォルダが見つかりません: ") + missing + Cp932("\n環境設定... で設定します。")},
      {"a quote in the LSI-C folder", w.input, "T", "NAME", "C:\\a\"b", "", "",
       Cp932("フォルダ名には \" と制御文字は使えません: C:\\a\"b\n環境設定... で設定します。")},
  };
  const std::vector<std::string> before = Listing(w.viewer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramSettings().lsicBin = c.lsic.empty() ? w.lsic : c.lsic == "-" ? "" : c.lsic;
    ProgramSettings().pagexSrc = c.viewer.empty() ? w.viewer : c.viewer == "-" ? "" : c.viewer;
    ProgramSettings().addinSave = c.save.empty() ? w.save : c.save == "-" ? "" : c.save;
    Fill(c.source, c.title, c.name);
    // The command leaves the cursor as it finds it after an input error.
    Screen().SetCursor(forms::crHourGlass);
    const Pressed pressed = PressCreate();
    EXPECT_EQ(Screen().Cursor(), forms::crHourGlass);
    Screen().SetCursor(forms::crDefault);

    ASSERT_EQ(pressed.boxes.size(), 1u);
    const BoxContents& box = pressed.boxes[0];
    EXPECT_EQ(box.caption, L"ｴﾗｰ");
    EXPECT_EQ(Utf8(box.text), Utf8(Cp932ToWide(c.message)));
    EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(Listing(w.viewer), before);
    EXPECT_FALSE(MainFm()->AbortBtn->Visible());
  }
}

// The password box ticked with no password is an input error, as an empty
// title is, and so is a password that breaks the rule of typing, however it
// came into the edit: nothing is written, nothing is started. Unticked, the
// password is not asked for.
TEST_F(CreateTest, ATickedPasswordBoxNeedsAPasswordThatCanBeTyped) {
  Workspace w;
  Write(w.input, VolumesText(1));
  Fill(w.input, "T", "NAME");
  ::SendMessageW(H(MainFm()->PasswordCbx), BM_CLICK, 0, 0);
  ASSERT_TRUE(MainFm()->PasswordCbx->Checked());
  struct Case {
    std::string password;
    std::string message;
  };
  for (const Case& c : {Case{"", Ja(msg::kNoPassword)}, Case{"a-b", Ja(msg::kBadPassword)}}) {
    SCOPED_TRACE(c.password);
    MainFm()->PasswordEd->SetText(c.password);
    const Pressed pressed = PressCreate();
    ASSERT_EQ(pressed.boxes.size(), 1u);
    EXPECT_EQ(pressed.boxes[0].caption, L"ｴﾗｰ");
    EXPECT_EQ(Utf8(pressed.boxes[0].text), Utf8(Cp932ToWide(c.message)));
    EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
    EXPECT_EQ(StateNow(), kIdle);
  }
  ::SendMessageW(H(MainFm()->PasswordCbx), BM_CLICK, 0, 0);
  EXPECT_TRUE(PressCreate().boxes.empty());
  WaitForBuild(w, "NAME", 1);
  EXPECT_FALSE(DecodeTextDat(w.TextDat(1), "").enciphered);
}

// A field of blanks is not empty: the title passes as it is, and an input
// file of blanks is looked for, and not found (Wine: no such path).
TEST_F(CreateTest, FieldsOfBlanksPassTheirChecks) {
  Workspace w;
  Write(w.input, VolumesText(1));
  Fill(" ", "T", "NAME");
  Pressed pressed;
  {
    NoCommandInterpreter noStart;
    pressed = PressCreate();
  }
  ASSERT_EQ(pressed.boxes.size(), 1u);
  EXPECT_EQ(pressed.boxes[0].caption, Application().Title());
  EXPECT_EQ(Utf8(pressed.boxes[0].text), Utf8(FileErrorBox(OpenError(" "), L"読み込むファイルを開けません:", " ")));

  Fill(w.input, "   ", "NAME");
  pressed = PressCreate();
  EXPECT_TRUE(pressed.boxes.empty());
  EXPECT_EQ(CrLfLines(Read(w.InViewer(ResponseFileName(1))))[0], "   ");
  WaitForBuild(w, "NAME", 1);
}

// --- Runs ----------------------------------------------------------------------

// An empty text, or one that a Ctrl-Z ends at once, writes nothing and
// starts nothing, and says so in an information box that names it.
TEST_F(CreateTest, ATextWithoutVolumesWritesNothingStartsNothingAndSaysSo) {
  Workspace w;
  for (const std::string& text : {std::string(), std::string("\x1A" "after the end of the text\r\n")}) {
    SCOPED_TRACE(text.size());
    Write(w.input, text);
    Fill(w.input, "T", "NAME");
    NoCommandInterpreter noStart;  // a start would say so in a box
    const Pressed pressed = PressCreate();
    ASSERT_EQ(pressed.boxes.size(), 1u);
    const BoxContents& box = pressed.boxes[0];
    EXPECT_EQ(box.caption, Application().Title());
    EXPECT_EQ(Utf8(box.text),
              Utf8(L"入力ファイルにはテキストがありません。何も書き込みませんでした。\n" + Cp932ToWide(w.input)));
    EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_INFORMATION));
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(pressed.atBoxes, std::vector<WindowState>{kIdle});
    EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
    EXPECT_EQ(StateNow(), kIdle);
  }
}

// A click on Abort while volume 3 of 10 is being written is handled before
// volume 4, which is still written in full; the build files and the batch are
// those of 4 volumes, and the build makes 4 add-ins. Meanwhile the hourglass
// shows, Abort is there to press and the create and settings buttons are off.
TEST_F(CreateTest, AbortDuringVolume3Of10BuildsVolumes1To4) {
  Workspace w;
  Write(w.input, VolumesText(10));
  Fill(w.input, "Title", "ABCDEFGH");
  std::vector<WindowState> during;
  Pressed pressed;
  {
    AtVolume at([&](int n) {
      during.push_back(StateNow());
      if (n == 3) ::PostMessageW(H(MainFm()->AbortBtn), BM_CLICK, 0, 0);
    });
    pressed = PressCreate();
  }
  EXPECT_TRUE(pressed.boxes.empty());
  ASSERT_EQ(during.size(), 4u);
  for (const WindowState& s : during) EXPECT_EQ(s, (WindowState{forms::crHourGlass, true, false, false}));
  EXPECT_TRUE(MainFm()->Aborted);
  EXPECT_EQ(StateNow(), kIdle);

  for (int v = 1; v <= 4; ++v) ExpectWholeVolume(w, v);
  EXPECT_FALSE(Exists(w.TextDat(5)));
  EXPECT_TRUE(Exists(w.InViewer(VolumeMakeFileName(4))) && Exists(w.InViewer(ResponseFileName(4))));
  EXPECT_FALSE(Exists(w.InViewer(VolumeMakeFileName(5))) || Exists(w.InViewer(ResponseFileName(5))));
  const std::vector<std::string> batch = CrLfLines(Read(w.InViewer(kBatchFileName)));
  EXPECT_EQ(batch.size(), 1u + 7 * 4);
  EXPECT_EQ(batch[batch.size() - 3], "make");
  EXPECT_EQ(batch[batch.size() - 2], "copy ABCDEFG4.adi \"" + w.save + "\\\"");
  EXPECT_EQ(batch[batch.size() - 1], "if not errorlevel 1 del ABCDEFG4.adi");
  // The report says that the run was stopped, so that a partial build never
  // reads as the whole text.
  const BoxContents report = BuildReport();
  EXPECT_EQ(report.text, L"中止しました: 4 巻目までをビルドしました。\n" + AllArrived(w, 4, w.save));
  EXPECT_EQ(report.icon, ::LoadIconW(nullptr, IDI_INFORMATION));
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Exists(JoinPath(w.save, "ABCDEFG" + N(n) + ".adi"))) << n;
}

// The writer reads the password box and the password afresh for each volume:
// a password changed after volume 1 enciphers volume 2 with the new one, and
// a box unticked during volume 2 leaves volumes 3 and 4 plain.
TEST_F(CreateTest, ThePasswordIsReadAfreshForEachVolume) {
  Workspace w;
  Write(w.input, VolumesText(4));
  Fill(w.input, "T", "NAME");
  UsePassword(L"key");
  Pressed pressed;
  {
    AtVolume at([&](int n) {
      if (n == 1) ::PostMessageW(H(MainFm()->PasswordEd), WM_CHAR, L'2', 1);
      if (n == 2) ::PostMessageW(H(MainFm()->PasswordCbx), BM_CLICK, 0, 0);
    });
    pressed = PressCreate();
  }
  EXPECT_TRUE(pressed.boxes.empty());
  EXPECT_EQ(MainFm()->PasswordEd->Text(), "KEY2");
  EXPECT_FALSE(MainFm()->PasswordCbx->Checked());
  ExpectWholeVolume(w, 1, "KEY");
  ExpectWholeVolume(w, 2, "KEY2");
  ExpectWholeVolume(w, 3);
  ExpectWholeVolume(w, 4);
  WaitForBuild(w, "NAME", 4);
}

// A close while the run lets the window handle its messages ends the run as
// Abort does, starts no build and then closes the window, which ends the
// application's message loop.
TEST_F(CreateTest, ClosingTheWindowDuringARunEndsItAndStartsNothing) {
  Workspace w;
  Write(w.input, VolumesText(10));
  Fill(w.input, "T", "NAME");
  Pressed pressed;
  bool openAtVolume4 = false;
  {
    NoCommandInterpreter noStart;
    AtVolume at([&](int n) {
      if (n == 3) ::PostMessageW(MainFm()->Handle(), WM_CLOSE, 0, 0);
      if (n == 4) openAtVolume4 = MainFm()->Visible();
    });
    pressed = PressCreate();
  }
  EXPECT_TRUE(openAtVolume4) << "closed before the run was over";
  EXPECT_TRUE(pressed.boxes.empty());
  for (int v = 1; v <= 4; ++v) ExpectWholeVolume(w, v);
  EXPECT_FALSE(Exists(w.TextDat(5)));
  EXPECT_EQ(CrLfLines(Read(w.InViewer(kBatchFileName))).size(), 1u + 7 * 4);

  // The close came once the command had ended.
  EXPECT_FALSE(MainFm()->Visible()) << "the window stayed open";
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop would go on";
}

// --- Errors --------------------------------------------------------------------

// Errors of files and of the core reach the application's error box, with the
// window already back at rest; files written before stay, no build file is
// written after, and nothing is started. An earlier run's batch file stays
// when the run fails before its first volume, and is gone once a volume was
// begun. A missing template is found before anything is written. A text with
// LF line ends asks first and, read as it stands (No), is one line too long.
TEST_F(CreateTest, ErrorsShowInTheApplicationsErrorBoxWithTheWindowAtRest) {
  Workspace w;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<std::wstring()> message;  // as the box shows it
    std::vector<std::string> written;      // besides the template and what `arrange` made
    bool asks = false;                     // the question box comes first
    bool batchGone = false;                // the earlier run's batch file was removed
  };
  std::optional<FolderLock> lock;
  const Case cases[] = {
      {"a folder where TextDat.c2 goes",
       [&] {
         Write(w.input, VolumesText(3));
         std::filesystem::create_directory(Native(w.TextDat(2)));
       },
       [&] { return FileErrorBox(ERROR_ACCESS_DENIED, L"ファイルを作成できません:", w.TextDat(2)); },
       {"TextDat.c1"},
       false,
       true},
      {"no make file template",
       [&] {
         Write(w.input, VolumesText(2));
         std::filesystem::remove(Native(w.InViewer(kTemplateFileName)));
       },
       // With a line that says what the file is.
       [&] {
         return FileErrorBox(ERROR_FILE_NOT_FOUND, L"読み込むファイルを開けません:",
                             w.InViewer(kTemplateFileName)) +
                L"\nPagex Src フォルダに makefile.org (アドインのメイクファイルのひな形) がありません。";
       },
       {}},
      {"a line too long, in a file with LF line ends",
       [&] { Write(w.input, "short\n" + std::string(kVolumeLimit, 'x') + "\n"); },
       [] {
         return Cp932ToWide(Ja(msg::kLineTooLong, {"1", std::to_string(kVolumeLimit + 7), std::to_string(kMaxLineLength)}) +
                            Ja(msg::kLfLineEnds));
       },
       {},
       true},
      {"the input is an output of the run",
       [&] {
         Write(w.TextDat(1), VolumesText(1));
         MainFm()->SrcFileEd->SetText(w.TextDat(1));
       },
       [&] { return Cp932ToWide(OutputIsInput(w.TextDat(1)).what()); },
       {}},
      {"another run writes into the viewer folder",
       [&] {
         Write(w.input, VolumesText(1));
         lock.emplace();
         ASSERT_TRUE(lock->TryLock(w.viewer));
       },
       // A message that ends in a path gets no full stop after it.
       [&] { return Cp932ToWide(Ja(msg::kFolderInUse) + w.viewer); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Listing(w.viewer))
      if (name != kTemplateFileName) std::filesystem::remove_all(Native(w.InViewer(name)));
    Write(w.InViewer(kTemplateFileName), kTemplate);
    // An earlier run's batch stays as it was.
    Write(w.InViewer(kBatchFileName), "rem earlier\r\n");
    Fill(w.input, "T", "NAME");
    c.arrange();
    const std::vector<std::string> arranged = Listing(w.viewer);
    Pressed pressed;
    {
      NoCommandInterpreter noStart;
      pressed = PressCreate(Reply::kNoButton);
    }
    lock.reset();

    ASSERT_EQ(pressed.boxes.size(), c.asks ? 2u : 1u);
    const BoxContents& box = pressed.boxes.back();
    EXPECT_EQ(box.caption, Application().Title());
    EXPECT_EQ(Utf8(box.text), Utf8(c.message()));
    EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(pressed.atBoxes, std::vector<WindowState>(pressed.boxes.size(), kIdle));
    EXPECT_EQ(StateNow(), kIdle);

    std::vector<std::string> listing = arranged;
    listing.insert(listing.end(), c.written.begin(), c.written.end());
    if (c.batchGone) std::erase(listing, std::string(kBatchFileName));
    std::sort(listing.begin(), listing.end());
    listing.erase(std::unique(listing.begin(), listing.end()), listing.end());
    EXPECT_EQ(Listing(w.viewer), listing);
    if (!c.batchGone) {
      EXPECT_EQ(Read(w.InViewer(kBatchFileName)), "rem earlier\r\n");
    }
  }

  // The window is still usable: the next press builds.
  Write(w.input, VolumesText(3));
  Fill(w.input, "T", "NAME");
  EXPECT_TRUE(PressCreate().boxes.empty());
  WaitForBuild(w, "NAME", 3);
}

// A file error names the file and what was being done with it, the path on
// a line of its own, after the platform's text; a path too long for one line
// of the box is broken after its backslashes, so that the box stays on the
// screen.
TEST_F(CreateTest, AFileErrorNamesTheFileAndWhatWasDone) {
  Workspace w;
  Write(w.input, VolumesText(1));
  std::string deep = w.temp.path();
  while (deep.size() < 300) deep += "\\" + std::string(38, 'a');
  const std::string longPath = deep + "\\in.txt";
  struct Case {
    const char* what;
    std::string source;
    bool holdOpen = false;  // another program has the input open, sharing nothing
  };
  const Case cases[] = {
      {"the input held open by another program", w.input, true},
      {"the input path in double quotes", "\"" + w.input + "\""},
      {"a path of over 300 characters", longPath},
  };
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forms::ScopedHandle held;
    if (c.holdOpen) {
      held.reset(::CreateFileW(Cp932ToWide(c.source).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
    }
    const DWORD code = OpenError(c.source);
    ASSERT_NE(code, 0u);
    Fill(c.source, "T", "NAME");
    const Pressed pressed = PressCreate();
    held.reset();

    ASSERT_EQ(pressed.boxes.size(), 1u);
    const BoxContents& box = pressed.boxes[0];
    EXPECT_EQ(box.caption, Application().Title());
    EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_HAND));
    const std::wstring head = FileErrorLine(code) + L"\n読み込むファイルを開けません:\n";
    ASSERT_EQ(Utf8(box.text.substr(0, head.size())), Utf8(head));
    // The path, whole, each of its lines but the last ending in a backslash.
    std::wstring path = box.text.substr(head.size());
    for (std::size_t at = path.find(L'\n'); at != std::wstring::npos; at = path.find(L'\n', at)) {
      EXPECT_EQ(path[at - 1], L'\\') << Utf8(box.text);
      path.erase(at, 1);
    }
    EXPECT_EQ(Utf8(path), Utf8(Cp932ToWide(c.source)));
    EXPECT_LE(box.rect.right - box.rect.left, screenWidth * 3 / 4) << Utf8(box.text);
    EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
  }
}

// A build that cannot be started is reported with the system's reason, after
// every file has been written.
TEST_F(CreateTest, ABuildThatCannotStartIsReported) {
  Workspace w;
  Write(w.input, VolumesText(2));
  Fill(w.input, "T", "NAME");
  Pressed pressed;
  {
    NoCommandInterpreter noStart;
    pressed = PressCreate();
  }
  ASSERT_EQ(pressed.boxes.size(), 1u);
  EXPECT_EQ(pressed.boxes[0].caption, Application().Title());
  EXPECT_EQ(Utf8(pressed.boxes[0].text),
            Utf8(FileErrorBox(ERROR_PATH_NOT_FOUND, L"バッチファイルを起動できません:", w.InViewer(kBatchFileName))));
  EXPECT_EQ(pressed.atBoxes, std::vector<WindowState>{kIdle});
  EXPECT_EQ(CrLfLines(Read(w.InViewer(kBatchFileName))).size(), 1u + 7 * 2);
}

// --- How the text is read ------------------------------------------------------

// The UTF-8 form of a CP932 text, its CR LF line ends made LF.
std::string Utf8Lf(const std::string& cp932) {
  std::string out;
  for (char c : Utf8(Cp932ToWide(cp932)))
    if (c != '\r') out += c;
  return out;
}

// The question box: the application's title, the question icon, three
// buttons, centred on the screen, and the window at rest behind it.
void ExpectQuestionBox(const Pressed& pressed, const std::wstring& text) {
  ASSERT_FALSE(pressed.boxes.empty());
  const BoxContents& box = pressed.boxes[0];
  EXPECT_EQ(box.caption, Application().Title());
  EXPECT_EQ(Utf8(box.text), Utf8(text));
  EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_QUESTION));
  EXPECT_EQ(box.buttons.size(), 3u);
  ASSERT_FALSE(pressed.atBoxes.empty());
  EXPECT_EQ(pressed.atBoxes[0], kIdle) << "the hourglass or the run showed while the box waited";
  testing::ExpectCentredOnScreen(box.rect);
}

constexpr wchar_t kUtf8LfQuestion[] =
    L"この入力ファイルは UTF-8 (BOM なし) で、行末が LF だけのようです。\n"
    L"Shift-JIS に変換し、LF を行末として読み込みますか?\n\n"
    L"はい: 変換して読み込む\nいいえ: そのまま読み込む\nキャンセル: 中止";

// Each kind of text asks what was found; Cancel (Esc) ends the command with
// nothing written and nothing started.
TEST_F(CreateTest, ATextThatLooksConvertibleAsksAndCancelWritesNothing) {
  Workspace w;
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring question;
  };
  const Case cases[] = {
      {"UTF-8 with LF", Utf8Lf("\x93\xFA\x96\x7B\x8C\xEA\r\n\x82\xA9\x82\xC8\r\n"), kUtf8LfQuestion},
      {"UTF-8 with a BOM and CR LF", "\xEF\xBB\xBF" "abc\r\n",
       L"この入力ファイルは UTF-8 (BOM 付き) のようです。\nShift-JIS に変換して読み込みますか?\n\n"
       L"はい: 変換して読み込む\nいいえ: そのまま読み込む\nキャンセル: 中止"},
      {"UTF-16LE with CR LF", std::string("\xFF\xFE" "a\0\r\0\n\0", 8),
       L"この入力ファイルは UTF-16LE (BOM 付き) のようです。\nShift-JIS に変換して読み込みますか?\n\n"
       L"はい: 変換して読み込む\nいいえ: そのまま読み込む\nキャンセル: 中止"},
      {"UTF-16BE with LF", std::string("\xFE\xFF\0a\0\n", 6),
       L"この入力ファイルは UTF-16BE (BOM 付き) で、行末が LF だけのようです。\n"
       L"Shift-JIS に変換し、LF を行末として読み込みますか?\n\n"
       L"はい: 変換して読み込む\nいいえ: そのまま読み込む\nキャンセル: 中止"},
      {"Shift-JIS with LF", "\x82\xA9\x82\xC8\nabc\n",
       L"この入力ファイルは行末が LF だけのようです。\nLF を行末として読み込みますか?\n\n"
       L"はい: LF を行末として読み込む\nいいえ: そのまま読み込む\nキャンセル: 中止"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(w.input, c.bytes);
    Fill(w.input, "T", "NAME");
    Pressed pressed;
    {
      NoCommandInterpreter noStart;  // a start would say so in a box
      pressed = PressCreate(Reply::kEsc);
    }
    ASSERT_EQ(pressed.boxes.size(), 1u);
    ExpectQuestionBox(pressed, c.question);
    EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
    EXPECT_EQ(StateNow(), kIdle);
  }
}

// Yes (Enter: the default button) converts: a UTF-8 text with LF line ends
// gives the very volumes of its Shift-JIS form with CR LF, which asks nothing.
// Its first volume is full to the last byte in Shift-JIS, so a fit counted in
// UTF-8 bytes would cut otherwise. No reads the text as it stands: its line
// feeds are bytes of one line, its UTF-8 bytes go into the volume as they are.
TEST_F(CreateTest, YesConvertsTheTextAndNoReadsItAsItStands) {
  const std::vector<std::string> head = {
      "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6",        // 日本語の文
      "\"quoted\" and back\\slash \x95\x5C\x81\x60", "",  // 表～
  };
  std::string cp932;
  std::uint32_t count = 0;
  for (const std::string& line : head) {
    cp932 += line + "\r\n";
    count += static_cast<std::uint32_t>(line.size()) + 1;
  }
  cp932 += std::string(kVolumeLimit - 1 - count, 'z') + "\r\n\x96\x96\x94\xF6\r\n";  // 末尾

  Workspace plain;
  Write(plain.input, cp932);
  Fill(plain.input, "T", "NAME");
  {
    NoCommandInterpreter noStart;
    Pressed pressed = PressCreate();
    ASSERT_EQ(pressed.boxes.size(), 1u) << "a Shift-JIS text with CR LF asks nothing";
    EXPECT_EQ(pressed.boxes[0].caption, Application().Title());  // the start that failed
  }
  ASSERT_TRUE(Exists(plain.TextDat(2)) && !Exists(plain.TextDat(3)));

  Workspace converted;
  Write(converted.input, Utf8Lf(cp932));
  Fill(converted.input, "T", "NAME");
  const Pressed yes = PressCreate(Reply::kEnter);
  ASSERT_EQ(yes.boxes.size(), 1u);
  ExpectQuestionBox(yes, kUtf8LfQuestion);
  WaitForBuild(converted, "NAME", 2);
  for (int v = 1; v <= 2; ++v) EXPECT_TRUE(Read(converted.TextDat(v)) == Read(plain.TextDat(v))) << v;
  EXPECT_FALSE(Exists(converted.TextDat(3)));

  Workspace asItStands;
  const std::string utf8 = Utf8Lf(cp932.substr(0, cp932.find('z')));
  Write(asItStands.input, utf8);
  Fill(asItStands.input, "T", "NAME");
  const Pressed no = PressCreate(Reply::kNoButton);
  ASSERT_EQ(no.boxes.size(), 1u);
  WaitForBuild(asItStands, "NAME", 1);
  EXPECT_EQ(DecodeTextDat(asItStands.TextDat(1), "").lines, std::vector<std::string>{utf8});
}

// A converted run that replaced characters without a Shift-JIS form (an
// emoji, 𠮷 outside JIS X 0208, é) by the geta mark says how many and where
// the first is, in an information box once the run is over, and builds.
TEST_F(CreateTest, AConvertedRunSaysWhatItReplaced) {
  Workspace w;
  Write(w.input, Utf8(L"abc\nx\U0001F600y\U00020BB7\n\u00E9\n"));
  Fill(w.input, "T", "NAME");
  const Pressed pressed = PressCreate(Reply::kYesButton);
  ASSERT_EQ(pressed.boxes.size(), 2u);
  const BoxContents& box = pressed.boxes[1];
  EXPECT_EQ(box.caption, Application().Title());
  EXPECT_EQ(Utf8(box.text), Utf8(L"Shift-JIS にない文字 3 個を〓にしました。最初は 2 行目の 2 文字目です。"));
  EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_INFORMATION));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_EQ(pressed.atBoxes, std::vector<WindowState>(2, kIdle));
  WaitForBuild(w, "NAME", 1);
  EXPECT_EQ(DecodeTextDat(w.TextDat(1), "").lines,
            (std::vector<std::string>{"abc", std::string("x") + kGetaMark + "y" + kGetaMark, kGetaMark}));
}

// The settings file of the test program, beside it, holding the readings
// mode `ruby` ([Reading] Ruby) while this lives; what was there before comes
// back afterwards.
class RubySetting {
 public:
  explicit RubySetting(const std::string& ruby) : path_(SettingsFilePath(Application().ExeName())) {
    had_ = Exists(path_);
    if (had_) before_ = Read(path_);
    Write(path_, "[Reading]\r\nRuby=" + ruby + "\r\n");
  }
  ~RubySetting() {
    if (had_) Write(path_, before_);
    else ::DeleteFileW(Native(path_).c_str());
  }

 private:
  std::string path_, before_;
  bool had_ = false;
};

// The lines of text that pagexgen's text command gives for `input` with
// `args`: the text as the add-ins are to hold it.
std::vector<std::string> PagexgenText(const Workspace& w, std::vector<std::wstring> args) {
  args.insert(args.begin(), {L"text", Cp932ToWide(w.input)});
  const testing::ProgramRun run = testing::RunProgram(PAGEXGEN_EXE, args, w.temp);
  EXPECT_EQ(run.code, 0u) << run.err;
  return CrLfLines(run.out);
}

// A text in Aozora Bunko notation (Akutagawa's 羅生門 as Aozora Bunko gives
// it) is asked about before anything is written. Yes tidies it, the readings
// kept in brackets or, as the settings file says, dropped; an information box
// then says what was tidied and where the first 〓 is, and the volume holds
// the lines pagexgen's text command gives. No reads it as it stands.
TEST_F(CreateTest, AnAozoraTextIsAskedAboutAndYesTidiesIt) {
  const std::string rashomon = Read(AOZORA_TEXT);
  const struct Case {
    const char* ruby;  // the settings file's, or none
    Reply reply;
    const wchar_t* yes;
    const wchar_t* report;
    std::vector<std::wstring> args;  // pagexgen's, for the same lines
  } cases[] = {
      {nullptr, Reply::kYesButton, L"注記を整えて読み込む (ルビは（）に入れて残す)",
       L"青空文庫の注記を整えました: ルビ 129 個 (（）に入れて残しました)、注記 1 個、外字 3 個 (文字に 0 個、〓に 3 個)、"
       L"凡例 13 行。\n最初の〓は 38 行目の 173 文字目です。",
       {L"--aozora"}},
      {"DROP", Reply::kYesButton, L"注記を整えて読み込む (ルビは除く)",
       L"青空文庫の注記を整えました: ルビ 129 個 (除きました)、注記 1 個、外字 3 個 (文字に 0 個、〓に 3 個)、"
       L"凡例 13 行。\n最初の〓は 38 行目の 173 文字目です。",
       {L"--aozora", L"--ruby=drop"}},
      {nullptr, Reply::kNoButton, L"注記を整えて読み込む (ルビは（）に入れて残す)", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ruby ? c.ruby : "no setting") + (c.report ? ", Yes" : ", No"));
    std::optional<RubySetting> setting;
    if (c.ruby) setting.emplace(c.ruby);
    Workspace w;
    Write(w.input, rashomon);
    Fill(w.input, "Rashomon", "RASHO");
    const Pressed pressed = PressCreate(c.reply);
    ASSERT_EQ(pressed.boxes.size(), c.report ? 2u : 1u);
    EXPECT_EQ(pressed.boxes[0].text,
              std::wstring(L"この入力ファイルは青空文庫の注記 (《ルビ》、［＃注記］、外字) を含むようです。\n"
                           L"注記を整えて読み込みますか?\n\nはい: ") +
                  c.yes + L"\nいいえ: そのまま読み込む\nキャンセル: 中止");
    if (c.report) {
      EXPECT_EQ(pressed.boxes[1].text, c.report);
      EXPECT_EQ(pressed.boxes[1].icon, ::LoadIconW(nullptr, IDI_INFORMATION));
    }
    WaitForBuild(w, "RASHO", 1);
    const std::vector<std::string> lines = DecodeTextDat(w.TextDat(1), "").lines;
    EXPECT_EQ(lines, PagexgenText(w, c.args));
    EXPECT_EQ(lines.size(), c.report ? 68u - 13u : 68u);
  }

  // Its UTF-8 form with LF line ends: one question for both, and Yes gives
  // the very lines of the Shift-JIS original, tidied.
  Workspace w;
  std::string utf8;
  ASSERT_TRUE(Cp932ToUtf8(rashomon, utf8));
  std::erase(utf8, '\r');
  Write(w.input, utf8);
  Fill(w.input, "Rashomon", "RASHO");
  const Pressed pressed = PressCreate(Reply::kYesButton);
  ASSERT_EQ(pressed.boxes.size(), 2u);
  EXPECT_EQ(pressed.boxes[0].text,
            L"この入力ファイルは UTF-8 (BOM なし) で、行末が LF だけのようです。\n青空文庫の注記も含むようです。\n"
            L"Shift-JIS に変換し、LF を行末として、注記を整えて読み込みますか?\n\n"
            L"はい: 変換して読み込む (注記を整え、ルビは（）に入れて残す)\nいいえ: そのまま読み込む\nキャンセル: 中止");
  WaitForBuild(w, "RASHO", 1);
  Write(w.input, rashomon);
  EXPECT_EQ(DecodeTextDat(w.TextDat(1), "").lines, PagexgenText(w, {L"--aozora"}));
}

// A byte sequence that is no UTF-8, in a text read as UTF-8, ends the run in
// the application's error box, which names its line and column.
TEST_F(CreateTest, InvalidUtf8IsAnErrorNamingItsLine) {
  Workspace w;
  Write(w.input, "\xEF\xBB\xBF" "ok\r\nok\r\na\xFF" "b\r\n");
  Fill(w.input, "T", "NAME");
  Pressed pressed;
  {
    NoCommandInterpreter noStart;
    pressed = PressCreate(Reply::kYesButton);
  }
  ASSERT_EQ(pressed.boxes.size(), 2u);
  const BoxContents& box = pressed.boxes[1];
  EXPECT_EQ(box.caption, Application().Title());
  EXPECT_EQ(Utf8(box.text), Utf8(Cp932ToWide(WithClosingPeriod(InvalidText(TextEncoding::kUtf8, 3, 2).what()))));
  EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_HAND));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_EQ(pressed.atBoxes, std::vector<WindowState>(2, kIdle));
  EXPECT_FALSE(Exists(w.InViewer(kBatchFileName)));
}

// --- The build -----------------------------------------------------------------

// One press gives every volume's add-in, built by the system's cmd in the
// viewer folder with the stand-in make, in the save folder, or in the viewer
// folder when the two are one. Folders with blanks and Japanese names (表 and
// ソ end in byte 0x5C) work as plain ones do.
TEST_F(CreateTest, APressBuildsEveryVolumesAddinWhereTheAddinsAreKept) {
  struct Case {
    const char* what;
    std::string lsic, viewer, save;
  };
  const Case cases[] = {
      {"plain folders", "lsic", "viewer", "save"},
      {"blanks and Japanese", "LSI-C \x95\x5C bin", "\x83r\x83\x85\x81[\x83\x41 \x83\x5C\x81[\x83X",
       "\x95\xDB\x91\xB6 \x90\xE6"},
      {"one folder for both", "LSI-C \x95\x5C bin", "\x83\x5C\x81[\x83X \x95\xDB\x91\xB6",
       "\x83\x5C\x81[\x83X \x95\xDB\x91\xB6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(c.lsic, c.viewer, c.save);
    Write(w.input, VolumesText(3));
    // 表示ABCD: 表示ABC1 to 表示ABC3.
    const std::string name = "\x95\x5C\x8E\xA6" "ABCD";
    Fill(w.input, "Title", name);
    EXPECT_TRUE(PressCreate().boxes.empty());
    ExpectAddins(w, w.save, name, 3);
  }
}

// cmd's copy joins files at a + outside quotes, and cmd expands a %NAME% of
// a variable that exists in the command line that starts the batch file: an
// add-in name and a save folder with a +, and a viewer folder holding such a
// %NAME%, build their add-ins as plain ones do, and nothing lands elsewhere.
TEST_F(CreateTest, APlusOrAVariablesNameInTheValuesBuildsAsPlainOnesDo) {
  ScopedEnv variable(L"PAGEX_ELSEWHERE", L"elsewhere");
  struct Case {
    const char* what;
    std::string viewer, save, name;
  };
  const Case cases[] = {
      {"+ in the name and the save folder", "viewer", "s+1", "a+b"},
      {"a variable's name in the viewer folder", "v%PAGEX_ELSEWHERE%", "save", "NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w("lsic", c.viewer, c.save);
    Write(w.input, VolumesText(2));
    Fill(w.input, "Title", c.name);
    EXPECT_TRUE(PressCreate().boxes.empty());
    ExpectAddins(w, w.save, c.name, 2);
    std::vector<std::string> folders{c.viewer, "in.txt", "lsic", c.save};
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(Listing(w.temp.path()), folders);
  }
}

// --- The build, watched ----------------------------------------------------------

// Folders with blanks and Japanese names (表 and ソ end in byte 0x5C).
constexpr char kLsicJp[] = "LSI-C \x95\x5C bin";
constexpr char kViewerJp[] = "\x83r\x83\x85\x81[\x83\x41 \x83\x5C\x81[\x83X";
constexpr char kSaveJp[] = "\x95\xDB\x91\xB6 \x90\xE6";

// The text of the box that reports a build in `w` of `volumes` add-ins,
// `missing` of which, named in `names`, are not in `folder`, but for the
// last lines of the first missing one's output (SaidOf).
std::wstring SomeMissing(const Workspace& w, int volumes, int missing, const std::wstring& names,
                         const std::string& folder) {
  return L"ビルドが終わりましたが、\nアドイン " + std::to_wstring(volumes) + L" 個のうち " + std::to_wstring(missing) +
         L" 個ができていません:\n" + names + L"\nフォルダ:\n" + Cp932ToWide(folder) +
         L"\nツールチェーンのメッセージはビルドのウィンドウとビルドの記録にあります。" + LogLines(w);
}

// A report's lines of what the tool chain said about add-in `addin`, taken
// out of `text`: their heading, then at most 10 lines. Empty when there are
// none.
std::vector<std::wstring> SaidOf(std::wstring& text, const std::wstring& addin) {
  const std::wstring head = L"\n" + addin + L" のビルドの最後の出力:";
  const std::size_t at = text.find(head), end = text.find(L"\nツールチェーンのメッセージは");
  if (at == std::wstring::npos || end == std::wstring::npos || end < at) return {};
  std::vector<std::wstring> lines;
  std::wistringstream in(text.substr(at + head.size() + 1, end - at - head.size() - 1));
  for (std::wstring line; std::getline(in, line);) lines.push_back(line);
  text.erase(at, end - at);
  return lines;
}

// The files that a run writes into the viewer folder, by name, with their
// bytes: the build itself changes none of them.
std::map<std::string, std::string> RunFiles(const std::string& viewer) {
  std::map<std::string, std::string> files;
  for (const std::string& name : Listing(viewer)) {
    const bool numbered = [&] {
      for (const char* stem : {"TextDat.c", "make", "response."})
        if (name.rfind(stem, 0) == 0 && name.size() > std::strlen(stem) &&
            std::isdigit(static_cast<unsigned char>(name[std::strlen(stem)])))
          return true;
      return false;
    }();
    if (numbered || name == kBatchFileName) files[name] = Read(JoinPath(viewer, name));
  }
  return files;
}

// A tool chain that fails on volume 2: the report is an error box that names
// that add-in alone, with its folder, and an earlier build's add-in of that
// name in the save folder does not count as arrived. The others arrive.
TEST_F(CreateTest, AnAddinThatTheBuildDidNotMakeIsNamedInTheReport) {
  ScopedEnv fail(L"STANDIN_FAIL_VOLUME", L"2");
  Workspace w(kLsicJp, kViewerJp, kSaveJp);
  Write(w.input, VolumesText(3));
  const std::string earlier = JoinPath(w.save, "NAME2.adi");
  Write(earlier, "earlier");
  std::filesystem::last_write_time(Native(earlier),
                                   std::filesystem::last_write_time(Native(earlier)) - std::chrono::hours(1));
  Fill(w.input, "Title", "NAME");
  EXPECT_TRUE(PressCreate().boxes.empty());
  BoxContents report = BuildReport();
  // The box shows the tool chain's last words about the volume that failed,
  // as the log has them.
  const std::vector<std::wstring> said = SaidOf(report.text, L"NAME2.adi");
  EXPECT_EQ(report.text, SomeMissing(w, 3, 1, L"NAME2.adi", w.save));
  EXPECT_EQ(report.caption, Application().Title());
  EXPECT_EQ(report.icon, ::LoadIconW(nullptr, IDI_HAND));
  ASSERT_FALSE(said.empty());
  EXPECT_LE(said.size(), 10u);
  EXPECT_NE(std::find(said.begin(), said.end(), L"TextDat.c(1): error: the stand-in fails on volume 2"), said.end())
      << Utf8(report.text);
  const std::string log = Read(w.InViewer("AdiGen.log"));
  EXPECT_NE(log.find("TextDat.c(1): error: the stand-in fails on volume 2"), std::string::npos);
  EXPECT_EQ(log.find("the stand-in fails on volume 1"), std::string::npos);
  EXPECT_EQ(Read(earlier), "earlier");
  for (int n : {1, 3})
    EXPECT_EQ(Read(JoinPath(w.save, "NAME" + N(n) + ".adi")), "adi of volume " + N(n) + "\r\n" + Read(w.TextDat(n)));
}

// The window's build window, found from any thread: its window and its
// output's edit.
struct BuildWindow {
  HWND form = ::FindWindowW(L"TBuildFm", nullptr);
  std::wstring Title() const { return testing::Text(form); }
  std::wstring Output() const { return testing::Text(::GetDlgItem(form, IDE_BUILD_OUTPUT)); }
};

// A build shows its output as it comes in a window of its own, named after
// the add-in, while the main window's title says that a build runs; the
// window stays, ended, with the whole output (what AdiGen.log holds) after
// the report, until the user closes it.
TEST_F(CreateTest, TheBuildWindowShowsTheOutputAsItComesAndStays) {
  ScopedEnv slow(L"STANDIN_DELAY_MS", L"1500");
  ScopedEnv fail(L"STANDIN_FAIL_VOLUME", L"2");
  Workspace w;
  Write(w.input, VolumesText(2));
  Fill(w.input, "Title", "NAME");
  EXPECT_TRUE(PressCreate().boxes.empty());
  const std::wstring title = testing::Text(MainFm()->Handle());
  EXPECT_NE(title.find(L" - ビルド中"), std::wstring::npos) << Utf8(title);
  BuildWindow build;
  ASSERT_NE(build.form, nullptr);
  EXPECT_TRUE(::IsWindowVisible(build.form));
  EXPECT_EQ(build.Title(), L"ビルド NAME - 実行中");
  // Volume 1's lines while volume 1's make still runs.
  EXPECT_TRUE(WaitFor([&] { return build.Output().find(L">copy make1 makefile") != std::wstring::npos; }));
  EXPECT_EQ(build.Output().find(L">copy make2 makefile"), std::wstring::npos);
  EXPECT_EQ(build.Title(), L"ビルド NAME - 実行中");

  BuildReport();
  EXPECT_TRUE(::IsWindowVisible(build.form));
  EXPECT_EQ(build.Title(), L"ビルド NAME - 終了");
  std::wstring log = Cp932ToWide(Read(w.InViewer("AdiGen.log")));
  for (std::size_t at = 0; (at = log.find(L'\n', at)) != std::wstring::npos; at += 2)
    if (at == 0 || log[at - 1] != L'\r') log.insert(at++, 1, L'\r');
  EXPECT_EQ(build.Output(), log);
  EXPECT_NE(log.find(L"the stand-in fails on volume 2"), std::wstring::npos);
  EXPECT_EQ(testing::Text(MainFm()->Handle()), L"CALEID Read Only Text アドイン作成");
  ::SendMessageW(build.form, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindowVisible(build.form));
}

// While the volumes are written the title shows the share of the text read,
// growing to 100 %, and drops it at the end.
TEST_F(CreateTest, TheTitleShowsTheShareOfTheTextRead) {
  Workspace w;
  Write(w.input, VolumesText(60));
  Fill(w.input, "Title", "NAME");
  std::vector<int> shares;
  {
    AtVolume at([&](int) {
      const std::wstring title = testing::Text(MainFm()->Handle());
      const std::size_t dash = title.rfind(L" - ");
      shares.push_back(dash != std::wstring::npos && title.back() == L'%' ? std::stoi(title.substr(dash + 3)) : -1);
    });
    EXPECT_TRUE(PressCreate().boxes.empty());
  }
  ASSERT_EQ(shares.size(), 60u);
  EXPECT_EQ(shares.front(), 0);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_TRUE(std::any_of(shares.begin(), shares.end(), [](int p) { return p > 0 && p < 100; }));
  EXPECT_EQ(testing::Text(MainFm()->Handle()).find(L'%'), std::wstring::npos);
  WaitForBuild(w, "NAME", 60);
}

// A tool chain that is not there (no make in the LSI-C bin folder) makes no
// add-in: the report names the first 20 and counts the rest.
TEST_F(CreateTest, ABuildWithoutItsToolsNamesTheFirstTwentyMissingAddins) {
  Workspace w;
  ASSERT_TRUE(::DeleteFileW((Native(w.lsic) / L"make.exe").c_str()));
  Write(w.input, VolumesText(22));
  Fill(w.input, "Title", "NAME");
  EXPECT_TRUE(PressCreate().boxes.empty());
  std::wstring names;
  for (int n = 1; n <= 20; ++n) names += (n > 1 ? L" NAME" : L"NAME") + std::to_wstring(n) + L".adi";
  BoxContents report = BuildReport();
  EXPECT_FALSE(SaidOf(report.text, L"NAME1.adi").empty()) << Utf8(report.text);
  EXPECT_EQ(report.text, SomeMissing(w, 22, 22, names + L" ほか 2 個", w.save));
}

// A create of another text ("other.txt", add-in BBB) into the viewer folder
// of `w`, whose build runs: refused at once, with the window at rest and a
// message that names the folder, and none of the run's files there changed.
void ExpectACreateRefusedForTheBuild(const Workspace& w, const std::map<std::string, std::string>& files) {
  const std::string other = w.temp.File("other.txt");
  Write(other, VolumesText(1));
  MainFm()->SrcFileEd->SetText(other);
  MainFm()->AddinTitleEd->SetText("Other");
  MainFm()->AddinFileNameEd->SetText("BBB");
  const Pressed again = PressCreate();
  ASSERT_EQ(again.boxes.size(), 1u);
  EXPECT_EQ(again.boxes[0].text, Cp932ToWide(Ja(msg::kBuildRunning) + w.viewer));
  EXPECT_EQ(again.atBoxes, std::vector<WindowState>{kIdle});
  EXPECT_EQ(RunFiles(w.viewer), files);
}

// While a build runs the window is free, but a create into the build's
// viewer folder is refused at once, with the window at rest and a message
// that names the folder, and changes none of the run's files there; the
// build's add-ins all arrive, and then the folder is free again.
TEST_F(CreateTest, ACreateIntoAFolderWhoseBuildRunsIsRefused) {
  ScopedEnv slow(L"STANDIN_DELAY_MS", L"1500");
  Workspace w(kLsicJp, kViewerJp, kSaveJp);
  Write(w.input, VolumesText(3));
  Fill(w.input, "Title", "AAA");
  EXPECT_TRUE(PressCreate().boxes.empty());
  EXPECT_EQ(StateNow(), kIdle);
  EXPECT_TRUE(FolderLock::HeldForBuild(w.viewer));
  const auto files = RunFiles(w.viewer);
  ASSERT_EQ(files.size(), 10u);

  ExpectACreateRefusedForTheBuild(w, files);

  ExpectAddins(w, w.save, "AAA", 3);
  EXPECT_FALSE(FolderLock::HeldForBuild(w.viewer));
  EXPECT_TRUE(PressCreate().boxes.empty());
  ExpectAddins(w, w.save, "BBB", 1);
}

// Closing the window during a build leaves the build running, and holding
// its folder to its very end: nothing is said, and a create into that folder
// from a new window is refused, as for a build, until the batch has ended,
// so that the old batch never builds the new run's files. Its add-ins all
// arrive, each of its own volume, and then the folder is the new window's.
TEST_F(CreateTest, AClosedWindowsBuildHoldsItsFolderToItsEnd) {
  ScopedEnv slow(L"STANDIN_DELAY_MS", L"1500");
  Workspace w;
  Write(w.input, VolumesText(2));
  Fill(w.input, "Title", "NAME");
  EXPECT_TRUE(PressCreate().boxes.empty());
  const auto files = RunFiles(w.viewer);
  testing::StopProgram();
  EXPECT_TRUE(FolderLock::HeldForBuild(w.viewer));

  MakeWindows();
  ProgramSettings().lsicBin = w.lsic;
  ProgramSettings().pagexSrc = w.viewer;
  ProgramSettings().addinSave = w.save;
  ExpectACreateRefusedForTheBuild(w, files);

  EXPECT_TRUE(WaitFor([&] { return !FolderLock::HeldForBuild(w.viewer); }));
  for (int n = 1; n <= 2; ++n)
    EXPECT_EQ(Read(JoinPath(w.save, "NAME" + N(n) + ".adi")),
              "adi of volume " + N(n) + "\r\n" + files.at(TextDatName(n)));
  EXPECT_TRUE(PressCreate().boxes.empty());
  ExpectAddins(w, w.save, "BBB", 1);
}

// A save folder that is gone when the batch copies the add-ins into it: each
// stays in the viewer folder, where make put it, and the report says where
// they are and why, in an error box.
TEST_F(CreateTest, AnAddinThatCannotBeCopiedIsReportedWhereItIs) {
  ScopedEnv slow(L"STANDIN_DELAY_MS", L"1500");
  Workspace w;
  Write(w.input, VolumesText(2));
  Fill(w.input, "Title", "NAME");
  EXPECT_TRUE(PressCreate().boxes.empty());
  std::filesystem::remove(Native(w.save));
  const BoxContents report = BuildReport();
  EXPECT_EQ(report.text, L"ビルドが終わりました。アドイン 2 個ができています:\n" + Cp932ToWide(w.save) +
                             L"\n保存フォルダへのコピーに失敗したため、\nアドイン 2 個は Pagex Src フォルダにあります:\n"
                             L"NAME1.adi NAME2.adi\nフォルダ:\n" +
                             Cp932ToWide(w.viewer) + LogLines(w));
  EXPECT_EQ(report.icon, ::LoadIconW(nullptr, IDI_HAND));
  for (int n = 1; n <= 2; ++n)
    EXPECT_EQ(Read(w.InViewer("NAME" + N(n) + ".adi")), "adi of volume " + N(n) + "\r\n" + Read(w.TextDat(n)));
  EXPECT_FALSE(Exists(w.save));
}

// The report of a build that ends during another run is held back to the
// end of that run, however it ends: here in an error, whose box comes first.
TEST_F(CreateTest, AReportHeldBackForARunThatFailsComesAfterItsError) {
  Workspace w;
  Write(w.input, VolumesText(1));
  Fill(w.input, "Title", "AAA");
  {
    // Its end comes once the second run is under way.
    ScopedEnv slow(L"STANDIN_DELAY_MS", L"1000");
    EXPECT_TRUE(PressCreate().boxes.empty());
  }

  // A second run, into a folder of its own, waits at its first volume until
  // the first build's end is in the window's queue, then meets a folder
  // where its third volume's file should go.
  Workspace w2;
  Write(w2.input, VolumesText(5));
  Fill(w2.input, "Other", "BBB");
  Pressed pressed;
  {
    AtVolume at([&](int n) {
      if (n != 1) return;
      // Without handling a message here: the end's message waits in the queue.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!(Exists(JoinPath(w.save, "AAA.adi")) && !Exists(w.InViewer("AAA.adi")) &&
               (HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "the first build's end did not come";
      std::filesystem::create_directory(Native(w2.TextDat(3)));
    });
    pressed = PressCreate();
  }
  ASSERT_EQ(pressed.boxes.size(), 2u);
  EXPECT_EQ(pressed.boxes[0].caption, Application().Title());
  EXPECT_EQ(pressed.boxes[0].icon, ::LoadIconW(nullptr, IDI_HAND));
  EXPECT_NE(pressed.boxes[0].text.find(L"TextDat.c3"), std::wstring::npos) << Utf8(pressed.boxes[0].text);
  EXPECT_EQ(pressed.boxes[1].text, AllArrived(w, 1, w.save));
  EXPECT_EQ(StateNow(), kIdle);
}

// The files of a run are, byte for byte, those that pagexgen writes for the
// same inputs, in the plain and in the enciphered form.
TEST_F(CreateTest, TheFilesAreThoseThatPagexgenWrites) {
  const std::string text =
      "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\r\n"  // 日本語の文
      "\"quoted\" and back\\slash \x95\x5C\r\n"       // 表
      "\r\n" +
      // Carried into volume 2 in either form.
      std::string(24970, 'z') + "\r\nlast line without its end";
  for (const std::wstring password : {L"", L"PASS26"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "enciphered");
    Workspace w;
    Write(w.input, text);
    Fill(w.input, "\x83^\x83\x43\x83g\x83\x8B", "ABCDEFGH");  // タイトル
    if (!password.empty()) UsePassword(password);
    EXPECT_TRUE(PressCreate().boxes.empty());
    WaitForBuild(w, "ABCDEFGH", 2);

    const std::string other = w.temp.File("pagexgen");
    ASSERT_TRUE(std::filesystem::create_directory(Native(other)));
    Write(JoinPath(other, kTemplateFileName), kTemplate);
    std::vector<std::wstring> args = {L"generate", Cp932ToWide(w.input), L"--title", L"タイトル",
                                      L"--name", L"ABCDEFGH", L"--viewer-dir", Cp932ToWide(other),
                                      L"--lsic-bin", Cp932ToWide(w.lsic), L"--save-dir", Cp932ToWide(w.save),
                                      L"--no-build"};
    if (!password.empty()) args.insert(args.end(), {L"--password", password});
    const testing::ProgramRun run = testing::RunProgram(PAGEXGEN_EXE, args, w.temp);
    ASSERT_EQ(run.code, 0u) << run.err;

    const std::vector<std::string> names = {"AdiGen.bat", "TextDat.c1", "TextDat.c2", "make1",
                                            "make2",      "response.1", "response.2"};
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(Exists(JoinPath(other, name)));
      EXPECT_TRUE(Read(w.InViewer(name)) == Read(JoinPath(other, name)));
    }
    EXPECT_EQ(DecodeTextDat(w.TextDat(1), Utf8(password)).enciphered, !password.empty());
  }
}

// --- A window that answers and tells the truth ---------------------------------

// A pipe that gives the text slowly: its first bytes at once, the next ones
// only when `more` is set, and its end when `done` is.
class SlowPipe {
 public:
  SlowPipe()
      : name_(L"\\\\.\\pipe\\pagex-slow-" + std::to_wstring(::GetCurrentProcessId())),
        pipe_(::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16,
                                 1 << 16, 0, nullptr)),
        more_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    EXPECT_NE(pipe_, INVALID_HANDLE_VALUE);
    thread_ = std::thread([this] {
      if (!::ConnectNamedPipe(pipe_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
      Put("first bytes, ");
      // Without a word from the test, the rest comes after a while all the same.
      ::WaitForSingleObject(more_, 30000);
      Put("more bytes\r\n");
      ::WaitForSingleObject(done_, 30000);
    });
  }
  ~SlowPipe() {
    ::SetEvent(more_);
    ::SetEvent(done_);
    // A pipe that nobody opened: its server's wait for a client ends here.
    if (HANDLE client = ::CreateFileW(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        client != INVALID_HANDLE_VALUE)
      ::CloseHandle(client);
    thread_.join();
    ::CloseHandle(pipe_);
    ::CloseHandle(more_);
    ::CloseHandle(done_);
  }
  std::string Path() const {
    std::string path;
    EXPECT_TRUE(WideToCp932(name_, path));
    return path;
  }
  void More() { ::SetEvent(more_); }
  void Done() { ::SetEvent(done_); }

 private:
  void Put(std::string_view bytes) {
    DWORD put = 0;
    ::WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  }
  std::wstring name_;
  HANDLE pipe_, more_, done_;
  std::thread thread_;
};

// The window reads disk files only: a device, a pipe (here one whose writer
// pauses) or a folder as the input is refused before anything is read, with
// the window at rest, never waiting on it; nothing is written. What its name
// tells is an input error; a device only its opened file tells of (a Linux
// device under Wine) goes to the application's error box.
TEST_F(CreateTest, ADeviceAPipeOrAFolderIsRefusedBeforeReading) {
  Workspace w;
  SlowPipe pipe;
  const struct Case {
    std::string source;
    std::string message;
    bool inputError = true;
  } cases[] = {
      {pipe.Path(), Ja(msg::kInputNotDiskFile)},
      {"COM1", Ja(msg::kInputNotDiskFile)},
      {"Z:\\dev\\zero", Ja(msg::kInputNotDiskFile), false},
      {w.temp.path(), Ja(msg::kInputIsFolder)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Fill(c.source, "T", "NAME");
    Pressed pressed;
    {
      Watchdog watchdog("a device, a pipe or a folder as the input");
      pressed = PressCreate();
    }
    ASSERT_EQ(pressed.boxes.size(), 1u);
    EXPECT_EQ(pressed.boxes[0].caption, c.inputError ? std::wstring(L"ｴﾗｰ") : Application().Title());
    EXPECT_EQ(pressed.boxes[0].text, Cp932ToWide(c.inputError ? c.message + c.source
                                                              : WithClosingPeriod(c.message + c.source)));
    EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
    EXPECT_EQ(StateNow(), kIdle);
  }
}

// While the text is looked at, the window shows the run: the hourglass, Abort
// to press, the create and settings buttons off. A press of Abort there (one
// that waits in the queue as the look begins) ends the command with nothing
// written and nothing asked.
TEST_F(CreateTest, TheLookShowsTheRunAndAbortStopsIt) {
  Workspace w;
  Write(w.input, VolumesText(3));
  Fill(w.input, "T", "NAME");
  const HWND abortBtn = H(MainFm()->AbortBtn);
  std::vector<WindowState> atClick;
  Pressed pressed;
  {
    OnPosted click(abortBtn, BM_CLICK, [&] { atClick.push_back(StateNow()); });
    ::PostMessageW(abortBtn, BM_CLICK, 0, 0);
    pressed = PressCreate();
  }
  EXPECT_EQ(atClick, (std::vector<WindowState>{{forms::crHourGlass, true, false, false}}));
  EXPECT_TRUE(pressed.boxes.empty());
  EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
  EXPECT_EQ(StateNow(), kIdle);
}

// The build files are written as the volumes are, with the window handling
// its input before each volume's files, the hourglass on and Abort there to
// press. Abort, or a close, there ends the command before the batch file:
// none is written (the earlier one went before the first volume) and nothing
// is started. (A press before the
// last volume's writing is handled once the volumes are over.)
TEST_F(CreateTest, TheBuildFilesAnswerAndAStopThereWritesNoBatch) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "Abort");
    Workspace w;
    Write(w.input, VolumesText(3));
    Write(w.InViewer(kBatchFileName), "rem earlier\r\n");
    Fill(w.input, "T", "NAME");
    const HWND target = close ? MainFm()->Handle() : H(MainFm()->AbortBtn);
    std::vector<WindowState> atStop;
    Pressed pressed;
    {
      NoCommandInterpreter noStart;  // a start would say so in a box
      OnPosted stop(target, close ? WM_CLOSE : BM_CLICK, [&] { atStop.push_back(StateNow()); });
      AtVolume at([&](int n) {
        if (n == 3) ::PostMessageW(target, close ? WM_CLOSE : BM_CLICK, 0, 0);
      });
      pressed = PressCreate();
    }
    EXPECT_TRUE(pressed.boxes.empty());
    EXPECT_EQ(atStop, (std::vector<WindowState>{{forms::crHourGlass, true, false, false}}));
    for (int v = 1; v <= 3; ++v) ExpectWholeVolume(w, v);
    EXPECT_FALSE(Exists(w.InViewer(kBatchFileName)));
    EXPECT_FALSE(Exists(w.InViewer(VolumeMakeFileName(3))));
    if (!close) {
      EXPECT_EQ(StateNow(), kIdle);
      continue;
    }
    EXPECT_FALSE(MainFm()->Visible()) << "the window stayed open";
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop would go on";
  }
}

// A close asked for while the question about the text waits makes its answer
// a Cancel: Yes then writes nothing, and the window closes.
TEST_F(CreateTest, AClosedWindowsQuestionIsCancelled) {
  Workspace w;
  Write(w.input, Utf8Lf(VolumesText(3)));
  Fill(w.input, "T", "NAME");
  const Pressed pressed = PressCreate(Reply::kCloseThenYes);
  ASSERT_EQ(pressed.boxes.size(), 1u);
  ExpectQuestionBox(pressed, L"この入力ファイルは行末が LF だけのようです。\nLF を行末として読み込みますか?\n\n"
                             L"はい: LF を行末として読み込む\nいいえ: そのまま読み込む\nキャンセル: 中止");
  EXPECT_EQ(Listing(w.viewer), std::vector<std::string>{kTemplateFileName});
  EXPECT_FALSE(MainFm()->Visible()) << "the window stayed open";
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop would go on";
}

}  // namespace
}  // namespace pagex
