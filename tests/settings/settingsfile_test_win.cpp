// The settings file through the real profile calls, in a folder with an ASCII
// name and in one with a Japanese name (表示\ソフト.ini: both hold the trail byte
// 0x5C, and under code page 1252 neither can be named in the ANSI code page).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settingsfile.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/osfile.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using testing::TempFolder;

#define HYO "\x95\x5C"  // 表
#define JI "\x8E\xA6"   // 示
#define SO "\x83\x5C"   // ソ
#define FU "\x83t"      // フ
#define TO "\x83g"      // ト

// "%s に書き込めません" after the path
constexpr char kCannotWriteTail[] = " \x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1";

// Files by CP932 path, which the tests' narrow-path helpers cannot name.
std::string ReadBytes(const std::string& path) {
  OsFile file = OsFile::OpenRead(path);
  std::string bytes;
  char buf[4096];
  while (std::size_t n = file.Read(buf, sizeof buf)) bytes.append(buf, n);
  file.Close();
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  OsFile file = OsFile::Create(path);
  file.Write(bytes.data(), bytes.size());
  file.Close();
}

bool Exists(const std::string& path) {
  FileId id;
  return PathId(path, id);
}

// The names in a folder, as CP932 text; a name without a CP932 form (a file
// named through the wrong code page) shows as "?" and its UTF-16 code units.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE h = ::FindFirstFileW(Cp932ToWide(JoinPath(folder, "*")).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot list " << folder;
    return names;
  }
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    std::string cp932;
    if (!WideToCp932(name, cp932)) {
      cp932 = "?";
      for (wchar_t c : name) cp932 += " " + std::to_string(static_cast<unsigned>(c));
    }
    names.push_back(cp932);
  } while (::FindNextFileW(h, &data));
  ::FindClose(h);
  return names;
}

struct Place {
  const char* label;
  const char* folder;  // "" for the temporary folder itself
  const char* file;
};

void PrintTo(const Place& place, std::ostream* os) { *os << place.label; }

class SettingsFile : public ::testing::TestWithParam<Place> {
 protected:
  void SetUp() override {
    folder_ = temp_.path();
    if (*GetParam().folder) {
      folder_ = JoinPath(folder_, GetParam().folder);
      ASSERT_TRUE(::CreateDirectoryW(Cp932ToWide(folder_).c_str(), nullptr)) << ::GetLastError();
    }
    ini_ = JoinPath(folder_, GetParam().file);
  }

  TempFolder temp_;
  std::string folder_, ini_;
};

INSTANTIATE_TEST_SUITE_P(Places, SettingsFile,
                         ::testing::Values(Place{"Ascii", "", "PagexG.ini"},
                                           Place{"Japanese", HYO JI, SO FU TO ".ini"}),
                         [](const auto& info) { return std::string(info.param.label); });

void ExpectFolders(const Folders& got, const Folders& want) {
  EXPECT_EQ(got.lsicBin, want.lsicBin);
  EXPECT_EQ(got.pagexSrc, want.pagexSrc);
  EXPECT_EQ(got.addinSave, want.addinSave);
}

TEST_P(SettingsFile, MissingFileSectionOrKeyReadsEmpty) {
  ExpectFolders(ReadFolderSettings(ini_), {});
  EXPECT_TRUE(Entries(folder_).empty()) << "a read made a file";

  WriteBytes(ini_, "[Other]\r\nLsiCBinFolder=other\r\n[System]\r\nPagexSrcFolder=src\r\n");
  ExpectFolders(ReadFolderSettings(ini_), {"", "src", ""});
}

TEST_P(SettingsFile, SaveWritesTheKeysInOrderAndValuesComeBackByteForByte) {
  // A trailing backslash, trail bytes 0x5C, and an empty value.
  const Folders folders{"C:\\LSIC86\\BIN\\", "C:\\" HYO JI "\\" SO FU TO "\\" HYO, ""};
  WriteFolderSettings(ini_, folders);
  EXPECT_EQ(ReadBytes(ini_), "[System]\r\n"
                             "LsiCBinFolder=C:\\LSIC86\\BIN\\\r\n"
                             "PagexSrcFolder=C:\\" HYO JI "\\" SO FU TO "\\" HYO "\r\n"
                             "AddinSaveFolder=\r\n");
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{GetParam().file});
  ExpectFolders(ReadFolderSettings(ini_), folders);

  // Emptied settings keep their keys.
  WriteFolderSettings(ini_, {});
  EXPECT_EQ(ReadBytes(ini_), "[System]\r\nLsiCBinFolder=\r\nPagexSrcFolder=\r\nAddinSaveFolder=\r\n");
  ExpectFolders(ReadFolderSettings(ini_), {});
}

