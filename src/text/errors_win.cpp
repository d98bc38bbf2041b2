/*
 * Fetches the system's message for an error code on Windows as CP932 text.
 */
#include <windows.h>

#include "text/encoding.h"
#include "text/errors.h"

namespace pagex {

std::string SystemErrorText(int code) {
  wchar_t buffer[512];
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), 0, buffer, 512, nullptr);
  // A failed FormatMessageW gives n of 0 and so an empty text. A message's trailing line end and
  // spaces are trimmed.
  std::wstring text(buffer, n);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  std::string cp932;
  // A text with any character lacking an exact CP932 form gives an empty string.
  return WideToCp932(text, cp932) ? cp932 : std::string();
}

}  // namespace pagex
