// The table's messages as the tests expect them: the window's Japanese and
// pagexgen's English, CP932 text.
#pragma once

#include <string>
#include <vector>

#include "text/message.h"

namespace pagex::testing {

inline std::string Ja(const MessageText& text, const std::vector<std::string>& args = {}) {
  return Words(text, Language::kJapanese, args);
}
inline std::string En(const MessageText& text, const std::vector<std::string>& args = {}) {
  return Words(text, Language::kEnglish, args);
}

}  // namespace pagex::testing
