#include "generate/create.h"

#include "generate/messages.h"
#include "text/osfile.h"

namespace pagex {

namespace {

struct BusyCursor {
  CreateHost& host;
  explicit BusyCursor(CreateHost& h) : host(h) { host.SetBusyCursor(true); }
  ~BusyCursor() { host.SetBusyCursor(false); }
};

// The first of the inputs' faults, as the message to show; empty when none.
std::string CheckInputs(CreateHost& host, const Folders& folders) {
  if (host.SourceFile().empty()) return msg::kNoSourceFile;
  if (host.AddinTitle().empty()) return msg::kNoAddinTitle;
  const std::string name = host.AddinFileName();
  if (name.empty()) return msg::kNoAddinFileName;
  // The name and the folders go into a batch file that is run: nothing in
  // them may end a value or start another command.
  if (!IsValidAddinFileName(name)) return msg::kBadAddinFileName;
  for (const std::string* f : {&folders.lsicBin, &folders.pagexSrc, &folders.addinSave})
    if (!IsValidBatchFolder(*f)) return msg::kBadFolder + *f;
  return {};
}

}  // namespace

CreateResult RunCreate(CreateHost& host, const Folders& folders, int* volumes) {
  if (volumes) *volumes = 0;
  if (std::string error = CheckInputs(host, folders); !error.empty()) {
    host.InputError(error);
    return CreateResult::kInputError;
  }
  BusyCursor busy(host);
  const int v = MakeTextDatFiles(host.SourceFile(), folders.pagexSrc, host);
  if (volumes) *volumes = v;
  if (v == 0) return CreateResult::kNoVolumes;

  // The inputs may have changed while the writer let the host handle input.
  const std::string title = host.AddinTitle();
  const std::string name = host.AddinFileName();
  if (!IsValidAddinFileName(name)) {
    host.InputError(msg::kBadAddinFileName);
    return CreateResult::kInputError;
  }
  for (int n = 1; n <= v; ++n) {
    const std::string addin = VolumeAddinName(name, n, v);
    WriteVolumeMakeFile(folders.pagexSrc, n, addin);
    WriteResponseFile(folders.pagexSrc, n, VolumeTitle(title, n, v), addin);
  }
  WriteBatchFile(folders, name, v);
  host.StartBuild(JoinPath(folders.pagexSrc, kBatchFileName), folders.pagexSrc);
  return CreateResult::kStarted;
}

}  // namespace pagex
