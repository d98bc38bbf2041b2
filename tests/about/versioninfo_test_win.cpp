// The version reader against real version blocks: the programs' own, and the
// small DLLs of tests/about/data built beside this test.
#include "about/versioninfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "text/encoding.h"
#include "version.h"

namespace pagex {
namespace {

// A file beside this test program.
std::string Beside(const char* name) {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  dir.resize(dir.find_last_of(L'\\') + 1);
  std::string out;
  EXPECT_TRUE(WideToCp932(dir + Cp932ToWide(name), out));
  return out;
}

TEST(Version, TheProgramsOwnResource) {
  TVersion v(PAGEXGEN_EXE);
  EXPECT_EQ(v.Translation(), "041103A4");
  EXPECT_EQ(v.GetProductName(), "Pagex Generator");
  EXPECT_EQ(v.GetFileVersion(), "1.0.1.0");
  EXPECT_EQ(v.GetLegalCopyright(), PAGEX_COPYRIGHT);
  EXPECT_NE(std::string(PAGEX_COPYRIGHT).find("2026"), std::string::npos);
  struct Key {
    const char* name;
    const char* value;
  } keys[] = {
      {"FileDescription", "Pagex(Caleid ) Generator"}, {"InternalName", "PagexG"},
      {"OriginalFilename", "PagexG.exe"},             {"ProductVersion", "1.0.0.0"},
      {"CompanyName", ""},                            {"LegalTrademarks", ""},
      {"Comments", ""},                               {"NoSuchKey", ""},
  };
  for (const Key& k : keys) EXPECT_EQ(v.GetValue(k.name), k.value) << k.name;

  // The fixed part: 1.0.1.0 for both versions, 32-bit Windows, an application.
  const std::wstring exe = Cp932ToWide(PAGEXGEN_EXE);
  DWORD unused;
  std::string block(::GetFileVersionInfoSizeW(exe.c_str(), &unused), '\0');
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// Of two translations only the first is used; its key has four upper-case
// hexadecimal digits a half.
TEST(Version, FirstTranslationOnly) {
  TVersion v(Beside("ver_english.dll"));
  EXPECT_EQ(v.Translation(), "040904E4");
  EXPECT_EQ(v.GetProductName(), "English product");
  EXPECT_EQ(v.GetValue("Comments"), "first translation");
  EXPECT_EQ(v.GetFileVersion(), "");     // an empty value
  EXPECT_EQ(v.GetLegalCopyright(), "");  // only the second translation has it
}

// Files that answer empty text to every query.
TEST(Version, NothingToRead) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"no version block", Beside("ver_none.dll")},
      {"no translation entry", Beside("ver_notrans.dll")},
      {"no such file", Beside("no-such-file.dll")},
      // Its size does not fit 16 bits: read short, it would be walked past its end.
      {"block too large", Beside("ver_large.dll")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVersion v(c.file);
    EXPECT_EQ(v.GetProductName(), "");
    EXPECT_EQ(v.GetFileVersion(), "");
    EXPECT_EQ(v.GetLegalCopyright(), "");
    EXPECT_EQ(v.GetValue("ProductName"), "");
  }
  DWORD unused;
  EXPECT_GT(::GetFileVersionInfoSizeW(Cp932ToWide(Beside("ver_large.dll")).c_str(), &unused), 0xFFFFu);
  EXPECT_EQ(TVersion(Beside("ver_notrans.dll")).Translation(), "");
}

}  // namespace
}  // namespace pagex
