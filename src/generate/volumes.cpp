#include "generate/volumes.h"

#include "generate/messages.h"
#include "generate/plainform.h"
#include "text/errors.h"

namespace pagex {

bool VolumeLines::Take() {
  if (waiting_) return true;
  if (in_.Eof()) return false;
  info_ = in_.ReadLine(line_, kMaxLineLength);
  ++read_;
  waiting_ = true;
  return true;
}

bool VolumeLines::HasLine() { return waiting_ || !in_.Eof(); }

void VolumeLines::BeginVolume() {
  if (!Take() || !info_.truncated) return;
  std::string message = Format(info_.measuredAll ? msg::kLineTooLong : msg::kLineTooLongAtLeast,
                               static_cast<unsigned long long>(read_),
                               static_cast<unsigned long long>(info_.length),
                               static_cast<unsigned>(kMaxLineLength));
  if (info_.hasLf) message += msg::kLfLineEnds;
  throw Error(message);
}

bool VolumeLines::Next(std::uint64_t count, std::string_view& line) {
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
