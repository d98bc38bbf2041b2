#include <windows.h>

#include <cstring>
#include <cwchar>

#include "about/versioninfo.h"
#include "text/encoding.h"
#include "text/errors.h"

namespace pagex {

// The file name and the values are CP932; the wide calls, with 932 named in
// the conversions, read them the same on every Windows, whatever its ANSI
// code page, and reach files in folders with Japanese names.
TVersion::TVersion(const std::string& fileName) {
  const std::wstring file = Cp932ToWide(fileName);
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &unused);
  // The size is kept in 16 bits. A block that does not fit would be read
  // short and then walked past its end: it counts as no version information.
  if (size == 0 || size > 0xFFFF) {
    FHandle = 0;
    return;
  }
  FSize = static_cast<std::uint16_t>(size);
  FHandle = 1;
  FBuffer.reset(new char[FSize]());
  if (!::GetFileVersionInfoW(file.c_str(), 0, FSize, FBuffer.get())) {
    FHandle = 0;
    return;
  }
  ReadTranslation();
}

TVersion::~TVersion() = default;

void TVersion::ReadTranslation() {
  if (FHandle == 0) return;
  void* entry = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(FBuffer.get(), L"\\VarFileInfo\\Translation", &entry, &length) ||
      length < sizeof(DWORD))
    return;
  DWORD first;
  std::memcpy(&first, entry, sizeof first);
  FLanguage = LOWORD(first);
  FCodePage = HIWORD(first);
  FTranslation = Format("%04X%04X", static_cast<unsigned>(FLanguage), static_cast<unsigned>(FCodePage));
}

std::string TVersion::GetValue(const std::string& key) {
  std::string result;
  if (FHandle == 0) return result;
  const std::wstring path = L"\\StringFileInfo\\" + Cp932ToWide(FTranslation) + L"\\" + Cp932ToWide(key);
  void* text = nullptr;
  UINT length = 0;  // in characters, the terminating zero included
  if (::VerQueryValueW(FBuffer.get(), path.c_str(), &text, &length) && length != 0) {
    const auto* chars = static_cast<const wchar_t*>(text);
    // A text with no CP932 form is none of ours to show: it stays empty.
    if (!WideToCp932(std::wstring_view(chars, ::wcsnlen(chars, length)), result)) result.clear();
  }
  return result;
}

std::string TVersion::GetProductName() { return FHandle ? GetValue("ProductName") : std::string(); }
std::string TVersion::GetFileVersion() { return FHandle ? GetValue("FileVersion") : std::string(); }
std::string TVersion::GetLegalCopyright() { return FHandle ? GetValue("LegalCopyright") : std::string(); }

}  // namespace pagex
