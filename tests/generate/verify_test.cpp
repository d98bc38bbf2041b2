// Comparing a run's text data files with its input: runs made by the real
// writer and batch file, compared with inputs that agree and inputs that part
// from them in each way.
#include "generate/verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "generate/buildfiles.h"
#include "generate/plainform.h"
#include "generate/runfiles.h"
#include "generate/textdat.h"
#include "support/temp_files.h"
#include "textdat_support.h"

namespace pagex {
namespace {

using testing::JoinCrLf;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;

Lines Repeat(std::size_t count, std::size_t n, char c = 'x') { return Lines(count, std::string(n, c)); }

// A viewer folder with a run written into it by the writer, and its batch file.
class RunFolder {
 public:
  RunFolder() { std::filesystem::create_directory(viewer_); }

  // The run of `lines`; volume n is enciphered with password(n) when that is
  // not empty.
  void Write(const Lines& lines, std::function<std::string(int)> password = {}) {
    WriteFileBytes(dir_.File("run.txt"), JoinCrLf(lines));
    testing::RecordingHost host;
    if (password) host.password = password;
    const int volumes = MakeTextDatFiles(dir_.File("run.txt"), viewer_, host);
    WriteBatchFile(Folders{"", viewer_, ""}, "ABC", volumes);
  }

  // Compares the run with the input `lines`; `progress` receives the volumes
  // reported.
  RunComparison Compare(const Lines& lines, const std::string& password = "", std::vector<int>* progress = nullptr) {
    WriteFileBytes(dir_.File("in.txt"), JoinCrLf(lines));
    TextReader in(dir_.File("in.txt"));
    return CompareRun(in, viewer_, password, [&](int volume) {
      if (progress) progress->push_back(volume);
    });
  }

  const std::string& viewer() const { return viewer_; }
  std::string File(std::string_view name) const { return JoinPath(viewer_, name); }

 private:
  TempFolder dir_;
  std::string viewer_ = dir_.File("viewer");
};

// What a comparison found, in one line: the counts, or the difference with
// the fields it sets (a path by its file name, the folder checked).
std::string Show(const RunComparison& r, const std::string& folder) {
  std::string text;
  if (!r.difference) {
    text = "agrees: " + std::to_string(r.volumes) + " volumes, " + std::to_string(r.lines) + " lines";
    if (r.plain) text += ", plain";
    if (r.enciphered) text += ", enciphered";
    return text;
  }
  const RunDifference& d = *r.difference;
  static const char* const kNames[] = {"InputGoesOn",    "MoreLinesThanInput", "MoreLinesThanFit", "LineDiffers",
                                       "EndsBeforeFit",  "RunHasMore",         "NextWithoutBatch"};
  text = kNames[static_cast<int>(d.kind)];
  if (d.folder != folder) text += " folder=" + d.folder;
  if (!d.path.empty()) {
    const std::string name = std::filesystem::path(d.path).filename().string();
    text += " " + name;
    if (d.path != JoinPath(folder, name)) text += " (not in the folder: " + d.path + ")";
  }
  auto field = [&](const char* name, std::uint64_t v) {
    if (v != 0) text += std::string(" ") + name + "=" + std::to_string(v);
  };
  field("volume", static_cast<std::uint64_t>(d.volume));
  field("runVolumes", static_cast<std::uint64_t>(d.runVolumes));
  field("inputVolumes", static_cast<std::uint64_t>(d.inputVolumes));
  field("inputLine", d.inputLine);
  field("fileLine", d.fileLine);
  field("extraLines", d.extraLines);
  return text;
}

// Lines of 12,000 bytes: volume 1 holds two, volume 2 one.
const Lines kRunLines = Repeat(3, 12000);

TEST(CompareRun, TheRunsOwnInputAgrees) {
  RunFolder f;
  f.Write(kRunLines);
  std::vector<int> progress;
  const RunComparison r = f.Compare(kRunLines, "", &progress);
  EXPECT_EQ(Show(r, f.viewer()), "agrees: 2 volumes, 3 lines, plain");
  EXPECT_EQ(r.runVolumes, 2);
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));
}

// Each volume is compared by its own form's fit rule: escapes cut the plain
// form at 8 lines of backslashes, the enciphered one at 16.
TEST(CompareRun, EachVolumeByItsOwnForm) {
  const Lines lines = Repeat(40, 1500, '\\');
  const struct {
    const char* name;
    std::function<std::string(int)> password;
    const char* want;
  } cases[] = {
      {"plain", {}, "agrees: 5 volumes, 40 lines, plain"},
      {"enciphered", [](int) { return std::string("PW"); }, "agrees: 3 volumes, 40 lines, enciphered"},
      {"volume 1 plain, the rest enciphered", [](int n) { return std::string(n == 1 ? "" : "PW"); },
       "agrees: 3 volumes, 40 lines, plain, enciphered"},
  };
  for (const auto& c : cases) {
    RunFolder f;
    f.Write(lines, c.password);
    EXPECT_EQ(Show(f.Compare(lines, "PW"), f.viewer()), c.want) << c.name;
  }
}

