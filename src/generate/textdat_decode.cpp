#include "generate/textdat_decode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "generate/textdat_format.h"
#include "generate/volumes.h"
#include "text/cp932.h"
#include "text/errors.h"
#include "text/messages.h"
#include "text/osfile.h"

namespace pagex {

namespace {

// No line of a text data file is longer: the longest, a text literal of 79
// bytes escaped as \ooo and a double-byte character, has 323 bytes.
constexpr std::size_t kMaxFileLine = 512;


[[noreturn]] void Damaged(std::uint64_t line, const char* what) {
  throw Error(Format("line %llu: %s", static_cast<unsigned long long>(line), what));
}

using ReadFn = std::function<std::size_t(char*, std::size_t)>;

// The file's lines, each of which must end with CR LF. Unlike the text
// reader of the input, a lone CR, a Ctrl-Z or bytes after the last line end
// are faults here: the writer puts none of them into a text data file.
class FileLines {
 public:
  explicit FileLines(ReadFn read) : read_(std::move(read)), buf_(new char[kBufferSize]) {}

  // The next line without its CR LF, valid until the next call; false at the
  // end of the file.
  bool Next(std::string_view& line) {
    if (!Available()) return false;
    ++number_;
    line_.clear();
    for (;;) {
      if (!Available()) Damaged(number_, "the file ends without CR LF after its last line");
      const char* start = buf_.get() + pos_;
      const std::size_t avail = end_ - pos_;
      const void* cr = std::memchr(start, kCr, avail);
      const std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : avail;
      if (line_.size() + n > kMaxFileLine) Damaged(number_, "longer than any line of a text data file");
      line_.append(start, n);
      pos_ += n;
      if (cr) {
        ++pos_;
        break;
      }
    }
    if (!Available() || buf_[pos_] != kLf) Damaged(number_, "a carriage return without its line feed");
    ++pos_;
    line = line_;
    return true;
  }

  // The line that Next read last (or is about to read, past the end).
  std::uint64_t number() const { return number_; }

  // The next line, which must be there.
  std::string_view Need() {
    std::string_view line;
    if (!Next(line)) Damaged(number_ + 1, "the file ends early");
    return line;
  }

 private:
  bool Available() {
    if (pos_ < end_) return true;
    pos_ = 0;
    end_ = read_(buf_.get(), kBufferSize);
    return end_ > 0;
  }

