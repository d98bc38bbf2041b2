// Stand-in for src/settings/settingsfile.cpp until the settings file's own
// change is merged: the path as the settings file's rules give it, no reading
// (every folder empty), no writing. CMakeLists.txt links it only while that
// file is missing.
#include "settings/settingsfile.h"

#include "text/cp932.h"

namespace pagex {

std::string SettingsFilePath(const std::string& exePath) {
  return ChangeFileExt(exePath, kSettingsExtension);
}

Folders ReadFolderSettings(const std::string&) { return {}; }

void WriteFolderSettings(const std::string&, const Folders&) {}

}  // namespace pagex
