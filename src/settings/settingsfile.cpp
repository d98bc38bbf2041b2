#include "settings/settingsfile.h"

#include "text/cp932.h"

namespace pagex {

std::string SettingsFilePath(const std::string& exePath) {
  return ChangeFileExt(exePath, kSettingsExtension);
}

}  // namespace pagex
