// The form layer on real windows under Wine: a small form built from its
// table, its edits' byte limits for typing, pasting and the input method, the
// keyboard's default and cancel buttons in a modal form, the error dialog, the
// default exception handler's box and the screen cursor.

#include <gtest/gtest.h>
#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/msgdlg.h"
#include "forms/scoped.h"
#include "forms/signalwatch.h"
#include "support/window_support.h"
#include "support/words.h"
#include "text/messages.h"
#include "text/errors.h"

namespace pagex::forms {
namespace {

using pagex::testing::Ja;

using testing::BoxContents;
using testing::ChildRect;
using testing::ClientSize;
using testing::Pump;
using testing::PumpUntil;
using testing::ReadBox;
using testing::Rect;
using testing::RunLater;
using testing::SetClipboardText;
using testing::ShiftInsert;
using testing::Text;
using testing::Type;
using testing::Utf8;
using testing::WindowDriver;

enum : int { IDE_NAME = 201, IDE_FREE, IDB_GO, IDB_CANCEL, IDT_PANEL, IDT_INSIDE };

constexpr FontDef kInsideFont{L"ＭＳ ゴシック", 16, SHIFTJIS_CHARSET};

constexpr ControlDef kControls[] = {
    {.kind = ControlKind::kEdit, .id = IDE_NAME, .caption = L"",
     .bounds = {8, 8, 120, 20}, .tabOrder = 0, .maxBytes = 8},
    {.kind = ControlKind::kEdit, .id = IDE_FREE, .caption = L"",
     .bounds = {8, 36, 120, 20}, .tabOrder = 1},
    {.kind = ControlKind::kButton, .id = IDB_GO, .caption = L"Go",
     .bounds = {8, 64, 60, 24}, .tabOrder = 2},
    {.kind = ControlKind::kButton, .id = IDOK, .caption = L"OK",
     .bounds = {80, 64, 60, 24}, .tabOrder = 3, .options = kDefaultButton, .modalResult = mrOk},
    // Esc must find the cancel button by its role, whatever its id.
    {.kind = ControlKind::kButton, .id = IDB_CANCEL, .caption = L"Cancel",
     .bounds = {150, 64, 60, 24}, .tabOrder = 4, .options = kCancelButton,
     .modalResult = mrCancel},
    {.kind = ControlKind::kPanel, .id = IDT_PANEL, .caption = L"",
     .bounds = {8, 96, 200, 40}, .options = kLowered},
    {.kind = ControlKind::kLabel, .id = IDT_INSIDE, .caption = L"中",
     .bounds = {4, 4, 100, 12}, .font = &kInsideFont, .parent = IDT_PANEL},
};

constexpr FormDef kTestFm{
    .className = L"TTestFm",
    .caption = L"テスト",
    .clientWidth = 220,
    .clientHeight = 150,
    .position = Position::kScreenCenter,
    .font = {L"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET},
    .controls = kControls,
};

// What the constructor takes wrongly, to see that a form is not made when its
// class does not match its table.
enum class WireFault { kNone, kIdNotInTable, kOtherKind };

class TTestFm : public TForm {
 public:
  explicit TTestFm(WireFault fault = WireFault::kNone) : TForm(kTestFm) {
    if (fault == WireFault::kIdNotInTable) Control<TLabel>(IDT_INSIDE + 1);
    if (fault == WireFault::kOtherKind) Control<TButton>(IDE_NAME);
    GoBtn->OnClick = [this](TObject* s) { GoBtnClick(s); };
    NameEd->OnKeyPress = [this](TObject* s, char& key) { NameEdKeyPress(s, key); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
  }

  TEdit* const NameEd = &Control<TEdit>(IDE_NAME);
  TEdit* const FreeEd = &Control<TEdit>(IDE_FREE);
  TButton* const GoBtn = &Control<TButton>(IDB_GO);
  TButton* const OkBtn = &Control<TButton>(IDOK);
  TButton* const CancelBtn = &Control<TButton>(IDB_CANCEL);
  TPanel* const Panel1 = &Control<TPanel>(IDT_PANEL);
  TLabel* const InsideLbl = &Control<TLabel>(IDT_INSIDE);

  int created = 0;
  std::function<void()> onGo;
  std::string keys;                       // every byte NameEdKeyPress saw
  std::function<void(char&)> keyFilter;  // what it does with them

  void FormCreate(TObject*) { ++created; }
  void GoBtnClick(TObject*) {
    if (onGo) onGo();
  }
  void NameEdKeyPress(TObject*, char& key) {
    keys += key;
    if (keyFilter) keyFilter(key);
  }
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Initialize();
    form_ = std::make_unique<TTestFm>();
    form_->Create();
    form_->Show();
    Pump();
  }
  void TearDown() override { form_.reset(); }

  // Sets an edit's text and puts the caret at its end.
  static void Start(TEdit* edit, std::wstring_view text) {
    ::SetWindowTextW(edit->Handle(), std::wstring(text).c_str());
    const auto end = static_cast<WPARAM>(text.size());
    ::SendMessageW(edit->Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
  }

  std::unique_ptr<TTestFm> form_;
};

TEST_F(FormsTest, TheTableBecomesTheFormWithItsTabOrderFocusAndOnCreate) {
  TTestFm& f = *form_;
  EXPECT_EQ(f.created, 1);
  EXPECT_EQ(Application().MainForm(), &f);
  EXPECT_EQ(testing::ClassOf(f.Handle()), L"TTestFm");
  EXPECT_EQ(Text(f.Handle()), L"テスト");
  EXPECT_EQ(::GetDlgItem(f.Handle(), IDE_NAME), f.NameEd->Handle());
  EXPECT_EQ(::GetParent(f.InsideLbl->Handle()), f.Panel1->Handle());
  EXPECT_EQ(Text(f.InsideLbl->Handle()), L"中");

  const LONG style = ::GetWindowLongW(f.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(::GetWindowLongW(f.OkBtn->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);

  EXPECT_EQ(::GetFocus(), f.NameEd->Handle());
  std::vector<HWND> order{::GetFocus()};
  for (int i = 0; i < 5; ++i) order.push_back(::GetNextDlgTabItem(f.Handle(), order.back(), FALSE));
  EXPECT_EQ(order, (std::vector<HWND>{f.NameEd->Handle(), f.FreeEd->Handle(), f.GoBtn->Handle(),
                                      f.OkBtn->Handle(), f.CancelBtn->Handle(),
                                      f.NameEd->Handle()}));
}

TEST_F(FormsTest, ApplyDpiScalesEveryPlaceSizeAndFontFromTheTable) {
  TTestFm& f = *form_;
  auto fontHeight = [](HWND control) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    return font.lfHeight;
  };
  struct Case {
    int dpi;
    SIZE client;
    Rect go, inside;
    LONG formFont, insideFont;
  };
  for (const Case& c : {Case{144, {330, 225}, {12, 96, 90, 36}, {6, 6, 150, 18}, -18, -24},
                        Case{96, {220, 150}, {8, 64, 60, 24}, {4, 4, 100, 12}, -12, -16}}) {
    SCOPED_TRACE(c.dpi);
    f.ApplyDpi(c.dpi);
    EXPECT_EQ(ClientSize(f.Handle()).cx, c.client.cx);
    EXPECT_EQ(ClientSize(f.Handle()).cy, c.client.cy);
    EXPECT_EQ(ChildRect(f.GoBtn->Handle()), c.go);
    EXPECT_EQ(ChildRect(f.InsideLbl->Handle()), c.inside);
    EXPECT_EQ(fontHeight(f.GoBtn->Handle()), c.formFont);
    EXPECT_EQ(fontHeight(f.InsideLbl->Handle()), c.insideFont);
  }
}

TEST(FormsBinding, AFormWhoseClassDoesNotMatchItsTableIsNotMade) {
  Application().Initialize();
  for (WireFault fault : {WireFault::kIdNotInTable, WireFault::kOtherKind})
    EXPECT_THROW(TTestFm{fault}, std::logic_error) << static_cast<int>(fault);

  // Nor a table whose ids clash or whose control sits in something not a panel.
  constexpr ControlDef kTwice[] = {
      {.kind = ControlKind::kEdit, .id = IDE_NAME, .caption = L"", .bounds = {8, 8, 120, 20}},
      {.kind = ControlKind::kButton, .id = IDE_NAME, .caption = L"", .bounds = {8, 36, 120, 20}},
  };
  constexpr ControlDef kNoPanel[] = {
      {.kind = ControlKind::kEdit, .id = IDE_NAME, .caption = L"", .bounds = {8, 8, 120, 20}},
      {.kind = ControlKind::kLabel, .id = IDT_INSIDE, .caption = L"", .bounds = {4, 4, 100, 12},
       .parent = IDE_NAME},
  };
  for (std::span<const ControlDef> controls : {std::span<const ControlDef>(kTwice), std::span<const ControlDef>(kNoPanel)}) {
    FormDef def = kTestFm;
    def.controls = controls;
    struct TBare : TForm {
      using TForm::TForm;
    };
    EXPECT_THROW(TBare{def}, std::logic_error);
  }
}

TEST_F(FormsTest, TypingStopsAtTheByteLimitAndRefusesCharactersWithoutACp932Form) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"abcdefghij", L"abcdefgh"},
      {L"日本語テスト", L"日本語テ"},             // 4 double-byte characters
      {L"abcdefg日", L"abcdefg"},                // the 9th and 10th byte
      {L"abcdefg日h", L"abcdefgh"},              // a single byte still fits
      {L"ｱｲｳｴｵｶｷｸｹ", L"ｱｲｳｴｵｶｷｸ"},             // half-width katakana: one byte each
      {L"a€é\U0001F600b", L"ab"},                // no CP932 form
      {L"abcdefgh\bX", L"abcdefgX"},             // backspace passes at the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.typed));
    Start(form_->NameEd, L"");
    Type(form_->NameEd->Handle(), c.typed);
    EXPECT_EQ(Text(form_->NameEd->Handle()), c.text);
  }

  // Typing replaces the selection, so it counts only the bytes beside it.
  Start(form_->NameEd, L"abcdefgh");
  ::SendMessageW(form_->NameEd->Handle(), EM_SETSEL, 2, 4);
  Type(form_->NameEd->Handle(), L"日");
  EXPECT_EQ(Text(form_->NameEd->Handle()), L"ab日efgh");

  // Text the program sets is not limited; typing into it is.
  form_->NameEd->SetText("0123456789");
  EXPECT_EQ(form_->NameEd->Text(), "0123456789");
  Type(form_->NameEd->Handle(), L"x");
  EXPECT_EQ(form_->NameEd->Text(), "0123456789");

  // No limit: everything that has a CP932 form.
  Start(form_->FreeEd, L"");
  Type(form_->FreeEd->Handle(), L"abcdefghij日本語€");
  EXPECT_EQ(Text(form_->FreeEd->Handle()), L"abcdefghij日本語");
}

TEST_F(FormsTest, KeyPressSeesEachTypedCharacterFirstAndMayChangeOrDropIt) {
  TTestFm& f = *form_;
  f.keyFilter = [](char& key) {
    if (key == 'a') key = 'Z';
    if (key == 'x') key = 0;
  };
  Start(f.NameEd, L"");
  Type(f.NameEd->Handle(), L"axb日ｱ");
  EXPECT_EQ(Text(f.NameEd->Handle()), L"Zb日ｱ");
  // A double-byte character shows as its lead byte (日 is 93 FA); ｱ is B1.
  EXPECT_EQ(f.keys, std::string("axb\x93\xB1"));

  // Dropping every byte above 127 drops double-byte characters whole.
  f.keyFilter = [](char& key) {
    if (static_cast<unsigned char>(key) > 127) key = 0;
  };
  Start(f.NameEd, L"");
  Type(f.NameEd->Handle(), L"a日b");
  EXPECT_EQ(Text(f.NameEd->Handle()), L"ab");

  // The limit judges the character as the handler left it, after the handler.
  f.keys.clear();
  f.keyFilter = nullptr;
  Start(f.NameEd, L"abcdefgh");
  Type(f.NameEd->Handle(), L"z");
  EXPECT_EQ(f.keys, "z");
  EXPECT_EQ(Text(f.NameEd->Handle()), L"abcdefgh");
}

TEST_F(FormsTest, PasteTakesTheFirstLineCutAtACharacterBoundary) {
  TTestFm& f = *form_;
  struct Case {
    const wchar_t* before;
    const wchar_t* clipboard;
    const wchar_t* after;
  };
  const Case cases[] = {
      {L"", L"abcdefghij", L"abcdefgh"},
      {L"", L"日本語テスト", L"日本語テ"},
      {L"abcdef", L"日本", L"abcdef日"},
      {L"abcdefg", L"日本", L"abcdefg"},  // half a character does not fit: nothing
      {L"", L"ab\r\ncd", L"ab"},
      {L"", L"ab\ncd", L"ab"},
      {L"x", L"a€b", L"x"},  // a character with no CP932 form refuses the paste
      {L"x", L"〜", L"x"},   // as does one that only the text reader takes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.before) + " + " + Utf8(c.clipboard));
    Start(f.NameEd, c.before);
    SetClipboardText(c.clipboard);
    ::SendMessageW(f.NameEd->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(f.NameEd->Handle()), c.after);
  }

  // Shift+Insert and Ctrl+V paste through the same gate.
  SetClipboardText(L"abcdefghij");
  Start(f.NameEd, L"");
  ShiftInsert(f.NameEd->Handle());
  EXPECT_EQ(Text(f.NameEd->Handle()), L"abcdefgh");
  Start(f.NameEd, L"");
  Type(f.NameEd->Handle(), L"\x16");
  EXPECT_EQ(Text(f.NameEd->Handle()), L"abcdefgh");

  // An edit without a limit takes the whole first line, a tab included.
  Start(f.FreeEd, L"");
  ::SendMessageW(f.FreeEd->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Text(f.FreeEd->Handle()), L"abcdefghij");
  SetClipboardText(L"a\tb");
  Start(f.FreeEd, L"");
  Type(f.FreeEd->Handle(), L"\x16");
  EXPECT_EQ(Text(f.FreeEd->Handle()), L"a\tb");
}

// What typing passes through the key filter, a paste passes too, by every
// route: each character, changed as the filter changes it; a character that
// the filter drops, or leaves a control character, refuses the paste whole.
TEST_F(FormsTest, PasteGoesThroughTheKeyFilterLikeTyping) {
  TTestFm& f = *form_;
  f.keyFilter = [](char& key) {
    if (key == 'a') key = 'Z';
    if (key == 'x') key = 0;
    if (key == 'q') key = '\b';
  };
  struct Case {
    const wchar_t* clipboard;
    const wchar_t* after;  // the edit held "1" before
  };
  const Case cases[] = {
      {L"abc", L"1Zbc"},
      {L"日ｱ", L"1日ｱ"},
      {L"bxb", L"1"},   // dropped
      {L"bqb", L"1"},   // an editing key
      {L"b\tb", L"1"},  // a control character the filter passes
  };
  const std::function<void(HWND)> routes[] = {
      [](HWND e) { ::SendMessageW(e, WM_PASTE, 0, 0); },  // what the edit's menu sends
      [](HWND e) { ShiftInsert(e); },
      [](HWND e) { Type(e, L"\x16"); },
  };
  for (std::size_t r = 0; r < std::size(routes); ++r) {
    for (const Case& c : cases) {
      SCOPED_TRACE("route " + std::to_string(r) + ": " + Utf8(c.clipboard));
      Start(f.NameEd, L"1");
      SetClipboardText(c.clipboard);
      f.keys.clear();
      routes[r](f.NameEd->Handle());
      EXPECT_EQ(Text(f.NameEd->Handle()), c.after);
      EXPECT_FALSE(f.keys.empty());  // the filter saw the paste
    }
  }
}

TEST_F(FormsTest, InputMethodResultsPassTheSameGateAsTyping) {
  TTestFm& f = *form_;
  // A composition completed through the input method, as a user's Enter does.
  auto compose = [](TEdit* edit, std::wstring_view text) {
    edit->SetFocus();
    ScopedImc imc(edit->Handle());
    ASSERT_TRUE(imc.get());
    ::ImmSetOpenStatus(imc.get(), TRUE);
    ASSERT_TRUE(::ImmSetCompositionStringW(imc.get(), SCS_SETSTR, const_cast<wchar_t*>(text.data()),
                                           static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                                           nullptr, 0));
    ASSERT_TRUE(::ImmNotifyIME(imc.get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    Pump();
  };
  Start(f.NameEd, L"ab");
  compose(f.NameEd, L"日本語テ€");
  EXPECT_EQ(Text(f.NameEd->Handle()), L"ab日本語");
  EXPECT_EQ(f.keys, std::string("\x93\x96\x8C\x83"));  // lead bytes of 日本語テ

  Start(f.FreeEd, L"");
  compose(f.FreeEd, L"日本語テスト");
  EXPECT_EQ(Text(f.FreeEd->Handle()), L"日本語テスト");
}

TEST_F(FormsTest, EnterEscAndTheCloseBoxEndAModalFormWithTheirResults) {
  TTestFm dialog;
  dialog.Create();
  bool went = false;
  dialog.onGo = [&] { went = true; };
  auto key = [&](HWND to, WPARAM vk) { ::PostMessageW(to, WM_KEYDOWN, vk, 1); };
  struct Case {
    const char* what;
    std::function<void()> act;
    TModalResult result;
  };
  const Case cases[] = {
      {"Enter in an edit presses the default button",
       [&] { key(dialog.NameEd->Handle(), VK_RETURN); }, mrOk},
      {"Esc presses the cancel button", [&] { key(dialog.NameEd->Handle(), VK_ESCAPE); },
       mrCancel},
      {"the close box cancels", [&] { ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0); },
       mrCancel},
      {"a click on OK", [&] { ::PostMessageW(dialog.OkBtn->Handle(), BM_CLICK, 0, 0); }, mrOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ownerDisabled = false;
    HWND focus = nullptr;
    RunLater(50, [&] {
      ownerDisabled = !::IsWindowEnabled(form_->Handle());
      focus = ::GetFocus();
      c.act();
    });
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(focus, dialog.NameEd->Handle());
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(::IsWindowEnabled(form_->Handle()));
  }

  // Enter on a focused push button presses that button, not the default one.
  RunLater(50, [&] {
    dialog.GoBtn->SetFocus();
    key(dialog.GoBtn->Handle(), VK_RETURN);
    RunLater(100, [&] { key(dialog.GoBtn->Handle(), VK_ESCAPE); });
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_TRUE(went);
}

TEST_F(FormsTest, AnExceptionFromAHandlerIsShownInTheApplicationsBoxAndTheFormCarriesOn) {
  struct Case {
    std::function<void()> thrower;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {[] { throw Error("disk full"); }, L"disk full."},
      {[] { throw Error("done!"); }, L"done!"},  // "!" sorts below "."
      {[] { throw Error("abc."); }, L"abc."},
      {[] { throw IoError(2); }, L"ﾌｧｲﾙが見つかりません."},
      {[] { throw 42; }, L"不明なエラーが発生しました."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.shown));
    form_->onGo = c.thrower;
    BoxContents box;
    WindowDriver driver(L"#32770", [&](HWND w) {
      box = ReadBox(w);
      testing::PressButton(w, IDOK);
    });
    ::SendMessageW(form_->GoBtn->Handle(), BM_CLICK, 0, 0);
    driver.Join();
    ASSERT_TRUE(driver.Found());
    EXPECT_TRUE(driver.ClosedByAct());
    EXPECT_EQ(box.caption, L"forms_tests");
    EXPECT_EQ(box.text, c.shown);
    EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  }
  bool clicked = false;
  form_->onGo = [&] { clicked = true; };
  ::SendMessageW(form_->GoBtn->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(form_->Visible());
}

TEST_F(FormsTest, TheErrorDialogIsCentredWithItsCaptionIconAndOneOkForEnterAndEsc) {
  BoxContents box;
  LRESULT defaultId = 0;
  WindowDriver driver(L"#32770", [&](HWND w) {
    box = ReadBox(w);
    defaultId = ::SendMessageW(w, DM_GETDEFID, 0, 0);
    ::PostMessageW(w, WM_COMMAND, IDCANCEL, 0);  // Esc
  });
  ShowErrorDialog(Ja(msg::kNoSourceFile));
  driver.Join();
  ASSERT_TRUE(driver.Found());
  EXPECT_TRUE(driver.ClosedByAct()) << "Esc did not close the box";
  EXPECT_EQ(box.caption, L"ｴﾗｰ");
  EXPECT_EQ(box.text, L"入力ファイルを指定して下さい。");
  EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_HAND));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_EQ(LOWORD(defaultId), IDOK);

  testing::ExpectCentredOnScreen(box.rect);
}

TEST_F(FormsTest, TheHourGlassShowsOverTheFormsUntilTheDefaultCursorIsBack) {
  HWND hwnd = form_->Handle();
  const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  {
    ScopedScreenCursor busy(crHourGlass);
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
    ::SetCursor(nullptr);
    EXPECT_TRUE(::SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), overClient));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(Screen().Cursor(), crDefault);
  ::SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), overClient);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
}

TEST(ApplicationObject, KnowsTheRunningProgramAndItsTitle) {
  const std::string exe = Application().ExeName();
  ASSERT_GE(exe.size(), 16u);
  EXPECT_EQ(exe.substr(exe.size() - 16), "\\forms_tests.exe");
  EXPECT_EQ(Application().Title(), L"forms_tests");
}

// A watched handle's signal calls the function once, from the message
// handling of this thread (here inside a message box's own loop too); a watch
// stopped before it, or gone, calls nothing, even when the handle was
// signalled before the stop and its message is on its way.
TEST(SignalWatch, ASignalCallsOnceOnThisThreadAndAStoppedWatchNever) {
  ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const DWORD thread = ::GetCurrentThreadId();
  int calls = 0;
  DWORD calledOn = 0;
  TSignalWatch watch;
  ASSERT_TRUE(watch.Watch(event.get(), [&] {
    ++calls;
    calledOn = ::GetCurrentThreadId();
  }));
  // Not before the signal.
  EXPECT_FALSE(PumpUntil([&] { return calls > 0; }, 300));
  ::SetEvent(event.get());
  EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
  EXPECT_EQ(calledOn, thread);
  EXPECT_FALSE(PumpUntil([&] { return calls > 1; }, 300));  // once, though the event stays set

  int stoppedCalls = 0;
  {
    TSignalWatch stopped;
    ASSERT_TRUE(stopped.Watch(event.get(), [&] { ++stoppedCalls; }));
    // The event is set already: the pool's callback posts at once. Its message
    // is in the queue before the stop, and then calls nothing.
    const auto deadline = ::GetTickCount64() + 5000;
    while (!(HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) && ::GetTickCount64() < deadline)
      ::SwitchToThread();
    EXPECT_TRUE(HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE);
    stopped.Stop();
  }
  EXPECT_FALSE(PumpUntil([&] { return stoppedCalls > 0; }, 300));
  EXPECT_EQ(stoppedCalls, 0);
}

}  // namespace
}  // namespace pagex::forms