TEST_P(SettingsFile, AValueComesBackAsAtMostItsFirst1023Bytes) {
  auto value = [](std::size_t n) {
    std::string v;
    while (v.size() < n) v += HYO "x" SO;
    v.resize(n);
    return v;
  };
  WriteFolderSettings(ini_, {value(1023), value(1024), value(1500)});
  ExpectFolders(ReadFolderSettings(ini_), {value(1023), value(1023), value(1023)});

  // A cut inside a double-byte character (表 at bytes 1022-1023): under a
  // double-byte ANSI code page the call may stop before it; no byte comes back
  // that was not stored.
  const std::string split = std::string(1022, 'a') + value(100);
  WriteFolderSettings(ini_, {split, "", ""});
  const std::string got = ReadFolderSettings(ini_).lsicBin;
  EXPECT_GE(got.size(), 1022u);
  EXPECT_EQ(got, split.substr(0, got.size()));
}

TEST_P(SettingsFile, OtherSectionsAndKeysStay) {
  WriteBytes(ini_,
             "[Window]\r\nLeft=10\r\n"
             "[System]\r\nPagexSrcFolder=old\r\nSkin=" HYO "\r\n"
             "[Last]\r\nLsiCBinFolder=not this one\r\n");
  WriteFolderSettings(ini_, {"bin", "src", "save"});
  EXPECT_EQ(ReadBytes(ini_),
            "[Window]\r\nLeft=10\r\n"
            "[System]\r\nPagexSrcFolder=src\r\nSkin=" HYO "\r\nLsiCBinFolder=bin\r\nAddinSaveFolder=save\r\n"
            "[Last]\r\nLsiCBinFolder=not this one\r\n");
}

TEST_P(SettingsFile, AFailedWriteNamesTheFile) {
  // Tests run as root, whom a read-only file does not stop: a missing folder
  // and a folder in the file's place do.
  const std::string missing = JoinPath(JoinPath(folder_, "missing"), GetParam().file);
  ASSERT_TRUE(::CreateDirectoryW(Cp932ToWide(ini_).c_str(), nullptr));
  for (const std::string& path : {missing, ini_}) {
    try {
      WriteFolderSettings(path, {"bin", "src", "save"});
      ADD_FAILURE() << "no error for " << path;
    } catch (const Error& e) {
      // The path and what failed, then the system's reason on a line of its own.
      const std::string text = e.what();
      const std::string first = path + kCannotWriteTail;
      EXPECT_EQ(text.substr(0, text.find('\n')), first);
      if (text.size() > first.size()) {
        EXPECT_EQ(text.substr(first.size(), 10), "\nI/O \xB4\xD7\xB0 (");
      }
    }
  }
  EXPECT_FALSE(Exists(JoinPath(folder_, "missing")));
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{GetParam().file});
  EXPECT_TRUE(Entries(ini_).empty());
}

// The W calls, which serve a path that the ANSI code page cannot name, give
// the value as wide text: it comes back as the A calls give it in that code
// page, at most 1023 bytes and never cut inside a character (a lone lead byte
// would come back as another character, which the next save would keep).
TEST(ProfileValue, FromTheWCallsIsCutBetweenCharactersAsTheACallsCut) {
  struct Case {
    const char* what;
    std::wstring value;
    unsigned codePage;
    std::string want;
  };
  const std::wstring a1022(1022, L'a');
  const Case cases[] = {
      {"a double-byte character across byte 1023", a1022 + L"表x", 932, std::string(1022, 'a')},
      {"one ending at byte 1023", std::wstring(1021, L'a') + L"表x", 932, std::string(1021, 'a') + HYO},
      {"short", L"C:\\表示\\ソフト", 932, "C:\\" HYO JI "\\" SO FU TO},
      {"a single-byte code page", std::wstring(1100, L'\u00E9'), 1252, std::string(1023, '\xE9')},
      {"a four-byte UTF-8 character across byte 1023", a1022 + L"\U0001F600", CP_UTF8, std::string(1022, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProfileValueFromWide(c.value, c.codePage), c.want);
  }
}

}  // namespace
}  // namespace pagex
