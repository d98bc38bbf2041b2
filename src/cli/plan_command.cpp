// pagexgen plan and text: what a text gives, without writing a file.
#include <vector>

#include "cli/commands.h"
#include "cli/readtext.h"
#include "cli/say.h"
#include "generate/buildfiles.h"
#include "generate/volumes.h"
#include "text/errors.h"
#include "text/messages.h"

namespace pagex {

// The volumes the text gives in the plain form, listed once the whole text
// has been read without error; with --name and --title, each volume's add-in
// and title as the build files hold them.
int Plan(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kPlanOptions,
                         {"INPUT"});
  const ReadingOptions reading(p, console);
  const std::string name = p.Get("--name"), title = p.Get("--title");
  CheckLength(p, "--name", kMaxNameBytes);
  if (p.Has("--name")) CheckName(name);
  CheckLength(p, "--title", kMaxTitleBytes);
  TextReader in = ReadInput(PathOf(p.operands[0], "INPUT"), reading, console);
  std::vector<VolumePlan> volumes;
  PlanVolumes(in, [&](const VolumePlan& v) { volumes.push_back(v); });

  const int total = static_cast<int>(volumes.size());
  std::string table = "volume  first line   last line       bytes   TextSize";
  if (p.Has("--name")) table += "  add-in";
  if (p.Has("--title")) table += p.Has("--name") ? "        title" : "  title";
  table += "\n";
  for (const VolumePlan& v : volumes) {
    table += Format("%6d %11llu %11llu %11llu %10llu", v.number, static_cast<unsigned long long>(v.firstLine),
                    static_cast<unsigned long long>(v.lastLine), static_cast<unsigned long long>(v.bytes),
                    static_cast<unsigned long long>(v.textSize));
    if (p.Has("--name")) table += Format("  %-12s", (VolumeAddinName(name, v.number, total) + ".adi").c_str());
    if (p.Has("--title")) table += "  " + VolumeTitle(title, v.number, total);
    while (!table.empty() && table.back() == ' ') table.pop_back();
    table += "\n";
  }
  if (in.options().aozora) table += TidyReport(in.tidied(), in.options().readings, console) + "\n";
  console.OutputText(table);
  ReportReplacements(in.replacements(), console);
  return kExitOk;
}

// The text as the add-ins hold it, each line with CR LF. A line is read in
// pieces of kTextPiece bytes, so that one without end is never held whole.
int Text(const std::vector<Argument>& args, Console& console) {
  const Parsed p = Parse(args, kTextOptions, {"INPUT"});
  const ReadingOptions reading(p, console);
  const OutputEncoding output(p);
  TextReader in = ReadInput(PathOf(p.operands[0], "INPUT"), reading, console);
  constexpr std::size_t kTextPiece = std::size_t{1} << 20, kOutputChunk = std::size_t{1} << 18;
  std::string out;
  std::string_view piece;
  while (!in.Eof()) {
    const TextReader::LineInfo info = in.ReadLine(piece, kTextPiece, kTextPiece);
    out += piece;
    if (info.measuredAll) out += "\r\n";
    // Written at a line end, so that a conversion never sees half a character.
    if (out.size() >= kOutputChunk && info.measuredAll) {
      output.Write(console, out);
      out.clear();
    }
  }
  output.Write(console, out);
  ReportReplacements(in.replacements(), console);
  if (in.options().aozora)
    console.Message("pagexgen: " + TidyReport(in.tidied(), in.options().readings, console) + "\n");
  return kExitOk;
}

}  // namespace pagex
