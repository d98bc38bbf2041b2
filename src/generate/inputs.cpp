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

Message TitleFault(std::string_view title) {
  if (title.empty()) return Message(msg::kNoAddinTitle);
  for (char c : title)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Message(msg::kBadAddinTitle);
  return {};
}

Message PasswordFault(bool wanted, std::string_view password) {
  if (wanted && password.empty()) return Message(msg::kNoPassword);
  std::string key;
  if (!NormalizePassword(password, key)) return Message(msg::kBadPassword);
  return {};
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