// Inputs that part from the run of kRunLines, each the first way found.
TEST(CompareRun, TheFirstDifference) {
  Lines changed = kRunLines;
  changed[2][5] = 'y';
  Lines added = kRunLines;
  added.push_back("added");  // fits into volume 2
  Lines grown = kRunLines;
  grown[1] += std::string(1000, 'x');  // no longer fits after line 1
  Lines longer = kRunLines;
  longer.push_back(std::string(24000, 'x'));  // needs a volume 3
  const struct {
    const char* name;
    Lines input;
    const char* want;
    int volumes;  // those that agreed before the difference
  } cases[] = {
      {"a line changed", changed, "LineDiffers TextDat.c2 volume=2 inputLine=3 fileLine=1", 1},
      {"a line grown past the volume's room", grown, "MoreLinesThanFit TextDat.c1 volume=1 inputLine=2", 0},
      {"a line added that fits", added, "EndsBeforeFit TextDat.c2 volume=2 inputLine=4", 1},
      {"a line added that needs a volume more", longer, "InputGoesOn volume=3 runVolumes=2 inputLine=4", 2},
      {"the input ends inside volume 1", {kRunLines[0]}, "MoreLinesThanInput TextDat.c1 volume=1 extraLines=1", 0},
      {"the input ends with volume 1", {kRunLines[0], kRunLines[1]}, "RunHasMore runVolumes=2 inputVolumes=1", 1},
      {"the input is empty", {}, "RunHasMore runVolumes=2", 0},
  };
  RunFolder f;
  f.Write(kRunLines);
  for (const auto& c : cases) {
    const RunComparison r = f.Compare(c.input);
    EXPECT_EQ(Show(r, f.viewer()), c.want) << c.name;
    EXPECT_EQ(r.volumes, c.volumes) << c.name;
  }
}

// Without the batch file, a text data file after the input's last volume may
// be this run's: it is not taken for an older run's.
TEST(CompareRun, ANextVolumeWithoutTheBatchFile) {
  RunFolder f;
  f.Write(kRunLines);
  std::filesystem::remove(f.File(kBatchFileName));
  const Lines part = {kRunLines[0], kRunLines[1]};
  RunComparison r = f.Compare(part);
  EXPECT_EQ(Show(r, f.viewer()), "NextWithoutBatch TextDat.c2 volume=2 inputVolumes=1");
  EXPECT_EQ(r.runVolumes, std::nullopt);
  std::filesystem::remove(f.File(TextDatName(2)));
  r = f.Compare(part);
  EXPECT_EQ(Show(r, f.viewer()), "agrees: 1 volumes, 2 lines, plain");
  // With the batch file, an older run's volumes past the run's count are not
  // looked at.
  f.Write(Repeat(3, 20000));
  f.Write({"short"});
  EXPECT_EQ(Show(f.Compare({"short"}), f.viewer()), "agrees: 1 volumes, 1 lines, plain");
}

// The same lines cut elsewhere: each file valid, but line 2 would have
// fitted into volume 1.
TEST(CompareRun, VolumesCutOtherwise) {
  RunFolder f;
  f.Write(kRunLines);
  for (auto [n, first, last] : {std::tuple{1, 0, 1}, std::tuple{2, 1, 3}}) {
    TextWriter out(f.File(TextDatName(n)));
    WritePlainHeader(out);
    std::uint64_t count = 0;
    for (int i = first; i < last; ++i) count += WritePlainLine(out, kRunLines[i]);
    WritePlainTrailer(out, count);
    out.Close();
  }
  EXPECT_EQ(Show(f.Compare(kRunLines), f.viewer()), "EndsBeforeFit TextDat.c1 volume=1 inputLine=2");
}

// A file that cannot be decoded is an error that names it; a volume missing
// is a file error.
TEST(CompareRun, FilesThatCannotBeRead) {
  RunFolder f;
  f.Write(kRunLines, [](int) { return std::string("PW"); });
  try {
    f.Compare(kRunLines, "");  // no password for an enciphered volume
    ADD_FAILURE() << "no error";
  } catch (const VolumeDecodeError& e) {
    EXPECT_EQ(e.path(), f.File("TextDat.c1"));
    EXPECT_EQ(e.volume(), 1);
    EXPECT_EQ(std::string(e.what()).rfind(f.File("TextDat.c1") + ": ", 0), 0u) << e.what();
  }
  const std::string c2 = ReadFileBytes(f.File("TextDat.c2"));
  WriteFileBytes(f.File("TextDat.c2"), c2.substr(0, c2.size() / 2));
  try {
    f.Compare(kRunLines, "PW");
    ADD_FAILURE() << "no error";
  } catch (const VolumeDecodeError& e) {
    EXPECT_EQ(e.volume(), 2);
  }
  std::filesystem::remove(f.File("TextDat.c2"));
  EXPECT_THROW(f.Compare(kRunLines, "PW"), IoError);
}

}  // namespace
}  // namespace pagex
