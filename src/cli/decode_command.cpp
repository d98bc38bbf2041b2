// pagexgen decode and verify: the text data files read back.
#include <algorithm>
#include <optional>

#include "cli/commands.h"
#include "cli/readtext.h"
#include "cli/say.h"
#include "generate/runfiles.h"
#include "generate/textdat_decode.h"
#include "generate/verify.h"
#include "generate/volumes.h"
#include "generate/plainform.h"
#include "text/errors.h"
#include "text/messages.h"
#include "text/osfile.h"

namespace pagex {

namespace {

// The password given, as the window's edit would take it.
std::string PasswordOf(const Parsed& p) {
  std::string password;
  if (!NormalizePassword(p.Get("--password"), password)) throw UsageError(Message(msg::kBadPassword));
  return password;
}

}  // namespace

int Decode(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kDecodeOptions, {"FILE"});
  const OutputEncoding output(p);
  const DecodedVolume volume = DecodeTextDat(PathOf(p.operands[0], "FILE"), PasswordOf(p));
  std::string text;
  for (const std::string& line : volume.lines) {
    text += line;
    text += "\r\n";
  }
  output.Write(console, text);
  // The check value is fixed by the viewer's format: each byte multiplies
  // it, so once the bytes after a given one multiply to a multiple of 65536
  // (a few dozen bytes of text do), that byte and all before it no longer
  // count. An agreeing one is worth that much.
  if (volume.enciphered) Tell(console, msg::kCheckAgrees);
  return kExitOk;
}

namespace {

// A difference between the run and its input, in words.
std::string DifferenceWords(const RunDifference& d, Console& console) {
  const auto n = [](std::uint64_t v) { return std::to_string(v); };
  switch (d.kind) {
    case RunDifferenceKind::kInputGoesOn:
      return Say(console, msg::kInputGoesOn,
                 {d.folder, CountOf(console, d.runVolumes, msg::kVolumeWord), kBatchFileName, n(d.inputLine),
                  n(d.volume)});
    case RunDifferenceKind::kMoreLinesThanInput:
      return Say(console, msg::kMoreLinesThanInput, {d.path, CountOf(console, d.extraLines, msg::kLineWord)});
    case RunDifferenceKind::kMoreLinesThanFit: return Say(console, msg::kMoreLinesThanFit, {d.path, n(d.inputLine)});
    case RunDifferenceKind::kLineDiffers:
      return Say(console, msg::kLineDiffers, {d.path, n(d.fileLine), n(d.inputLine)});
    case RunDifferenceKind::kEndsBeforeFit: return Say(console, msg::kEndsBeforeFit, {d.path, n(d.inputLine)});
    case RunDifferenceKind::kRunHasMore:
      return Say(console, msg::kRunHasMore,
                 {d.folder, CountOf(console, d.runVolumes, msg::kVolumeWord), kBatchFileName, n(d.inputVolumes)});
    case RunDifferenceKind::kNextWithoutBatch:
      return Say(console, msg::kNextWithoutBatch,
                 {CountOf(console, d.inputVolumes, msg::kVolumeWord), TextDatName(d.inputVolumes + 1), kBatchFileName});
  }
  return {};
}

}  // namespace

int Verify(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kVerifyOptions, {"INPUT"});
  const ReadingOptions reading(p, console);
  const std::string folder = FolderOptions(p, console).ViewerDir();
  const std::string password = PasswordOf(p);
  TextReader in = ReadInput(PathOf(p.operands[0], "INPUT"), reading, console);
  Progress progress(console);
  const RunComparison run = CompareRun(in, folder, password, [&](int volume) { progress.Update(volume); });
  progress.Clear();
  if (run.difference) {
    Tell(console, msg::kNotVerified, {DifferenceWords(*run.difference, console)});
    return kExitFailure;
  }
  ReportReplacements(in.replacements(), console);
  // The result, one line on standard output, the same in every language.
  const char* form = run.plain && run.enciphered ? " (plain and enciphered)"
                     : run.enciphered            ? " (enciphered)"
                     : run.plain                 ? " (plain)"
                                                 : "";
  console.OutputText("verified: " + Count(run.volumes, msg::kVolumeWord, Language::kEnglish) + ", " +
                     Count(run.lines, msg::kLineWord, Language::kEnglish) + form + "\n");
  return kExitOk;
}

}  // namespace pagex
