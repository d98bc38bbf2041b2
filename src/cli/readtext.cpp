#include "cli/readtext.h"

#include <optional>
#include <utility>

#include "cli/say.h"
#include "text/encoding.h"
#include "text/messages.h"
#include "text/textinput.h"

namespace pagex {

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The encoding a name names, in any case: the usual names of each; none for
// another.
std::optional<ReadingOptions::Encoding> EncodingNamed(const std::string& given) {
  using Encoding = ReadingOptions::Encoding;
  static const std::pair<const char*, Encoding> kNames[] = {
      {"auto", Encoding::kAuto},         {"cp932", Encoding::kCp932},      {"sjis", Encoding::kCp932},
      {"shift_jis", Encoding::kCp932},   {"shift-jis", Encoding::kCp932},  {"windows-31j", Encoding::kCp932},
      {"utf-8", Encoding::kUtf8},        {"utf8", Encoding::kUtf8},        {"utf-16", Encoding::kUtf16},
      {"utf16", Encoding::kUtf16},       {"utf-16le", Encoding::kUtf16Le}, {"utf-16be", Encoding::kUtf16Be},
  };
  const std::string name = Lower(given);
  for (const auto& [n, e] : kNames)
    if (name == n) return e;
  return std::nullopt;
}

// What was found, as the messages name it: "UTF-8 (with a BOM)".
std::string FoundName(const Detection& found, Console& console) {
  return std::string(EncodingName(found.encoding)) + " (" +
         Say(console, found.bom ? msg::kWithBom : msg::kWithoutBom) + ")";
}

}  // namespace

ReadingOptions::ReadingOptions(const Parsed& p, Console& console) {
  if (p.Has("--encoding") && p.Has("--as-is")) throw UsageError(Message(msg::kAsIsAndEncoding));
  if (p.Has("--as-is")) encoding_ = Encoding::kCp932;
  if (p.Has("--encoding")) {
    const std::optional<Encoding> named = EncodingNamed(p.Get("--encoding"));
    if (!named) throw UsageError(Message(msg::kBadEncoding, {p.Get("--encoding")}));
    encoding_ = *named;
  }
  lf_ = p.Has("--lf-ends-line");
  aozora_ = p.Has("--aozora");
  if (p.Has("--ruby")) {
    const std::string ruby = Lower(p.Get("--ruby"));
    if (ruby != "keep" && ruby != "drop") throw UsageError(Message(msg::kBadRuby));
    if (!aozora_) throw UsageError(Message(msg::kRubyWithoutAozora));
    readings_ = ruby == "drop" ? Readings::kDrop : Readings::kKeep;
  } else if (aozora_) {
    readings_ = console.DefaultReadings();
  }
}

ReadOptions ReadingOptions::Choose(const std::string& path, const Detection& found, Console& console) const {
  const std::string name = InputName(path);
  ReadOptions r;
  switch (encoding_) {
    case Encoding::kAuto:
      r = found.Conversion();
      if (found.encoding != TextEncoding::kCp932)
        Tell(console, found.lfOnly ? msg::kConvertedLf : msg::kConverted, {name, FoundName(found, console)});
      else if (found.lfOnly && !lf_)
        Tell(console, msg::kLfEndsLines, {name});
      break;
    case Encoding::kCp932:
      // A BOM or the NUL bytes of UTF-16 say for certain that these bytes are
      // no Shift-JIS text: add-ins of them would hold nothing readable.
      if (found.CertainlyNotCp932())
        throw Error(Message(msg::kNotShiftJis,
                            {name, FoundName(found, console),
                             found.encoding == TextEncoding::kUtf8 ? "utf-8" : "utf-16"}));
      if (found.lfOnly && !lf_) Tell(console, msg::kLfAsItStands, {name});
      break;
    case Encoding::kUtf8: r.encoding = TextEncoding::kUtf8; break;
    case Encoding::kUtf16:
      r.encoding = found.encoding == TextEncoding::kUtf16Be ? TextEncoding::kUtf16Be : TextEncoding::kUtf16Le;
      break;
    case Encoding::kUtf16Le: r.encoding = TextEncoding::kUtf16Le; break;
    case Encoding::kUtf16Be: r.encoding = TextEncoding::kUtf16Be; break;
  }
  // A text converted as the look found it ends its lines as the look found
  // too: its LF line ends are line ends whether the encoding was named or not.
  if (lf_ || (r.encoding != TextEncoding::kCp932 && r.encoding == found.encoding && found.lfOnly))
    r.lfEndsLine = true;
  r.aozora = aozora_;
  r.readings = readings_;
  if (!aozora_ && found.aozora) Tell(console, msg::kLooksAozora, {name});
  return r;
}

TextInput OpenInput(const std::string& path) {
  return path == "-" ? TextInput(OsFile::StandardInput()) : TextInput::Open(path);
}

TextReader ReadInput(const std::string& path, const ReadingOptions& reading, Console& console) {
  TextInput input = OpenInput(path);
  const Detection found = *LookAtText(input);
  const ReadOptions options = reading.Choose(path, found, console);
  return TextReader(std::move(input), options);
}

void ReportReplacements(const Replacements& r, Console& console) {
  if (r.count == 0) return;
  Tell(console, msg::kReplacedChars, {std::to_string(r.count), std::to_string(r.line), std::to_string(r.column)});
}

std::string TidyReport(const AozoraCounts& c, Readings readings, Console& console) {
  return TidiedWords(c, readings, console.UserLanguage());
}

OutputEncoding::OutputEncoding(const Parsed& p) {
  if (!p.Has("--output-encoding")) return;
  const std::optional<ReadingOptions::Encoding> named = EncodingNamed(p.Get("--output-encoding"));
  if (named == ReadingOptions::Encoding::kCp932)
    kind_ = Kind::kCp932;
  else if (named == ReadingOptions::Encoding::kUtf8)
    kind_ = Kind::kUtf8;
  else
    throw UsageError(Message(msg::kBadOutputEncoding, {p.Get("--output-encoding")}));
}

void OutputEncoding::Write(Console& console, std::string_view text) const {
  switch (kind_) {
    case Kind::kCp932: console.Output(text); return;
    case Kind::kUtf8: console.Output(Cp932ToUtf8Lossy(text)); return;
    case Kind::kTerminal:
      if (console.OutputToTerminal()) console.OutputForTerminal(text);
      else console.Output(text);
      return;
  }
}

}  // namespace pagex
