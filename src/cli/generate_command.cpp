// pagexgen generate: the console's host of the create command, and the wait
// for the build with --wait.
#include <algorithm>
#include <memory>
#include <set>

#include "cli/commands.h"
#include "cli/readtext.h"
#include "cli/say.h"
#include "generate/build.h"
#include "generate/buildfiles.h"
#include "generate/buildlog.h"
#include "generate/buildstart.h"
#include "generate/create.h"
#include "generate/runfiles.h"
#include "text/messages.h"
#include "text/osfile.h"
#include "text/textinput.h"

namespace pagex {

namespace {

// The console's side of the create command: the inputs from the arguments,
// input errors as messages, the build started unless --no-build.
class ConsoleCreateHost : public CreateHost {
 public:
  ConsoleCreateHost(Console& console, const Parsed& p, FolderOptions& folders, bool build)
      : console_(console),
        folders_(folders),
        progress_(console),
        reading_(p, console),
        source_(PathOf(p.operands[0], "INPUT")),
        title_(p.Get("--title")),
        name_(p.Get("--name")),
        password_(p.Get("--password")),
        passwordWanted_(p.Has("--password")),
        build_(build),
        wait_(p.Has("--wait")) {}

  std::string SourceFile() override { return source_; }
  TextInput OpenSource(const std::string& path) override { return OpenInput(path); }
  std::string AddinTitle() override { return title_; }
  std::string AddinFileName() override { return name_; }
  std::string VolumePassword() override { return password_; }
  // --password given, even empty, asks for a protected add-in.
  bool PasswordWanted() override { return passwordWanted_; }
  bool StartsBuild() override { return build_; }
  void InputError(const Message& message) override { Tell(console_, message); }
  std::string FolderName(FolderRole role) override { return folders_.NameOf(role); }
  void VolumeWritten(int volume) override { progress_.Update(volume); }
  void RunStarted() override {}
  void RunEnded() noexcept override { progress_.Clear(); }
  bool Aborted() override { return false; }
  void HandleMessages() override {}
  void SetBusyCursor(bool) noexcept override {}
  // With --wait the build is watched: it holds the viewer folder's lock,
  // taken over from the run, until it ends.
  void StartBuild(const BuildPlan& plan, FolderLock& lock) override {
    if (!build_) return;
    if (const std::string prefix = console_.WinePrefix(); !prefix.empty())
      Tell(console_, msg::kStartingUnderWine, {kBatchFileName, prefix});
    if (!wait_) {
      started_ = StartBuildUnwatched(plan, std::move(lock), why_);
      return;
    }
    watched_ = std::make_unique<WatchedBuild>(plan, std::move(lock));
    started_ = watched_->Start(why_);
  }
  ReadChoice ChooseReading(const Detection& found) override {
    const ReadOptions chosen = reading_.Choose(source_, found, console_);
    readings_ = chosen.readings;
    return chosen;
  }
  void Replaced(const Replacements& replaced) override { ReportReplacements(replaced, console_); }
  void Tidied(const AozoraCounts& tidied) override {
    console_.Message("pagexgen: " + TidyReport(tidied, readings_, console_) + "\n");
  }

  bool started() const { return started_; }
  const std::string& why() const { return why_; }
  // The build started with --wait, else null.
  WatchedBuild* watched() const { return started_ ? watched_.get() : nullptr; }

