#include "generate/create.h"

#include "base/scoped.h"
#include "generate/buildstart.h"
#include "text/errors.h"
#include "text/filethread.h"
#include "text/messages.h"
#include "text/osfile.h"
#include "text/textfile.h"
#include "text/textinput.h"

namespace pagex {

namespace {

struct BusyCursor {
  CreateHost& host;
  explicit BusyCursor(CreateHost& h) : host(h) { host.SetBusyCursor(true); }
  ~BusyCursor() { host.SetBusyCursor(false); }
};

// The look at the text, shown as a run: the window handles its input between
// reads, and Abort or a close stops it. No answer when it was stopped.
std::optional<Detection> Look(TextInput& input, CreateHost& host) {
  host.RunStarted();
  RunEnd end{host};
  std::optional<Detection> found = LookAtText(input, [&] {
    host.HandleMessages();
    return !host.Aborted();
  });
  // A click handled before the last read counts too.
  if (host.Aborted()) return std::nullopt;
  return found;
}

// The title's and the name's first fault; empty when none.
Message CheckTitleAndName(const std::string& title, const std::string& name) {
  if (Message fault = TitleFault(title); !fault.empty()) return fault;
  if (name.empty()) return Message(msg::kNoAddinFileName);
  // The name goes into a batch file that is run: nothing in it may end a
  // value or start another command.
  if (!IsValidAddinFileName(name)) return Message(msg::kBadAddinFileName);
  return {};
}

// The password's fault; empty when none.
Message CheckPassword(CreateHost& host) {
  const bool wanted = host.PasswordWanted();
  return PasswordFault(wanted, host.VolumePassword());
}

// A volume number with as many digits as a text can give volumes (25,000
// bytes each): the longest volume add-in name.
constexpr int kLongestVolume = 99999;

// A message about one of the folders: it names the folder as the host does,
// and ends with where the host's folders are set.
Message FolderFault(CreateHost& host, const MessageText& text, FolderRole role, const std::string& folder) {
  Message m(text, {host.FolderName(role), folder});
  if (const MessageText* where = host.WhereFoldersAreSet()) m.Then(*where);
  return m;
}

// The first of the inputs' faults, in the order the user meets them.
Message CheckInputs(CreateHost& host, const Folders& folders) {
  const std::string source = host.SourceFile();
  if (source.empty()) return Message(msg::kNoSourceFile);
  // Each input is read once, in order, as a window's edits would be.
  const std::string title = host.AddinTitle();
  const std::string name = host.AddinFileName();
  if (Message error = CheckTitleAndName(title, name); !error.empty()) return error;
  if (Message error = CheckPassword(host); !error.empty()) return error;
  // A host that must never wait on its source looks at what the path names.
  if (host.DiskFilesOnly()) {
    const PathKind kind = KindOfPath(source);
    if (kind == PathKind::kFolder) return Message(msg::kInputIsFolder, {source});
    if (kind == PathKind::kDevice) return Message(msg::kInputNotDiskFile, {source});
  }
  // The folders go into the batch file too.
  for (FolderRole role : {FolderRole::kLsicBin, FolderRole::kPagexSrc, FolderRole::kAddinSave})
    if (!IsValidBatchFolder(folders.Of(role))) return FolderFault(host, msg::kBadFolder, role, folders.Of(role));
  // Every file goes into the viewer folder, and the batch file copies each
  // add-in into the save folder: onto one file, when that is no folder.
  if (folders.pagexSrc.empty()) return FolderFault(host, msg::kNoViewerFolder, FolderRole::kPagexSrc, {});
  if (!IsFolder(folders.pagexSrc))
    return FolderFault(host, msg::kFolderNotFound, FolderRole::kPagexSrc, folders.pagexSrc);
  // A save folder is looked at where the batch file will find it.
  const std::string& save = folders.addinSave;
  const std::string savePath = SaveFolderPath(folders.pagexSrc, save);
  if (!save.empty() && !savePath.empty() && !IsFolder(savePath))
    return FolderFault(host, msg::kFolderNotFound, FolderRole::kAddinSave, save);
  // What the build needs, when this run starts it (a run that only writes the
  // files leaves the build to another place or time). The batch file's "path"
  // line: without the folder there, make is no command and no add-in is
  // built; it is found from the viewer folder, as the save folder is. And the
  // batch file must be one that can be started, where every file could be
  // written all the same.
  if (!host.StartsBuild()) return {};
  const std::string& lsic = folders.lsicBin;
  const std::string lsicPath = SaveFolderPath(folders.pagexSrc, lsic);
  if (!lsic.empty() && !lsicPath.empty() && !IsFolder(lsicPath))
    return FolderFault(host, msg::kFolderNotFound, FolderRole::kLsicBin, lsic);
  if (!BatchStartable(JoinPath(folders.pagexSrc, kBatchFileName), folders.pagexSrc))
    return FolderFault(host, msg::kViewerFolderTooLong, FolderRole::kPagexSrc, folders.pagexSrc);
  // The batch file's copy of each add-in into the save folder must name a
  // path the system takes, for the longest name a volume may have.
  if (!SameFolder(folders.pagexSrc, save) &&
      !SaveFolderFits(folders.pagexSrc, save, VolumeAddinName(name, kLongestVolume, kLongestVolume) + ".adi"))
    return FolderFault(host, msg::kSaveFolderTooLong, FolderRole::kAddinSave, save);
  return {};
}

// Reads the first byte of the viewer folder's make file template: a missing
// or unreadable one is found before anything is written. One that is not
// there gets a line that says what it is.
void CheckTemplate(const std::string& folder) {
  try {
    OsFile templ = OsFile::OpenRead(JoinPath(folder, kTemplateFileName));
    char byte;
    templ.Read(&byte, 1);
    templ.Close();
  } catch (IoError& e) {
    if (e.operation() == IoOperation::kOpenRead && IsNotFound(e.code())) e.WithNote(Message(msg::kNoTemplate));
    throw;
  }
}

// Takes the viewer folder's lock, or raises the error that says who holds it.
FolderLock LockFolder(const std::string& folder) {
  FolderLock lock;
  if (!lock.TryLock(folder))
    throw Error(Message(FolderLock::HeldForBuild(folder) ? msg::kBuildRunning : msg::kFolderInUse, {folder}));
  return lock;
}

// The writer's host for the create command: the command's host, with each
// volume's password taken by the rule, and the viewer folder's AdiGen.bat of
// an earlier run removed just before the first volume.
class RunHost final : public WriterHost {
 public:
  RunHost(CreateHost& host, const std::string& folder, const FileId& input)
      : host_(host), folder_(folder), input_(input) {}

