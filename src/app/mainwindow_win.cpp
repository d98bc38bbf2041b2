#include "app/mainwindow.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>

#include "base/scoped.h"
#include "forms/msgdlg.h"
#include "forms/signalwatch.h"
#include "forms/text.h"
#include "generate/buildlog.h"
#include "generate/create.h"
#include "generate/inputs.h"
#include "text/messages.h"
#include "generate/textdat.h"
#include "text/aozora.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/reading.h"

namespace pagex {

namespace {

using forms::ControlKind;
using forms::ControlDef;

constexpr forms::FontDef kPasswordFont{L"ＭＳ ゴシック", 16, SHIFTJIS_CHARSET};

// The controls in tab order, then the labels.
constexpr ControlDef kControls[] = {
    {.kind = ControlKind::kEdit, .id = IDE_SRC_FILE, .caption = L"",
     .bounds = {16, 64, 281, 20}, .tabOrder = 0},
    {.kind = ControlKind::kButton, .id = IDB_BROWSE, .caption = L"参照...",
     .bounds = {128, 46, 41, 17}, .tabOrder = 1},
    // The title takes 〜 and the other JIS forms as the text reader does; the
    // paths and the name, which name files, do not.
    {.kind = ControlKind::kEdit, .id = IDE_ADDIN_TITLE, .caption = L"",
     .bounds = {16, 112, 281, 20}, .tabOrder = 2, .options = forms::kJisForms,
     .maxBytes = kMaxTitleBytes},
    {.kind = ControlKind::kEdit, .id = IDE_ADDIN_FILE_NAME,
     .caption = L"", .bounds = {80, 144, 65, 20}, .tabOrder = 3, .maxBytes = kMaxNameBytes},
    {.kind = ControlKind::kCheckBox, .id = IDX_PASSWORD,
     .caption = L"パスワードを使用する", .bounds = {16, 184, 137, 17}, .tabOrder = 4},
    // Disabled at start by FormCreate. Letters and digits only: no input method.
    {.kind = ControlKind::kEdit, .id = IDE_PASSWORD, .caption = L"",
     .bounds = {78, 208, 217, 24}, .tabOrder = 5, .options = forms::kNoIme,
     .maxBytes = kMaxPasswordChars, .font = &kPasswordFont},
    {.kind = ControlKind::kButton, .id = IDB_PAGEX_MK,
     .caption = L"Pagex 作成", .bounds = {190, 242, 105, 25}, .tabOrder = 6},
    {.kind = ControlKind::kButton, .id = IDB_ABORT, .caption = L"中止",
     .bounds = {136, 242, 41, 25}, .tabOrder = 7, .options = forms::kHidden},
    {.kind = ControlKind::kButton, .id = IDB_SYS_SET,
     .caption = L"環境設定...", .bounds = {16, 8, 65, 25}, .tabOrder = 8},
    {.kind = ControlKind::kButton, .id = IDB_ABOUT,
     .caption = L"バージョン情報...", .bounds = {200, 8, 97, 25}, .tabOrder = 9},
    {.kind = ControlKind::kLabel, .id = IDT_SRC_FILE, .caption = L"入力ファイル",
     .bounds = {16, 48, 65, 12}},
    {.kind = ControlKind::kLabel, .id = IDT_ADDIN_TITLE,
     .caption = L"アドイン・タイトル", .bounds = {16, 96, 84, 12}},
    {.kind = ControlKind::kLabel, .id = IDT_ADDIN_FILE_NAME,
     .caption = L"ファイル名", .bounds = {16, 147, 53, 12}},
    // Disabled at start by FormCreate.
    {.kind = ControlKind::kLabel, .id = IDT_PASSWORD,
     .caption = L"パスワード", .bounds = {16, 214, 54, 12}},
};

constexpr forms::FormDef kMainFm{
    .className = L"TMainFm",
    .caption = L"CALEID Read Only Text アドイン作成",
    .clientWidth = 314,
    .clientHeight = 272,
    .position = forms::Position::kDefault,
    .font = {L"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET},
    .controls = kControls,
};

// The question of the create command for a text that looks like UTF-8 or
// UTF-16, has LF line ends or holds Aozora Bunko notation: what was found,
// and what each answer does. The readings of a tidy are kept or dropped as
// `readings` says.
std::wstring ReadingQuestion(const Detection& found, Readings readings) {
  std::wstring text = L"この入力ファイルは";
  std::wstring ask;  // what Yes does, before "読み込みますか?"
  std::wstring yes;
  if (found.encoding != TextEncoding::kCp932) {
    const std::string name = EncodingName(found.encoding);  // ASCII
    text += L" " + std::wstring(name.begin(), name.end()) + (found.bom ? L" (BOM 付き)" : L" (BOM なし)");
    text += found.lfOnly ? L" で、行末が LF だけのようです。" : L" のようです。";
    ask = found.lfOnly ? L"Shift-JIS に変換し、LF を行末として" : L"Shift-JIS に変換して";
    yes = L"変換して読み込む";
  } else if (found.lfOnly) {
    text += L"行末が LF だけのようです。";
    ask = L"LF を行末として";
    yes = L"LF を行末として読み込む";
  }
  if (found.aozora) {
    const std::wstring ruby = readings == Readings::kKeep ? L"ルビは（）に入れて残す" : L"ルビは除く";
    if (found.Convertible()) {
      text += L"\n青空文庫の注記も含むようです。";
      ask += L"、注記を整えて";
      yes += L" (注記を整え、" + ruby + L")";
    } else {
      text += L"青空文庫の注記 (《ルビ》、［＃注記］、外字) を含むようです。";
      ask = L"注記を整えて";
      yes = L"注記を整えて読み込む (" + ruby + L")";
    }
  }
  return text + L"\n" + ask + L"読み込みますか?\n\nはい: " + yes + L"\nいいえ: そのまま読み込む\nキャンセル: 中止";
}

// What a tidied run did, in one sentence, and where the first 〓 is.
std::wstring TidiedReport(const AozoraCounts& c, Readings readings) {
  return Cp932ToWide(TidiedWords(c, readings, Language::kJapanese));
}

}  // namespace

// A build of the window's and the watch for its end.
struct TMainFm::Build {
  std::unique_ptr<WatchedBuild> build;
  bool aborted = false;  // the run stopped early: the build has its first volumes only
  TBuildFm* window = nullptr;  // its output, as it comes
  forms::TSignalWatch end;
};

TMainFm::TMainFm(const Folders& settings, std::string settingsFile, TAboutBox& aboutBox, TSysSetFm& sysSetFm)
    : forms::TForm(kMainFm),
      settings_(settings),
      settingsFile_(std::move(settingsFile)),
      aboutBox_(aboutBox),
      sysSetFm_(sysSetFm) {
  OpenDialog1->Filter = L"すべてのファイル (*.*)|*.*|テキストファイル (*.txt)|*.txt";
  OpenDialog1->FilterIndex = 1;
  OpenDialog1->Options = OFN_HIDEREADONLY;

  Button1->OnClick = [this](forms::TObject* s) { Button1Click(s); };
  PasswordCbx->OnClick = [this](forms::TObject* s) { PasswordCbxClick(s); };
  PasswordEd->OnKeyPress = [this](forms::TObject* s, char& key) { PasswordEdKeyPress(s, key); };
  PagexMkBtn->OnClick = [this](forms::TObject* s) { PagexMkBtnClick(s); };
  AbortBtn->OnClick = [this](forms::TObject* s) { AbortBtnClick(s); };
  SysSetBtn->OnClick = [this](forms::TObject* s) { SysSetBtnClick(s); };
  AboutBtn->OnClick = [this](forms::TObject* s) { AboutBtnClick(s); };
  OnCreate = [this](forms::TObject* s) { FormCreate(s); };
  OnDropFiles = [this](forms::TObject* s, const std::vector<std::wstring>& files) { FormDropFiles(s, files); };
  OnCloseQuery = [this](forms::TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

void TMainFm::FormCreate(forms::TObject*) { EnablePassword(PasswordCbx->Checked()); }

void TMainFm::PasswordCbxClick(forms::TObject*) { EnablePassword(PasswordCbx->Checked()); }

void TMainFm::EnablePassword(bool Value) {
  PasswordPnl->SetEnabled(Value);
  PasswordEd->SetEnabled(Value);
}

void TMainFm::Button1Click(forms::TObject*) {
  OpenDialog1->FileName = SrcFileEd->Text();
  if (OpenDialog1->Execute()) SrcFileEd->SetText(OpenDialog1->FileName);
}

void TMainFm::PasswordEdKeyPress(forms::TObject*, char& Key) { Key = FilterPasswordChar(Key); }

void TMainFm::AbortBtnClick(forms::TObject*) {
  Aborted = true;
  ++stopsAsked_;
}

void TMainFm::AboutBtnClick(forms::TObject*) { aboutBox_.ShowModal(); }

void TMainFm::SysSetBtnClick(forms::TObject*) { sysSetFm_.ShowModal(); }

void TMainFm::FormDropFiles(forms::TObject*, const std::vector<std::wstring>& Files) {
  std::string path;
  if (!WideToCp932(Files.front(), path)) {
    forms::ShowPathWithoutCp932Form(Files.front());
    return;
  }
  SrcFileEd->SetText(path);
}

// --- The create command -----------------------------------------------------

class TMainFm::Host final : public CreateHost {
 public:
  explicit Host(TMainFm& form) : f_(form) {}

  // The inputs as the user left them, read afresh at each call.
  std::string SourceFile() override { return f_.SrcFileEd->Text(); }
  std::string AddinTitle() override { return f_.AddinTitleEd->Text(); }
  std::string AddinFileName() override { return f_.AddinFileNameEd->Text(); }
  // Ticked with a password: the enciphered form; otherwise the plain form.
  std::string VolumePassword() override {
    return f_.PasswordCbx->Checked() ? f_.PasswordEd->Text() : std::string();
  }
  bool PasswordWanted() override { return f_.PasswordCbx->Checked(); }
  // A device or a pipe could keep the window waiting for ever on a read.
  bool DiskFilesOnly() override { return true; }

  void InputError(const Message& message) override { forms::ShowErrorDialog(message.In(Language::kJapanese)); }
  // The window's folders are those of the settings dialog.
  const MessageText* WhereFoldersAreSet() override { return &msg::kSetInSettings; }

  // A text that reading converted would give otherwise than reading it as it
  // stands: the user chooses, with the window at rest and before anything is
  // written. A close asked for while the question waits makes any answer a
  // Cancel.
  ReadChoice ChooseReading(const Detection& found) override {
    if (!found.Convertible() && !found.aozora) return ReadOptions{};
    // The readings mode as the settings file has it now.
    readings_ = found.aozora ? ReadRubySetting(f_.settingsFile_) : Readings::kKeep;
    const forms::Answer answer = forms::AskYesNoCancel(ReadingQuestion(found, readings_));
    if (f_.closeRequested_) return std::nullopt;
    switch (answer) {
      case forms::Answer::kYes: {
        ReadOptions reading = found.Convertible() ? found.Conversion() : ReadOptions{};
        reading.aozora = found.aozora;
        reading.readings = readings_;
        return reading;
      }
      case forms::Answer::kNo: return ReadOptions{};
      case forms::Answer::kCancel: break;
    }
    return std::nullopt;
  }
  void Tidied(const AozoraCounts& tidied) override { forms::ShowInformation(TidiedReport(tidied, readings_)); }
  void Replaced(const Replacements& replaced) override {
    forms::ShowInformation(Cp932ToWide(Words(msg::kReplacedChars, Language::kJapanese,
                                             {std::to_string(replaced.count), std::to_string(replaced.line),
                                              std::to_string(replaced.column)})));
  }

  void SetBusyCursor(bool busy) noexcept override {
    forms::Screen().SetCursor(busy ? forms::crHourGlass : forms::crDefault);
  }

  // A run (the look, the writer): the Abort button shows and takes the focus
  // from the create button, which is disabled with the settings button, so
  // that no second run starts inside this one and the folders stay as they
  // are.
  void RunStarted() override {
    ShowRun();
    f_.Aborted = false;
  }
  void ReadProgress(std::uint64_t done, std::uint64_t total) override { f_.ShowProgress(done, total); }
  // The build files show the run as the writer does; Aborted keeps what the
  // writer saw, and only a stop asked for from here on ends them.
  void BuildFilesStarted() override {
    ShowRun();
    stopsBefore_ = f_.stopsAsked_;
  }
  bool StopBuildFiles() override { return f_.stopsAsked_ != stopsBefore_; }
  void RunEnded() noexcept override {
    f_.PagexMkBtn->SetEnabled(true);
    f_.SysSetBtn->SetEnabled(true);
    if (f_.AbortBtn->Focused()) f_.PagexMkBtn->SetFocus();
    f_.AbortBtn->SetVisible(false);
    forms::Screen().SetCursor(forms::crDefault);
  }
  bool Aborted() override { return f_.Aborted; }
  // The only times the window responds during the command: a click on Abort,
  // a change of the password, a close (FormCloseQuery) take effect here.
  void HandleMessages() override { forms::Application().ProcessMessages(); }

  // The build is watched: it keeps the viewer folder's lock until it ends.
  void StartBuild(const BuildPlan& plan, FolderLock& lock) override {
    // The window is closing: the run ends with its files, and nothing starts.
    if (f_.closeRequested_) return;
    auto build = std::make_unique<WatchedBuild>(plan, std::move(lock));
    std::string why;
    int code = 0;
    if (!build->Start(why, &code)) throw IoError(code, plan.batch, IoOperation::kStart);
    // Aborted still says whether the writer stopped early.
    f_.WatchBuild(std::move(build), f_.Aborted);
  }

 private:
  void ShowRun() {
    forms::Screen().SetCursor(forms::crHourGlass);
    f_.AbortBtn->SetVisible(true);
    f_.PagexMkBtn->SetEnabled(false);
    f_.SysSetBtn->SetEnabled(false);
  }

  TMainFm& f_;
  unsigned stopsBefore_ = 0;  // f_.stopsAsked_ when the build files began
  Readings readings_ = Readings::kKeep;  // of the tidy asked about last
};

// --- The builds ---------------------------------------------------------------

void TMainFm::WatchBuild(std::unique_ptr<WatchedBuild> build, bool aborted) {
  // Windows of ended builds that the user has closed go now.
  std::erase_if(buildWindows_, [](const auto& w) { return w->Ended() && !w->Visible(); });
  auto window = std::make_unique<TBuildFm>(build->Plan().addinFileName, build->LogPath());
  window->Create();
  window->Follow(Handle());
  auto watch = std::make_unique<Build>();
  watch->build = std::move(build);
  watch->aborted = aborted;
  watch->window = window.get();
  buildWindows_.push_back(std::move(window));
  Build* const watched = watch.get();
  // One that cannot be watched runs on unwatched, holding the folder itself
  // until it ends: nothing is said of it rather than something wrong.
  if (!watch->end.Watch(reinterpret_cast<HANDLE>(watched->build->Process().Native()),
                        [this, watched] { BuildEnded(watched); }))
    return;
  builds_.push_back(std::move(watch));
  UpdateTitle();
}

void TMainFm::BuildEnded(Build* build) {
  const auto found = std::find_if(builds_.begin(), builds_.end(), [&](const auto& b) { return b.get() == build; });
  if (found == builds_.end()) return;
  const std::unique_ptr<Build> ended = std::move(*found);
  builds_.erase(found);
  ended->window->BuildEnded();
  UpdateTitle();
  // The folder is free from here on, before the user is told.
  Report report{ended->build->Plan(), ended->build->Ended(), ended->aborted, ended->build->LogPath(), {}};
  if (!report.plan.Lookable()) return;
  if (!report.found.missing.empty()) {
    // What the tool chain said about the first add-in that is missing.
    const auto& addins = report.plan.addins;
    const int volume = static_cast<int>(std::find(addins.begin(), addins.end(), report.found.missing.front()) -
                                        addins.begin()) + 1;
    try {
      report.failTail = VolumeOutputTail(BuildLogTail(report.log).ReadNew(true), volume, 10);
    } catch (const IoError&) {  // a log that cannot be read: the report names it all the same
    }
  }
  // A box in the middle of a run would hold it up: the report waits for its end.
  if (running_) {
    reports_.push_back(std::move(report));
    return;
  }
  ShowBuildReport(report);
}

namespace {

// Names, the first 20 of them: the rest are counted, so that the box stays
// on the screen.
std::wstring Names(const std::vector<std::string>& names) {
  constexpr std::size_t kNamed = 20;
  std::wstring text;
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i ? L" " : L"") + Cp932ToWide(names[i]);
  if (names.size() > kNamed) text += L" ほか " + std::to_wstring(names.size() - kNamed) + L" 個";
  return text;
}

}  // namespace

void TMainFm::ShowBuildReport(const Report& report) {
  const BuildPlan& plan = report.plan;
  const Arrivals& found = report.found;
  const std::wstring folder = Cp932ToWide(plan.addinFolder);
  // A run stopped early built its first volumes only: never read as the whole text.
  const std::wstring stopped =
      report.aborted ? L"中止しました: " + std::to_wstring(plan.addins.size()) + L" 巻目までをビルドしました。\n" : L"";
  // Made, but left in the viewer folder: where they are, and why.
  std::wstring notCopied;
  if (!found.notCopied.empty())
    notCopied = L"\n保存フォルダへのコピーに失敗したため、\nアドイン " + std::to_wstring(found.notCopied.size()) +
                L" 個は Pagex Src フォルダにあります:\n" + Names(found.notCopied) + L"\nフォルダ:\n" +
                Cp932ToWide(plan.folder);
  // Where the tool chain's own words are kept.
  const std::wstring log = L"\nビルドの記録:\n" + Cp932ToWide(report.log);
  if (found.missing.empty()) {
    // Short lines: the system's box breaks a long one at its own width.
    const std::wstring text = stopped + L"ビルドが終わりました。アドイン " + std::to_wstring(found.Made()) +
                              L" 個ができています:\n" + folder + notCopied + log;
    if (found.notCopied.empty())
      forms::ShowInformation(text);
    else
      forms::Application().ShowBox(text);
    return;
  }
  std::wstring said;
  if (!report.failTail.empty()) {
    said = L"\n" + Cp932ToWide(found.missing.front()) + L" のビルドの最後の出力:";
    for (const std::string& line : report.failTail) said += L"\n" + Cp932ToWide(line);
  }
  forms::Application().ShowBox(stopped + L"ビルドが終わりましたが、\nアドイン " + std::to_wstring(plan.addins.size()) +
                               L" 個のうち " + std::to_wstring(found.missing.size()) + L" 個ができていません:\n" +
                               Names(found.missing) + L"\nフォルダ:\n" + folder + notCopied + said +
                               L"\nツールチェーンのメッセージはビルドのウィンドウとビルドの記録にあります。" + log);
}

void TMainFm::ShowProgress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  if (done > total) done = total;
  const int percent = static_cast<int>(done * 100 / total);
  taskbar_.Set(Handle(), done, total);
  if (percent == percent_) return;
  percent_ = percent;
  UpdateTitle();
}

void TMainFm::UpdateTitle() {
  std::wstring title = Def().caption;
  if (running_ && percent_ >= 0) title += L" - " + std::to_wstring(percent_) + L"%";
  if (!builds_.empty()) title += L" - ビルド中";
  ::SetWindowTextW(Handle(), title.c_str());
}

template <class Work>
void TMainFm::InRun(Work&& work) {
  if (running_) {
    work();
    return;
  }
  {
    const AutoReset<bool> running(&running_, true);
    percent_ = 0;
    UpdateTitle();
    try {
      work();
    } catch (...) {
      // The run's error is shown now, as the application would show it, so
      // that the reports held back for the run still follow it.
      forms::Application().HandleException();
    }
  }
  percent_ = -1;
  taskbar_.Clear(Handle());
  UpdateTitle();
  // The reports of builds that ended during the run, however it ended.
  for (auto reports = std::exchange(reports_, {}); const Report& report : reports) ShowBuildReport(report);
  if (std::exchange(closeRequested_, false)) Close();
}

TMainFm::Host& TMainFm::TheHost() {
  if (!host_) host_ = std::make_unique<Host>(*this);
  return *host_;
}

TMainFm::~TMainFm() = default;

// A second press during a run cannot come through the disabled button; the
// core refuses one all the same (kBusy).
void TMainFm::PagexMkBtnClick(forms::TObject*) {
  InRun([this] {
    Host& host = TheHost();
    // A text with no line to write (an empty file, a Ctrl-Z first) writes
    // nothing and starts nothing: the user is told, not left guessing.
    const std::string source = SrcFileEd->Text();
    if (RunCreate(host, settings_) == CreateResult::kNoVolumes)
      forms::ShowInformation(L"入力ファイルにはテキストがありません。何も書き込みませんでした。\n" + Cp932ToWide(source));
  });
}

// A close during a run would leave the run going in a hidden window: the run
// is aborted instead, at whatever point it is (the look stops, the question
// counts as Cancel, the volume begun after this is still written in full, the
// build files stop before the batch file), its build is not started, and the
// window closes when it is over.
void TMainFm::FormCloseQuery(forms::TObject*, bool& CanClose) {
  if (!running_) return;
  Aborted = true;
  ++stopsAsked_;
  closeRequested_ = true;
  CanClose = false;
}

}  // namespace pagex
