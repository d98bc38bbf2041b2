#include "cli/commands.h"
#include "cli/say.h"
#include "settings/settingsfile.h"
#include "text/messages.h"

namespace pagex {

namespace {

const char* SettingKey(FolderRole role) {
  switch (role) {
    case FolderRole::kLsicBin: return kLsiCBinKey;
    case FolderRole::kPagexSrc: break;
    case FolderRole::kAddinSave: return kAddinSaveKey;
  }
  return kPagexSrcKey;
}

}  // namespace

const char* FolderOption(FolderRole role) {
  switch (role) {
    case FolderRole::kLsicBin: return "--lsic-bin";
    case FolderRole::kPagexSrc: break;
    case FolderRole::kAddinSave: return "--save-dir";
  }
  return "--viewer-dir";
}

bool FolderOptions::Given(FolderRole role) const { return p_.Has(FolderOption(role)); }

std::string FolderOptions::Get(FolderRole role) {
  if (Given(role)) return p_.GetPath(FolderOption(role));
  if (!defaults_) defaults_ = console_.DefaultFolders();
  return defaults_->Of(role);
}

std::string FolderOptions::ViewerDir() {
  std::string dir = Get(FolderRole::kPagexSrc);
  if (!dir.empty()) return dir;
  if (Given(FolderRole::kPagexSrc))
    throw UsageError(Message(msg::kNoViewerFolder, {FolderOption(FolderRole::kPagexSrc)}));
  const std::string source = console_.DefaultFoldersSource();
  if (source.empty()) throw UsageError(Message(msg::kMissing, {p_.command, "--viewer-dir"}));
  throw UsageError(Message(msg::kMissingViewerDir, {p_.command, kPagexSrcKey, kSettingsSection, source}));
}

std::string FolderOptions::NameOf(FolderRole role) {
  if (Given(role) || console_.DefaultFoldersSource().empty())
    return Say(console_, msg::kFolderOptionName, {FolderOption(role)});
  return Say(console_, msg::kFolderSetting, {SettingKey(role), console_.DefaultFoldersSource()});
}

}  // namespace pagex
