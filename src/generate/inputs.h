// The rules of the create command's inputs, shared by the window and the
// console: the edits' byte limits, the password's character filter, the
// three folders (which the settings file keeps too). All text is CP932.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/message.h"

namespace pagex {

// Limits of the window's edits, in bytes of CP932 text (a double-byte
// character counts two).
inline constexpr std::size_t kMaxTitleBytes = 61;
inline constexpr std::size_t kMaxNameBytes = 8;
inline constexpr std::size_t kMaxPasswordChars = 26;

// The password edit's key filter for one typed character (a byte): a-z become
// A-Z; backspace, 0-9 and A-Z pass; every other character gives 0 (dropped).
constexpr char FilterPasswordChar(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == '\b' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return c;
  return 0;
}

// A password as the window's edit would hold it after typing `in`: a-z become
// A-Z, then only A-Z and 0-9, at most 26 of them. False when `in` breaks them.
bool NormalizePassword(std::string_view in, std::string& out);

// The title's fault, empty when none: it must be given, and as a line of the
// response file it holds no line end nor another control byte, which would
// shift the add-in maker's answers.
Message TitleFault(std::string_view title);
// The password's fault, empty when none. A password asked for (`wanted`: the
// window's box ticked, pagexgen's --password given) must be given: an add-in
// the user meant to protect is never written plain. Whatever the host, it is
// taken by the rule that typing into the window follows, so that the key is
// one anyone can type.
Message PasswordFault(bool wanted, std::string_view password);

enum class FolderRole { kLsicBin, kPagexSrc, kAddinSave };

// The three folders of a run, as the settings file keeps them and the
// command line gives them: CP932 text, taken as they are.
struct Folders {
  std::string lsicBin;    // LSI-C bin folder: the batch file's "path" line
  std::string pagexSrc;   // Pagex Src folder, the viewer's sources: every file, the build's working folder
  std::string addinSave;  // Addin save folder: where finished add-ins are copied

  const std::string& Of(FolderRole role) const {
    return role == FolderRole::kLsicBin ? lsicBin : role == FolderRole::kPagexSrc ? pagexSrc : addinSave;
  }
};

// A folder's name as the window's settings give it ("Pagex Src フォルダ").
const MessageText& FolderSettingName(FolderRole role);

}  // namespace pagex
