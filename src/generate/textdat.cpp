#include "generate/textdat.h"

#include <algorithm>
#include <cstring>

#include "generate/buildfiles.h"
#include "generate/messages.h"
#include "text/cp932.h"
#include "text/errors.h"

namespace pagex {

namespace {

// "%3d," for every byte value.
constexpr std::array<std::array<char, 4>, 256> MakeValueTexts() {
  std::array<std::array<char, 4>, 256> t{};
  for (int v = 0; v < 256; ++v) {
    t[v][0] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
    t[v][1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
    t[v][2] = static_cast<char>('0' + v % 10);
    t[v][3] = ',';
  }
  return t;
}
constexpr std::array<std::array<char, 4>, 256> kValueText = MakeValueTexts();

// The same texts as words, copied four bytes at a time.
const std::array<std::uint32_t, 256> kValueWord = [] {
  std::array<std::uint32_t, 256> t{};
  for (int v = 0; v < 256; ++v) std::memcpy(&t[v], kValueText[v].data(), 4);
  return t;
}();

constexpr unsigned kRowValues = 20;
constexpr std::size_t kRowLine = 2 + 4 * kRowValues + 2;

}  // namespace

CheckStep CheckStepOf(std::string_view bytes) {
  // Composed from the last byte backwards: once the product of the later bytes
  // is 0 modulo 2^16, no earlier byte changes the result any more.
  std::uint16_t m = 1, c = 0;
  for (std::size_t i = bytes.size(); i-- > 0 && m != 0;) {
    c = static_cast<std::uint16_t>(c + std::uint32_t{m} * kCheckAddend);
    m = static_cast<std::uint16_t>(std::uint32_t{m} * static_cast<unsigned char>(bytes[i]));
  }
  return {m, c};
}

CipherVolume::CipherVolume(TextWriter& out, std::string_view password)
    : out_(out), keyLength_(static_cast<unsigned>(std::min<std::size_t>(password.size(), 256))) {
  std::memcpy(key_.data(), password.data(), keyLength_);
  out_.WriteLine("char far Password = 1;");
  out_.WriteLine("char far TextDat[] = {");
}

void CipherVolume::WriteLine(std::string_view line) {
  stream_.assign(line);
  stream_ += '\r';
  const auto* s = reinterpret_cast<const unsigned char*>(stream_.data());
  const std::size_t m = stream_.size();
  const unsigned n = keyLength_;

  check_ = CheckStepOf(stream_).Apply(check_);

  // The values: each plain byte XOR the key table's entry at the key position,
  // which is a password byte for the volume's first n bytes and from then on
  // the plain byte n places back.
  values_.resize(m);
  unsigned char* __restrict v = values_.data();
  const std::size_t head = std::min<std::size_t>(m, n);
  for (std::size_t j = 0; j < head; ++j) v[j] = s[j] ^ key_[(keyPos_ + j) % n];
  std::size_t j = n;
  for (; j + 8 <= m; j += 8) {  // eight values a step
    std::uint64_t a, b;
    std::memcpy(&a, s + j, 8);
    std::memcpy(&b, s + j - n, 8);
    a ^= b;
    std::memcpy(v + j, &a, 8);
  }
  for (; j < m; ++j) v[j] = s[j] ^ s[j - n];

  for (j = 0; j < m;) {
    if (column_ == 0 && m - j >= kRowValues) {  // a whole row at once
      char* o = out_.Reserve(kRowLine);
      o[0] = o[1] = '\t';
      for (unsigned k = 0; k < kRowValues; ++k) std::memcpy(o + 2 + 4 * k, &kValueWord[v[j + k]], 4);
      o[kRowLine - 2] = '\r';
      o[kRowLine - 1] = '\n';
      out_.Commit(o + kRowLine);
      j += kRowValues;
      continue;
    }
    // A row begun here stays in the writer's buffer, uncommitted, until it is
    // full or the volume ends: nothing else is written to the file meanwhile,
    // and the last row can still lose its final comma.
    if (column_ == 0) {
      row_ = out_.Reserve(kRowLine);
      *row_++ = '\t';
      *row_++ = '\t';
    }
    std::size_t take = std::min<std::size_t>(kRowValues - column_, m - j);
    char* o = row_;
    for (std::size_t e = j + take; j < e; ++j, o += 4) std::memcpy(o, &kValueWord[v[j]], 4);
    row_ = o;
    column_ += static_cast<unsigned>(take);
    if (column_ == kRowValues) {
      *row_++ = '\r';
      *row_++ = '\n';
      out_.Commit(row_);
      column_ = 0;
    }
  }
  // The key table now holds the stream's last n bytes.
  for (std::size_t k = m > n ? m - n : 0; k < m; ++k) key_[(keyPos_ + k) % n] = s[k];
  keyPos_ = static_cast<unsigned>((keyPos_ + m) % n);
  count_ += m;
}

void CipherVolume::Finish() {
  if (column_ == 0) {
    out_.WriteLine("\t0");
  } else {
    --row_;  // the last value goes without its comma
    *row_++ = '\r';
    *row_++ = '\n';
    out_.Commit(row_);
    column_ = 0;
  }
  out_.WriteLine("};");
  out_.WriteLine(TextSizeLine(count_));
  out_.WriteLine(Format("int CipherChk = 0x%04X;", static_cast<unsigned>(check_)));
}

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

std::string TextSizeLine(std::uint64_t count) {
  return Format("int TextSize = %llu;", static_cast<unsigned long long>(count));
}

std::string TextDatName(int n) { return "TextDat.c" + std::to_string(n); }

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

// Raises an Error, before anything is written, when a file that the run
// would write (a text data file, a volume make file, a response file or the
// batch file) is the input file, whatever name it goes by. Only files already
// in the folder can be the input, so the folder's listing says which names to
// look at, and the text is measured only when one of them is the input.
void CheckOutputsAreNotInput(TextReader& in, const std::string& folder) {
  const FileId input = in.Id();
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
  });
  if (hit.empty()) return;
  // The plain form gives the most volumes any run of this text can write; a
  // text stopped by a line too long still writes the volumes before it.
  int planned = 0;
  try {
    PlanVolumes(in, [&](const VolumePlan& plan) { planned = plan.number; });
  } catch (const Error&) {
  }
  in.Rewind();
  if (planned > 0 && hitNumber <= planned) throw Error(Format(msg::kOutputIsInput, hit.c_str()));
}

// Ends the host's run on every way out of the writer.
struct RunGuard {
  WriterHost& host;
  ~RunGuard() { host.RunEnded(); }
};

}  // namespace

int MakeTextDatFiles(const std::string& source, const std::string& folder, WriterHost& host) {
  TextReader in(source);

  CheckOutputsAreNotInput(in, folder);

  host.RunStarted();
  RunGuard guard{host};
  VolumeLines lines(in);
  int written = 0;
  while (lines.HasLine() && !host.Aborted()) {
    host.HandleMessages();
    lines.BeginVolume();
    const int volume = written + 1;
    TextWriter out(JoinPath(folder, TextDatName(volume)));
    const std::string password = host.VolumePassword();
    std::string_view line;
    if (password.empty()) {
      WritePlainHeader(out);
      std::uint64_t count = 0;
      while (lines.Next(count, line)) count += WritePlainLine(out, line);
      WritePlainTrailer(out, count);
    } else {
      CipherVolume cipher(out, password);
      while (lines.Next(cipher.count(), line)) cipher.WriteLine(line);
      cipher.Finish();
    }
    written = volume;
    out.Close();
    host.VolumeWritten(written);
  }
  in.Close();
  return written;
}

}  // namespace pagex
