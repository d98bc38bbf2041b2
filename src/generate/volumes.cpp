/*
 * Implements the one-line lookahead that cuts input into volumes, and the plan walk built on it.
 * Take reads a line into a waiting slot once. Next hands that line out only when it fits the
 * caller's count, and otherwise leaves it waiting for the next volume. That volume's BeginVolume
 * rejects the line if the reader truncated it. PlanVolumes drives this with the plain form's
 * count.
 */
#include "generate/volumes.h"

#include "generate/plainform.h"
#include "text/errors.h"
#include "text/messages.h"

namespace pagex {

namespace {

Message LineTooLongMessage(std::uint64_t line, std::uint64_t bytes, bool atLeast) {
  // atLeast is set when the reader did not measure the whole line, so `bytes` is then only a lower
  // bound.
  return Message(atLeast ? msg::kLineTooLongAtLeast : msg::kLineTooLong,
                 {std::to_string(line), std::to_string(bytes), std::to_string(kMaxLineLength)});
}

}  // namespace

LineTooLong::LineTooLong(std::uint64_t line, std::uint64_t bytes, bool atLeast, bool lfInLine)
    : Error(lfInLine ? LineTooLongMessage(line, bytes, atLeast).Then(msg::kLfLineEnds)
                     : LineTooLongMessage(line, bytes, atLeast)),
      line_(line),
      bytes_(bytes),
      atLeast_(atLeast),
      lfInLine_(lfInLine) {}

Message LineTooLong::WithoutHint() const { return LineTooLongMessage(line_, bytes_, atLeast_); }

bool VolumeLines::Take() {
  // A waiting line is kept across calls, so a line refused by Next is read only once.
  if (waiting_) return true;
  if (in_.Eof()) return false;
  // A line longer than kMaxLineLength comes back truncated, flagged in info_.
  info_ = in_.ReadLine(line_, kMaxLineLength);
  ++read_;
  waiting_ = true;
  return true;
}

bool VolumeLines::HasLine() { return waiting_ || !in_.Eof(); }

void VolumeLines::BeginVolume() {
  if (!Take() || !info_.truncated) return;
  // read_ names the truncated line, which is the one just taken.
  throw LineTooLong(read_, info_.length, !info_.measuredAll, info_.hasLf);
}

bool VolumeLines::Next(std::uint64_t count, std::string_view& line) {
  // With a count of 24990, a 9-byte line gives 9 + 24990 + 1 = 25000 and joins, while a 10-byte
  // line is carried. A truncated line also ends the volume, so that BeginVolume raises for it.
  if (count >= kVolumeLimit || !Take()) return false;
  if (info_.truncated || !Fits(line_.size(), count)) return false;  // carried
  line = line_;
  waiting_ = false;
  lineNumber_ = read_;
  return true;
}

int PlanVolumes(TextReader& in, const std::function<void(const VolumePlan&)>& each) {
  VolumeLines lines(in);
  int volumes = 0;
  while (lines.HasLine()) {
    lines.BeginVolume();
    VolumePlan plan;
    plan.number = ++volumes;
    std::string_view line;
    while (lines.Next(plan.textSize, line)) {
      // Line numbers start at 1, so 0 marks the volume's first line as not yet set.
      if (plan.firstLine == 0) plan.firstLine = lines.lineNumber();
      plan.lastLine = lines.lineNumber();
      plan.bytes += line.size();
      plan.textSize += PlainCount(line);
    }
    if (each) each(plan);
  }
  return volumes;
}

}  // namespace pagex
