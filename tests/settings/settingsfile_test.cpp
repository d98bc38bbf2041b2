// The settings file's path, which every platform forms alike.
#include <gtest/gtest.h>

#include "settings/settingsfile.h"

namespace pagex {
namespace {

#define HYO "\x95\x5C"  // 表: its trail byte is a backslash

TEST(SettingsFilePath, ExtensionOfTheFileNameBecomesIni) {
  struct Case {
    const char* exe;
    const char* ini;
  } cases[] = {
      {"D:\\Tools\\Gen.exe", "D:\\Tools\\Gen.ini"},
      {"C:\\a.b\\gen", "C:\\a.b\\gen.ini"},  // the only dot is in a folder name
      {"C:\\x." HYO "\\gen", "C:\\x." HYO "\\gen.ini"},
      {"C:\\Tools\\Gen." HYO, "C:\\Tools\\Gen.ini"},  // 0x5C after the dot ends no name
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsFilePath(c.exe), c.ini) << c.exe;
}

}  // namespace
}  // namespace pagex
