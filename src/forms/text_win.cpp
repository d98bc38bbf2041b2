#include "forms/text.h"

#include <cwchar>

#include "text/encoding.h"
#include "text/errors.h"

namespace pagex::forms {

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
  const int n = ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

std::size_t Cp932Length(std::wstring_view text) {
  if (text.empty()) return 0;
  const int n = ::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                      0, nullptr, nullptr);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string ToCp932OrThrow(std::wstring_view text) {
  std::string out;
  if (!WideToCp932(text, out))
    throw Error(Cp932Message(L"テキストに Shift-JIS (コード ページ 932) で表せない文字があります"));
  return out;
}

std::string Cp932Message(std::wstring_view text) {
  std::string out;
  WideToCp932(text, out);
  return out;
}

std::string WindowNotMadeMessage(DWORD error) {
  return Cp932Message(L"ウィンドウを作れません (エラー " + std::to_wstring(error) + L")");
}

}  // namespace pagex::forms