  static constexpr std::size_t kBufferSize = 1 << 16;
  ReadFn read_;
  std::unique_ptr<char[]> buf_;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t number_ = 0;
  std::string line_;
};

// The text of a volume as the body gives it: its lines, each followed by a
// CR, and the count that TextSize must state.
struct Body {
  std::string stream;
  std::uint64_t count = 0;
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The plain form's body, up to and including "};". Each literal is checked
// against the writer's cut (80 bytes of the line, 81 when a double-byte
// character begins at the 80th) and escapes (only where the writer makes one),
// and each line against the fit rule.
void ReadPlainBody(FileLines& in, Body& body) {
  bool inLine = false;        // literals of a line are read, its line end is not
  bool lastFull = true;       // the line's previous literal holds 80 bytes or more
  bool loneLead = false;      // the line's last byte so far is an escaped lead byte
  // The line's last two bytes so far are ?, and whether the last is a \?.
  bool lastQuestion = false, questionBefore = false, escapedQuestion = false;
  std::uint64_t lineCount = 0;  // the count before the line
  std::size_t lineStart = 0;    // where the line begins in the stream

  // The writer escapes the second ? of ?? exactly when a trigraph's end
  // follows it, whichever literals the three bytes are in.
  auto track = [&](unsigned char b, bool escaped) {
    const bool ends = b == '=' || b == '(' || b == '/' || b == ')' || b == '\'' || b == '<' || b == '!' ||
                      b == '>' || b == '-';
    if (escapedQuestion && !ends) Damaged(in.number(), "an escaped ? that ends no trigraph's ??");
    if (!escapedQuestion && lastQuestion && questionBefore && ends)
      Damaged(in.number(), "a trigraph written as it is");
    if (escaped && !lastQuestion) Damaged(in.number(), "an escaped ? after a byte that is no ?");
    questionBefore = lastQuestion;
    lastQuestion = b == '?';
    escapedQuestion = escaped;
  };
  auto append = [&](unsigned char b, bool escaped = false) {
    // The writer escapes a lead byte only when no trail byte follows it.
    if (loneLead && IsTrailByte(b)) Damaged(in.number(), "an escaped lead byte before a trail byte");
    loneLead = false;
    track(b, escaped);
    body.stream += static_cast<char>(b);
  };
  auto checkFit = [&] {
    if (!Fits(body.stream.size() - lineStart, lineCount))
      Damaged(in.number(), "more text than one volume admits");
  };

  for (;;) {
    const std::string_view l = in.Need();
    if (l == kArrayCloseLine) {
      if (inLine) Damaged(in.number(), "the text's last line has no line end literal");
      return;
    }
    if (l == kLineEndLiteralLine) {
      checkFit();
      if (escapedQuestion) Damaged(in.number(), "an escaped ? that ends no trigraph's ??");
      body.stream += kCr;
      body.count += 1;
      inLine = false;
      lastFull = true;
      loneLead = false;
      lastQuestion = questionBefore = escapedQuestion = false;
      lineCount = body.count;
      lineStart = body.stream.size();
      continue;
    }
    if (l.size() < 4 || l[0] != '\t' || l[1] != '"' || l.back() != '"')
      Damaged(in.number(), "expected a text literal, the line end literal or \"};\"");
    if (!lastFull) Damaged(in.number(), "the line's previous literal holds fewer than 80 bytes");

    const std::string_view s = l.substr(2, l.size() - 3);
    std::size_t taken = 0;  // bytes of the line in this literal
    for (std::size_t i = 0; i < s.size();) {
      if (taken >= kLiteralBytes) Damaged(in.number(), "a literal holds more than 80 bytes of the line");
      const auto c = static_cast<unsigned char>(s[i]);
      if (c == '\\') {
        if (i + 1 >= s.size()) Damaged(in.number(), "a backslash escapes the closing double quote");
        const char e = s[i + 1];
        if (e == '"' || e == '\\') {
          append(static_cast<unsigned char>(e));
          i += 2;
        } else if (e == '?') {
          append('?', true);
          i += 2;
        } else if (e == 'n') {
          append(kLf);
          i += 2;
        } else if (e >= '0' && e <= '3' && i + 3 < s.size() && IsOctal(s[i + 2]) && IsOctal(s[i + 3])) {
          const auto v = static_cast<unsigned char>((e - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
          if (v != 0 && !IsLeadByte(v)) Damaged(in.number(), "an octal escape of a byte written as it is");
          append(v);
          loneLead = v != 0;
          i += 4;
        } else {
          Damaged(in.number(), "an escape that the writer does not make");
        }
        body.count += 2;
        taken += 1;
      } else if (c == '"') {
        Damaged(in.number(), "a double quote without its backslash");
      } else if (c == kLf || c == 0 || c == kCtrlZ) {
        Damaged(in.number(), "a line feed, NUL or Ctrl-Z byte written as it is");
      } else if (IsLeadByte(c)) {
        if (i + 1 >= s.size() || !IsTrailByte(static_cast<unsigned char>(s[i + 1])))
          Damaged(in.number(), "a lead byte without its trail byte");
        append(c);
        track(static_cast<unsigned char>(s[i + 1]), false);
        body.stream += s[i + 1];
        body.count += 2;
        taken += 2;
        i += 2;
      } else {
        append(c);
        body.count += 1;
        taken += 1;
        i += 1;
      }
    }
    lastFull = taken >= kLiteralBytes;
    inLine = true;
    checkFit();
  }
}

// A value of a row, three characters as "%3d" writes them (right-aligned,
// padded with blanks, no leading zero); -1 otherwise.
int ParseValue(const char* f) {
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
  const int d2 = digit(f[2]);
  if (d2 < 0) return -1;
  if (f[0] == ' ') {
    if (f[1] == ' ') return d2;
    const int d1 = digit(f[1]);
    return d1 > 0 ? d1 * 10 + d2 : -1;
  }
  const int d0 = digit(f[0]), d1 = digit(f[1]);
  if (d0 <= 0 || d1 < 0) return -1;
  const int v = d0 * 100 + d1 * 10 + d2;
  return v <= 255 ? v : -1;
}

// The enciphered form's body, up to and including "};": rows of 20 values,
// then the closing line (a row of 1 to 19 values without the last comma, or
// "\t0"). Deciphers as it reads, with the writer's walk over the key table.
void ReadCipherBody(FileLines& in, std::string_view password, Body& body, std::uint16_t& check) {
  std::array<unsigned char, 256> key{};
  const std::size_t n = password.size();
  std::memcpy(key.data(), password.data(), n);
  std::size_t pos = 0;
  check = kCheckSeed;
  bool closed = false;
  for (;;) {
    const std::string_view l = in.Need();
    if (l == kArrayCloseLine) {
      if (!closed) Damaged(in.number(), "the rows end without their closing line");
      return;
    }
    if (closed) Damaged(in.number(), "a line after the closing line of the rows");
    if (l == kClosingZeroLine) {
      closed = true;
      continue;
    }
    if (l.size() < 5 || l[0] != '\t' || l[1] != '\t') Damaged(in.number(), "expected a row of values");
    const std::string_view row = l.substr(2);
    std::size_t k;
    if (row.size() == 4 * kRowValues) {
      k = kRowValues;
    } else if ((row.size() + 1) % 4 == 0 && row.size() + 1 < 4 * kRowValues) {
      k = (row.size() + 1) / 4;
      closed = true;
    } else {
      Damaged(in.number(), "a row of values of the wrong length");
    }
    for (std::size_t j = 0; j < k; ++j) {
      const int v = ParseValue(row.data() + 4 * j);
      if (v < 0) Damaged(in.number(), "a value that is not \"%3d\" of 0 to 255");
      if (4 * j + 3 < row.size() && row[4 * j + 3] != ',') Damaged(in.number(), "values not parted by commas");
      if (body.count >= kVolumeLimit) Damaged(in.number(), "more values than one volume admits");
      const auto plain = static_cast<unsigned char>(v ^ key[pos]);
      key[pos] = plain;
      pos = pos + 1 == n ? 0 : pos + 1;
      check = static_cast<std::uint16_t>(check * plain + kCheckAddend);
      body.stream += static_cast<char>(plain);
      body.count += 1;
    }
  }
}

// Digits of a decimal without leading zeros (at most 18 of them); -1 otherwise.
long long ParseDecimal(std::string_view s) {
  if (s.empty() || s.size() > 18 || (s.size() > 1 && s[0] == '0')) return -1;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

int ParseHex4(std::string_view s) {
  if (s.size() != 4) return -1;
  int v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return -1;
    v = v * 16 + d;
  }
  return v;
}

DecodedVolume Decode(FileLines& in, std::string_view password) {
  DecodedVolume out;
  std::string_view l = in.Need();
  if (l == kCipherPasswordLine) out.enciphered = true;
  else if (l != kPlainPasswordLine) Damaged(in.number(), "expected \"char far Password = 0;\" or \"= 1;\"");
  if (out.enciphered && password.empty()) throw Error(Message(msg::kEnciphered));
  if (password.size() > 256) throw Error("a password holds at most 256 bytes");
  if (in.Need() != kArrayOpenLine) Damaged(in.number(), "expected \"char far TextDat[] = {\"");

  Body body;
  body.stream.reserve(kVolumeLimit);
  std::uint16_t check = 0;
  if (out.enciphered) ReadCipherBody(in, password, body, check);
  else ReadPlainBody(in, body);

  l = in.Need();
  if (l.substr(0, kTextSizePrefix.size()) != kTextSizePrefix || l.back() != ';')
    Damaged(in.number(), "expected \"int TextSize = N;\"");
  const long long size = ParseDecimal(l.substr(kTextSizePrefix.size(), l.size() - kTextSizePrefix.size() - 1));
  if (size < 0) Damaged(in.number(), "TextSize is not a decimal number");
  const std::uint64_t sizeLine = in.number();
  out.textSize = static_cast<std::uint64_t>(size);

  l = in.Need();
  if (out.enciphered) {
    if (l.size() != kCipherCheckPrefix.size() + 5 || l.substr(0, kCipherCheckPrefix.size()) != kCipherCheckPrefix ||
        l.back() != ';')
      Damaged(in.number(), "expected \"int CipherChk = 0xHHHH;\"");
    const int v = ParseHex4(l.substr(kCipherCheckPrefix.size(), 4));
    if (v < 0) Damaged(in.number(), "CipherChk is not four upper-case hexadecimal digits");
    out.check = static_cast<std::uint16_t>(v);
  } else if (l != kPlainCheckLine) {
    Damaged(in.number(), "expected \"int CipherChk = 0;\"");
  }
  if (in.Next(l)) Damaged(in.number(), "a line after CipherChk");

  if (out.textSize != body.count)
    throw Error(Format("line %llu: TextSize is %llu, but the text counts %llu",
                       static_cast<unsigned long long>(sizeLine),
                       static_cast<unsigned long long>(out.textSize),
                       static_cast<unsigned long long>(body.count)));
  // A wrong password gives other text: the check value tells, but cannot
  // tell it from damage to the file's last bytes.
  if (out.enciphered && out.check != check) throw Error(Message(msg::kWrongPassword));

  const std::string& s = body.stream;
  if (s.empty()) throw Error("the volume holds no text");
  if (s.back() != kCr) throw Error("the deciphered text does not end with a line end: damaged file");
  if (s.find(kCtrlZ) != std::string::npos) throw Error("the deciphered text holds a Ctrl-Z byte: damaged file");
  for (std::size_t start = 0; start < s.size();) {
    const std::size_t end = s.find(kCr, start);
    out.lines.emplace_back(s, start, end - start);
    start = end + 1;
  }
  return out;
}

}  // namespace

TextDatError::TextDatError(const std::string& path, const Error& reason)
    : Error(path + ": " + reason.what()),
      path_(path),
      reasons_{reason.In(Language::kJapanese), reason.In(Language::kEnglish)} {}

std::string TextDatError::In(Language language) const {
  return path_ + ": " + reasons_[language == Language::kJapanese ? 0 : 1];
}

DecodedVolume DecodeTextDat(const std::string& path, std::string_view password) {
  OsFile file = OsFile::OpenRead(path);
  FileLines in([&](char* buf, std::size_t n) { return file.Read(buf, n); });
  try {
    DecodedVolume volume = Decode(in, password);
    file.Close();
    return volume;
  } catch (const TextDatError&) {
    throw;
  } catch (const Error& e) {
    throw TextDatError(path, e);
  }
}

DecodedVolume DecodeTextDatBytes(std::string_view bytes, std::string_view password) {
  FileLines in([&](char* buf, std::size_t n) {
    const std::size_t take = std::min(n, bytes.size());
    if (take > 0) std::memcpy(buf, bytes.data(), take);
    bytes.remove_prefix(take);
    return take;
  });
  return Decode(in, password);
}

}  // namespace pagex
