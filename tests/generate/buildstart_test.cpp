// Starting the build batch file for real: on Windows (and under Wine) through
// CreateProcess and the system's cmd, from a folder whose name holds a blank.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "generate/buildstart.h"
#include "text/temp_files.h"

namespace pagex {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

#ifdef _WIN32

TEST(BuildStart, RunsTheBatchInItsFolderWithoutWaiting) {
  TempFolder temp;
  const std::string folder = temp.File("viewer folder");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // The batch writes into its working folder, by a name without a folder.
  WriteFileBytes(JoinPath(folder, "AdiGen.bat"), "@echo built> done.txt\r\n");

  std::string why;
  ASSERT_TRUE(StartBatch(JoinPath(folder, "AdiGen.bat"), folder, why)) << why;

  const std::string done = JoinPath(folder, "done.txt");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!FileExists(done) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(FileExists(done)) << "the batch did not run in " << folder;
  // cmd may still be writing the line: wait for its line end.
  while (ReadFileBytes(done).find("\r\n") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFileBytes(done), "built\r\n");
}

TEST(BuildStart, AMissingBatchIsReported) {
  TempFolder temp;
  std::string why;
  EXPECT_FALSE(StartBatch(temp.File("AdiGen.bat"), temp.path(), why));
  EXPECT_FALSE(why.empty());
}

#else

TEST(BuildStart, ABatchInAMissingFolderIsReported) {
  // Natively the batch runs through Wine's cmd; where Wine is missing that is
  // the reason given, and a folder that is not there fails the start either way.
  TempFolder temp;
  std::string why;
  EXPECT_FALSE(StartBatch(temp.File("none/AdiGen.bat"), temp.File("none"), why));
  EXPECT_FALSE(why.empty());
}

#endif

}  // namespace
}  // namespace pagex
