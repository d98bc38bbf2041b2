#include "generate/build.h"

#include <utility>

#include "generate/buildfiles.h"
#include "generate/runfiles.h"

namespace pagex {

BuildPlan PlanBuild(const RunFolders& folders, const std::string& addinFileName, int volumes) {
  BuildPlan plan;
  plan.batch = JoinPath(folders.pagexSrc, kBatchFileName);
  plan.folder = folders.pagexSrc;
  // The batch file copies each add-in into the save folder only when that is
  // another folder (its lines f and g); otherwise they stay where make put them.
  plan.addinFolder = SameFolder(folders.pagexSrc, folders.addinSave)
                         ? folders.pagexSrc
                         : SaveFolderPath(folders.pagexSrc, folders.addinSave);
  for (int n = 1; n <= volumes; ++n) plan.addins.push_back(VolumeAddinName(addinFileName, n, volumes) + ".adi");
  return plan;
}

std::vector<std::int64_t> AddinTimes(const BuildPlan& plan) {
  std::vector<std::int64_t> times;
  for (const std::string& addin : plan.addins) {
    std::int64_t written;
    times.push_back(plan.Lookable() && FileWriteTime(JoinPath(plan.addinFolder, addin), written) ? written : -1);
  }
  return times;
}

Arrivals LookForAddins(const BuildPlan& plan, std::int64_t started, const std::vector<std::int64_t>& before) {
  Arrivals found;
  const std::vector<std::int64_t> now = AddinTimes(plan);
  for (std::size_t i = 0; i < plan.addins.size(); ++i) {
    const bool replaced = i >= before.size() || now[i] != before[i];
    const bool made = now[i] != -1 && now[i] >= started - kTimeSlack && replaced;
    (made ? found.arrived : found.missing).push_back(plan.addins[i]);
  }
  return found;
}

WatchedBuild::WatchedBuild(BuildPlan plan, FolderLock lock) : plan_(std::move(plan)), lock_(std::move(lock)) {}

bool WatchedBuild::Start(std::string& why, int* code) {
  lock_.MarkForBuild();
  started_ = TimeNow();
  before_ = AddinTimes(plan_);
  return process_.Start(plan_.batch, plan_.folder, why, code);
}

Arrivals WatchedBuild::Ended() {
  Arrivals found = LookForAddins(plan_, started_, before_);
  lock_ = FolderLock();
  return found;
}

}  // namespace pagex
