#include "generate/inputs.h"

#include "text/messages.h"

namespace pagex {

bool NormalizePassword(std::string_view in, std::string& out) {
  out.clear();
  if (in.size() > kMaxPasswordChars) return false;
  for (char c : in) {
    const char kept = FilterPasswordChar(c);
    if (kept == 0 || kept == '\b') return false;
    out += kept;
  }
  return true;
}

const MessageText& FolderSettingName(FolderRole role) {
  switch (role) {
    case FolderRole::kLsicBin: return msg::kLsiCBinFolder;
    case FolderRole::kPagexSrc: break;
    case FolderRole::kAddinSave: return msg::kAddinSaveFolder;
  }
  return msg::kPagexSrcFolder;
}

}  // namespace pagex