  void RunStarted() override { host_.RunStarted(); }
  void RunEnded() noexcept override { host_.RunEnded(); }
  bool Aborted() override { return host_.Aborted(); }
  void HandleMessages() override { host_.HandleMessages(); }
  std::string VolumePassword() override {
    std::string key;
    if (!NormalizePassword(host_.VolumePassword(), key)) throw Error(Message(msg::kBadPassword));
    return key;
  }
  // The batch file would be replaced at the end of the run; a run that fails
  // before then must not leave it to build its volumes under the earlier
  // run's names. The writer has made sure that the input is none of the
  // run's files; the test here covers a text that gives no volume there.
  void VolumeBegins(int volume) override {
    if (volume == 1) {
      const std::string batch = JoinPath(folder_, kBatchFileName);
      FileId id;
      if (!PathId(batch, id) || id != input_) RemoveFile(batch);
    }
    host_.VolumeBegins(volume);
  }
  void VolumeWritten(int volume) override { host_.VolumeWritten(volume); }
  void ReadProgress(std::uint64_t done, std::uint64_t total) override { host_.ReadProgress(done, total); }

 private:
  CreateHost& host_;
  const std::string& folder_;
  const FileId& input_;
};

}  // namespace

CreateResult RunCreate(CreateHost& host, Folders folders, int* volumes) {
  // The command runs on the host's one thread; a run started from inside
  // another (through HandleMessages) is the only overlap there can be.
  if (host.running_) return CreateResult::kBusy;
  const AutoReset<bool> running(&host.running_, true);
  if (volumes) *volumes = 0;
  if (Message error = CheckInputs(host, folders); !error.empty()) {
    host.InputError(error);
    return CreateResult::kInputError;
  }
  // The template is read only after every volume is written: a missing or
  // unreadable one (a folder in its place, say) is found now.
  CheckTemplate(folders.pagexSrc);
  // A folder held by another run or by a running build is refused now, before
  // the look and the question; the lock itself is taken once they are over.
  LockFolder(folders.pagexSrc);
  // The text is opened once: what the look reads is read again by the writer,
  // so a pipe or a device gives its text whole.
  const std::string source = host.SourceFile();
  TextInput input = host.OpenSource(source);
  if (host.DiskFilesOnly() && !input.IsDiskFile()) throw Error(Message(msg::kInputNotDiskFile, {source}));
  BusyCursor busy(host);
  const std::optional<Detection> found = Look(input, host);
  if (!found) return CreateResult::kAborted;
  // How to read the text: asked before anything is written, so that a stop
  // leaves everything as it was.
  const ReadChoice reading = host.ChooseReading(*found);
  if (!reading) return CreateResult::kCancelled;
  // One run at a time writes into a viewer folder, in this process or any other.
  FolderLock lock = LockFolder(folders.pagexSrc);
  TextReader in(std::move(input), *reading);
  const FileId inputId = in.Id();
  const FileId* notInput = inputId == FileId{} ? nullptr : &inputId;
  Replacements replaced;
  RunHost run(host, folders.pagexSrc, inputId);
  const int v = MakeTextDatFiles(in, folders.pagexSrc, run, &replaced);
  if (volumes) *volumes = v;
  if (v == 0) return CreateResult::kNoVolumes;
  if (replaced.count > 0) host.Replaced(replaced);
  if (reading->aozora) host.Tidied(in.tidied());

  // The inputs may have changed while the writer let the host handle input:
  // the build files take them as they are now, so they are checked again.
  const std::string title = host.AddinTitle();
  const std::string name = host.AddinFileName();
  Message error = CheckTitleAndName(title, name);
  if (error.empty()) error = CheckPassword(host);
  if (!error.empty()) {
    host.InputError(error);
    return CreateResult::kInputChanged;
  }
  {
    // The build files of thousands of volumes take a while: the host handles
    // its input before each volume's, and a stop asked for meanwhile ends the
    // command before the batch file, so that nothing is started.
    host.BuildFilesStarted();
    RunEnd end{host};
    // The make files are written here, between reads of the template; the
    // response files and the batch file, which take no reading, by a second
    // thread meanwhile. All are written and closed before the build starts.
    FileThread files;
    for (int n = 1; n <= v; ++n) {
      host.HandleMessages();
      if (host.StopBuildFiles()) return CreateResult::kAborted;
      const std::string addin = VolumeAddinName(name, n, v);
      WriteVolumeMakeFile(folders.pagexSrc, n, addin, notInput);
      WriteResponseFile(folders.pagexSrc, n, VolumeTitle(title, n, v), addin, notInput, &files);
    }
    host.HandleMessages();
    if (host.StopBuildFiles()) return CreateResult::kAborted;
    WriteBatchFile(folders, name, v, notInput, &files);
    files.Finish();
  }
  host.StartBuild(PlanBuild(folders, name, v), lock);
  return CreateResult::kStarted;
}

}  // namespace pagex
