// What a build is to make and where (PlanBuild), and which of its add-ins
// arrived (LookForAddins): each in its folder, written since the build began,
// with the slack of a FAT folder's 2-second write times.
#include "generate/build.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_files.h"

namespace pagex {
namespace {

using testing::TempFolder;
using testing::WriteFileBytes;
using Names = std::vector<std::string>;

TEST(BuildPlan, TheAddinsArriveInTheSaveFolderOrElseInTheViewerFolder) {
  TempFolder temp;
  const std::string viewer = temp.File("viewer"), save = temp.File("save");
  std::filesystem::create_directory(viewer);
  std::filesystem::create_directory(save);
  struct Case {
    std::string save, folder;
  } cases[] = {{save, save}, {"", viewer}, {viewer, viewer}};
  for (const Case& c : cases) {
    SCOPED_TRACE("save folder \"" + c.save + "\"");
    const BuildPlan plan = PlanBuild(RunFolders{"lsic", viewer, c.save}, "ABCDEFGH", 2);
    EXPECT_EQ(plan.batch, JoinPath(viewer, "AdiGen.bat"));
    EXPECT_EQ(plan.folder, viewer);
    EXPECT_EQ(plan.addinFolder, c.folder);
    EXPECT_TRUE(plan.Lookable());
    EXPECT_EQ(plan.addins, (Names{"ABCDEFG1.adi", "ABCDEFG2.adi"}));
  }
  // One volume: the name as it stands.
  EXPECT_EQ(PlanBuild(RunFolders{"", viewer, save}, "ABCDEFGH", 1).addins, Names{"ABCDEFGH.adi"});
}

// An add-in arrived when it is there, newer than the build's start (less a
// FAT folder's 2 seconds), and not the file that was there when it began.
TEST(BuildPlan, AnAddinArrivedWhenTheBuildMadeIt) {
  TempFolder temp;
  const BuildPlan plan = PlanBuild(RunFolders{"", temp.path(), ""}, "A", 7);
  auto make = [&](const std::string& name, std::chrono::seconds age) {
    const std::filesystem::path path = temp.File(name);
    WriteFileBytes(path.string(), "adi");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - age);
  };
  make("A7.adi", std::chrono::seconds(0));  // there as the build begins, and left alone
  const std::vector<std::int64_t> before = AddinTimes(plan);
  EXPECT_EQ(before[0], -1);
  EXPECT_NE(before[6], -1);
  const std::int64_t started = TimeNow();
  make("A1.adi", std::chrono::seconds(0));
  make("A2.adi", std::chrono::seconds(60));  // an earlier build's
  make("A3.adi", std::chrono::seconds(1));   // within a FAT folder's 2 seconds
  make("A4.adi", std::chrono::seconds(3));   // beyond them
  std::filesystem::create_directory(temp.File("A5.adi"));  // a folder is no add-in
  const Arrivals found = LookForAddins(plan, started, before);
  EXPECT_EQ(found.arrived, (Names{"A1.adi", "A3.adi"}));
  EXPECT_EQ(found.missing, (Names{"A2.adi", "A4.adi", "A5.adi", "A6.adi", "A7.adi"}));
  // Rewritten by the build, it arrived (a second later: a write time set here
  // may keep whole seconds only).
  make("A7.adi", std::chrono::seconds(-1));
  EXPECT_EQ(LookForAddins(plan, started, before).arrived, (Names{"A1.adi", "A3.adi", "A7.adi"}));
}

}  // namespace
}  // namespace pagex
