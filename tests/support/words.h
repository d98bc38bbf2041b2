// The table's messages as the tests expect them: the window's Japanese and
// pagexgen's English, CP932 text.
#pragma once

#include <string>
#include <vector>

#include "text/message.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pagex::testing {

inline std::string Ja(const MessageText& text, const std::vector<std::string>& args = {}) {
  return Words(text, Language::kJapanese, args);
}
inline std::string En(const MessageText& text, const std::vector<std::string>& args = {}) {
  return Words(text, Language::kEnglish, args);
}

#ifdef _WIN32
// What pagexgen.exe says: in the language of the user interface, which Wine
// takes from its locale.
inline Language UiLanguage() {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese : Language::kEnglish;
}
inline std::string Says(const MessageText& text, const std::vector<std::string>& args = {}) {
  return Words(text, UiLanguage(), args);
}
#endif

}  // namespace pagex::testing
