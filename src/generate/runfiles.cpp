#include "generate/runfiles.h"

#include "text/messages.h"
#include "generate/volumes.h"
#include "text/errors.h"
#include "text/osfile.h"

namespace pagex {

std::string TextDatName(int n) { return "TextDat.c" + std::to_string(n); }
std::string VolumeMakeFileName(int n) { return "make" + std::to_string(n); }
std::string ResponseFileName(int n) { return "response." + std::to_string(n); }

namespace {

// Whether the name begins with prefix, ASCII letters in either case (as names
// match on Windows).
bool StartsWithAnyCase(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = name[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The volume number in `name` after `prefix`, or 0 when the name is not
// prefix + a number.
int NumberAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 9) return 0;
  if (!StartsWithAnyCase(name, prefix) || name[prefix.size()] == '0') return 0;
  int n = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// Only files already in the folder can be the input, so the folder's listing
// says which names to look at, and the text is measured only when one of them
// is the input.
void CheckOutputsAreNotInput(TextReader& in, const std::string& folder) {
  const FileId input = in.Id();
  if (input == FileId{}) return;  // a pipe or a device: no file of the folder
  std::string hit;   // the output path that is the input
  int hitNumber = 0; // its volume number; 0 for the batch file
  auto consider = [&](const std::string& name, int n) {
    FileId id;
    if (!hit.empty() && n >= hitNumber) return;
    if (PathId(JoinPath(folder, name), id) && id == input) {
      hit = JoinPath(folder, name);
      hitNumber = n;
    }
  };
  ListFolder(folder, [&](const std::string& entry) {
    if (int n = NumberAfter(entry, "TextDat.c")) consider(TextDatName(n), n);
    else if ((n = NumberAfter(entry, "make"))) consider(VolumeMakeFileName(n), n);
    else if ((n = NumberAfter(entry, "response."))) consider(ResponseFileName(n), n);
    else if (entry.size() == sizeof kBatchFileName - 1 && StartsWithAnyCase(entry, kBatchFileName))
      consider(kBatchFileName, 0);
    else
      // Written by the batch's interpreter, which matches names in any case
      // (Wine's cmd too): the entry as it is.
      for (std::string_view work : kBatchWorkFiles)
        if (entry.size() == work.size() && StartsWithAnyCase(entry, work)) consider(entry, 0);
  });
  if (hit.empty()) return;
  // The plain form gives the most volumes any run of this text can write; a
  // text stopped by a line too long still writes the volumes before it.
  int planned = 0;
  try {
    PlanVolumes(in, [&](const VolumePlan& plan) { planned = plan.number; });
  } catch (const Error&) {
  }
  if (planned > 0 && hitNumber <= planned) throw OutputIsInput(hit);
  // An input that cannot go back to its start (a FIFO in the folder) has
  // been read; it is an output all the same.
  try {
    in.Rewind();
  } catch (const IoError&) {
    throw OutputIsInput(hit);
  }
}

}  // namespace pagex
