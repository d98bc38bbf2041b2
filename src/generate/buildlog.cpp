#include "generate/buildlog.h"

#include "text/cp932.h"

namespace pagex {

std::string BuildLogTail::ReadNew(bool last) {
  std::string text = std::move(pending_);
  pending_.clear();
  char buf[1 << 16];
  while (const std::size_t got = file_.Read(buf, sizeof buf)) text.append(buf, got);
  if (!last) {
    // A lead byte whose trail byte is not written yet waits for it.
    const std::size_t last = LastCharPos(text);
    if (last + 1 == text.size() && IsLeadByte(static_cast<unsigned char>(text[last]))) {
      pending_ = text.substr(last);
      text.resize(last);
    }
  }
  return text;
}

namespace {

// The log's lines, without their line ends.
std::vector<std::string_view> Lines(std::string_view log) {
  std::vector<std::string_view> lines;
  while (!log.empty()) {
    std::size_t end = log.find('\n');
    std::string_view line = log.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    log.remove_prefix(end + 1);
  }
  return lines;
}

// The volume whose first batch line the line echoes (the interpreter's
// prompt, then "copy make<n> makefile"); 0 when it echoes none.
int VolumeBegun(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  constexpr std::string_view kEnd = " makefile", kCopy = ">copy make";
  if (!line.ends_with(kEnd)) return 0;
  line.remove_suffix(kEnd.size());
  std::size_t digits = 0;
  while (digits < line.size() && digits < 9 && line[line.size() - 1 - digits] >= '0' &&
         line[line.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0 || !line.substr(0, line.size() - digits).ends_with(kCopy)) return 0;
  return std::stoi(std::string(line.substr(line.size() - digits)));
}

// An echo's prompt (a drive, ":\", a folder, ">": no folder holds a ">")
// shortened to "> "; any other line as it is.
std::string WithoutPrompt(std::string_view line) {
  const bool drive = line.size() > 3 && ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z')) &&
                     line[1] == ':' && line[2] == '\\';
  const std::size_t prompt = drive ? line.find('>') : std::string_view::npos;
  if (prompt == std::string_view::npos) return std::string(line);
  return "> " + std::string(line.substr(prompt + 1));
}

}  // namespace

std::vector<std::string> VolumeOutputTail(std::string_view log, int volume, std::size_t count) {
  const std::vector<std::string_view> lines = Lines(log);
  std::size_t begin = 0;
  while (begin < lines.size() && VolumeBegun(lines[begin]) != volume) ++begin;
  if (begin == lines.size()) return {};
  std::size_t end = begin + 1;
  while (end < lines.size() && VolumeBegun(lines[end]) == 0) ++end;
  std::vector<std::string> tail;
  for (std::size_t i = end; i > begin && tail.size() < count; --i)
    if (!lines[i - 1].empty()) tail.insert(tail.begin(), WithoutPrompt(lines[i - 1]));
  return tail;
}

}  // namespace pagex