 private:
  Console& console_;
  FolderOptions& folders_;
  Progress progress_;
  ReadingOptions reading_;
  Readings readings_ = Readings::kKeep;  // of the reading chosen
  std::string source_, title_, name_, password_;
  bool passwordWanted_;
  bool build_;
  bool wait_;
  bool started_ = false;
  std::string why_;
  std::unique_ptr<WatchedBuild> watched_;
};

// The add-ins as " NAME1.adi NAME2.adi".
std::string Names(const std::vector<std::string>& addins) {
  std::string text;
  for (const std::string& addin : addins) text += " " + addin;
  return text;
}

// Waits for the build to end, passing on its output from its log, then
// prints a line per volume: whether its add-in arrived. Exit status 1 when
// one is missing or could not be copied.
int WaitForBuild(WatchedBuild& build, Console& console) {
  BuildLogTail log(build.LogPath());
  auto pass = [&](bool last) {
    std::string text = log.ReadNew(last);
    std::erase(text, '\r');  // the interpreter's CR LF, as the console's own line ends
    if (!text.empty()) console.Message(text);
  };
  const bool ended = build.WaitUnlessInterrupted([&] { pass(false); });
  pass(true);
  const BuildPlan& plan = build.Plan();
  if (!ended) {
    // The build is the user's: it runs on, holding its folder by itself.
    Tell(console, msg::kInterrupted, {plan.folder});
    return kExitInterrupted;
  }
  const Arrivals found = build.Ended();
  if (!plan.Lookable()) {
    Tell(console, msg::kNotLookedFor);
    return kExitOk;
  }
  // One line a volume on standard output, the same in every language: a
  // script reads them.
  const std::set<std::string> missing(found.missing.begin(), found.missing.end());
  const std::set<std::string> notCopied(found.notCopied.begin(), found.notCopied.end());
  for (const std::string& addin : plan.addins) {
    if (missing.count(addin)) console.OutputText("missing  " + addin + "\n");
    else if (notCopied.count(addin)) console.OutputText("arrived  " + addin + " in " + plan.folder + " (not copied)\n");
    else console.OutputText("arrived  " + addin + "\n");
  }
  std::string message = Say(console, msg::kBuildEnded,
                            {std::to_string(found.arrived.size()), CountOf(console, plan.addins.size(), msg::kAddinWord),
                             plan.addinFolder});
  if (!notCopied.empty())
    message += Say(console, msg::kNotCopied, {std::to_string(notCopied.size()), plan.folder, Names(found.notCopied)});
  if (!missing.empty()) message += Say(console, msg::kMissingAddins, {Names(found.missing)});
  console.Message("pagexgen: " + message + "\n");
  return missing.empty() && notCopied.empty() ? kExitOk : kExitFailure;
}

}  // namespace

void CheckLength(const Parsed& p, const char* option, std::size_t most) {
  const std::size_t bytes = p.Get(option).size();
  if (bytes > most) throw UsageError(Message(msg::kTooLong, {option, std::to_string(most), std::to_string(bytes)}));
}

void CheckName(const std::string& name) {
  const AddinNameFault fault = FaultOfAddinFileName(name);
  const std::string c(1, fault.character);
  switch (fault.kind) {
    case AddinNameFaultKind::kNone: return;
    case AddinNameFaultKind::kEmpty: throw UsageError(Message(msg::kNoAddinFileName));
    case AddinNameFaultKind::kSpace: throw UsageError(Message(msg::kNameSpace));
    case AddinNameFaultKind::kControl: throw UsageError(Message(msg::kNameControl));
    case AddinNameFaultKind::kForbidden: throw UsageError(Message(msg::kNameForbidden, {c}));
    case AddinNameFaultKind::kDot: throw UsageError(Message(msg::kNameDot));
    case AddinNameFaultKind::kDeviceName:
      if (fault.volume == 0) throw UsageError(Message(msg::kNameDevice, {fault.device}));
      throw UsageError(Message(msg::kNameDeviceVolume, {fault.device, std::to_string(fault.volume)}));
  }
}

namespace {

// The title's, the name's, the password's and the folders' form, checked
// before anything is read, by the create command's own rules: a value of the
// wrong form is a usage error.
void CheckForms(const Parsed& p, FolderOptions& folders, const Folders& values) {
  if (p.operands[0].text.empty()) throw UsageError(Message(msg::kNoSourceFile));
  CheckLength(p, "--title", kMaxTitleBytes);
  CheckLength(p, "--name", kMaxNameBytes);
  if (Message fault = TitleFault(p.Get("--title")); !fault.empty()) throw UsageError(fault);
  CheckName(p.Get("--name"));
  if (Message fault = PasswordFault(p.Has("--password"), p.Get("--password")); !fault.empty()) throw UsageError(fault);
  for (FolderRole role : {FolderRole::kLsicBin, FolderRole::kPagexSrc, FolderRole::kAddinSave})
    if (!IsValidBatchFolder(values.Of(role)))
      throw UsageError(Message(msg::kBadFolder, {folders.NameOf(role), values.Of(role)}), false);
}

}  // namespace

int Generate(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kGenerateOptions,
                         {"INPUT"}, {"--title", "--name"});
  if (p.Has("--no-build") && p.Has("--wait")) throw UsageError(Message(msg::kWaitAndNoBuild));
  FolderOptions options(p, console);
  const Folders folders{options.Get(FolderRole::kLsicBin), options.ViewerDir(), options.Get(FolderRole::kAddinSave)};
  CheckForms(p, options, folders);
  // Under Wine, a build without LSI-C could do nothing but fail, after
  // making a Wine prefix in the user's home: the files are written only.
  const bool noLsic = !p.Has("--no-build") && folders.lsicBin.empty() && !console.WinePrefix().empty();
  const bool build = !p.Has("--no-build") && !noLsic;

  ConsoleCreateHost host(console, p, options, build);
  int volumes = 0;
  switch (RunCreate(host, folders, &volumes)) {
    case CreateResult::kInputError:
    case CreateResult::kInputChanged:  // the console's inputs cannot change
    case CreateResult::kBusy:
    case CreateResult::kCancelled:  // the console's reading is never a stop
    case CreateResult::kAborted:    // nor does it abort
      return kExitFailure;
    case CreateResult::kNoVolumes:
      Tell(console, msg::kNoText);
      return kExitOk;
    case CreateResult::kStarted:
      break;
  }
  const std::string summary =
      "pagexgen: " + Say(console, msg::kVolumesWritten, {CountOf(console, volumes, msg::kVolumeWord), folders.pagexSrc});
  const std::string log = JoinPath(folders.pagexSrc, kBuildLogName);
  if (noLsic) {
    console.Message(summary + Say(console, msg::kNoLsicNoBuild) + "\n");
    return kExitOk;
  }
  if (!build) {
    console.Message(summary + Say(console, msg::kBuildNotStarted) + "\n");
    return kExitOk;
  }
  if (!host.started()) {
    console.Message(summary + Say(console, msg::kCannotStartBuild, {host.why()}) + "\n");
    return kExitFailure;
  }
  WatchedBuild* watched = host.watched();
  if (!watched) {
    console.Message(summary + Say(console, msg::kBuildRunsOn, {kBatchFileName, log}) + "\n");
    return kExitOk;
  }
  console.Message(summary + Say(console, msg::kBuildWaiting, {kBatchFileName, log}) + "\n");
  return WaitForBuild(*watched, console);
}

}  // namespace pagex
