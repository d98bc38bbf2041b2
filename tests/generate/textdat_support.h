// What the generate tests share: a strict reader of text data files of the
// tests' own (a Shift-JIS-aware C-literal reader for the plain form, a row
// parser and the decipher walk for the enciphered form), a model of the fit
// rule to say which lines each volume must hold, and a recording writer host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/textdat.h"
#include "support/temp_files.h"

namespace pagex::testing {

inline bool Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The last character of a trigraph, after ??.
inline bool TrigraphEnd(char c) { return c != 0 && std::string_view("=(/)'<!>-").find(c) != std::string_view::npos; }

// Escapes the plain form makes in a line: double quote, backslash, line feed,
// NUL, a lead byte that no trail byte follows, and a ? between a ? and the end
// of a trigraph.
inline std::uint64_t ModelEscapes(std::string_view line) {
  std::uint64_t escapes = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (Lead(c) && i + 1 < line.size() && Trail(static_cast<unsigned char>(line[i + 1]))) {
      ++i;
    } else if (c == '"' || c == '\\' || c == '\n' || c == 0 || Lead(c)) {
      ++escapes;
    } else if (c == '?' && i > 0 && line[i - 1] == '?' && i + 1 < line.size() && TrigraphEnd(line[i + 1])) {
      ++escapes;
    }
  }
  return escapes;
}

// How the plain form cuts a line into literals: the bytes of the line each
// literal holds (80, or 81 when a double-byte character begins at the 80th).
inline std::vector<std::size_t> ModelLiteralSizes(std::string_view line) {
  std::vector<bool> pairAt(line.size(), false);  // a double-byte character begins here
  for (std::size_t i = 0; i < line.size(); ++i)
    if (Lead(static_cast<unsigned char>(line[i])) && i + 1 < line.size() &&
        Trail(static_cast<unsigned char>(line[i + 1])))
      pairAt[i++] = true;
  std::vector<std::size_t> sizes;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = at + 80;
    if (end >= line.size())
      end = line.size();
    else if (pairAt[end - 1])
      ++end;
    sizes.push_back(end - at);
    at = end;
  }
  return sizes;
}

// The check value over a stream, byte by byte from the seed.
inline std::uint16_t NaiveCheck(std::string_view stream, std::uint16_t check = kCheckSeed) {
  for (unsigned char b : stream) check = static_cast<std::uint16_t>(check * b + kCheckAddend);
  return check;
}

// The plain stream of lines: each line's bytes and a CR.
inline std::string Stream(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r";
  return s;
}

struct ModelVolume {
  std::vector<std::string> lines;
  std::uint64_t textSize = 0;
  bool enciphered = false;
};

// The volumes a text's lines give by the fit rule, the form of each volume
// chosen by `enciphered(volume number)`.
inline std::vector<ModelVolume> ModelVolumes(const std::vector<std::string>& lines,
                                             const std::function<bool(int)>& enciphered) {
  std::vector<ModelVolume> volumes;
  std::size_t i = 0;
  while (i < lines.size()) {
    ModelVolume v;
    v.enciphered = enciphered(static_cast<int>(volumes.size()) + 1);
    while (i < lines.size() && v.textSize < 25000 && lines[i].size() + v.textSize + 1 <= 25000) {
      v.textSize += lines[i].size() + 1 + (v.enciphered ? 0 : ModelEscapes(lines[i]));
      v.lines.push_back(lines[i++]);
    }
    if (v.lines.empty()) ADD_FAILURE() << "line " << i + 1 << " fits no volume";
    if (v.lines.empty()) break;
    volumes.push_back(std::move(v));
  }
  return volumes;
}

// A text data file as the tests' own reader sees it.
struct TextDatFile {
  bool enciphered = false;
  // Plain form: the bytes each text literal gives, one entry per literal line;
  // an empty entry stands for a line-end literal.
  std::vector<std::string> literals;
  // Plain form: the text the literals give (CR after each line). Enciphered
  // form: the values of the rows, as bytes.
  std::string data;
  bool closingZero = false;  // enciphered: the rows end with the line "\t0"
  std::uint64_t textSize = 0;
  std::string checkText;  // what follows "int CipherChk = " up to the ";"
};

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the content of a C string literal as a compiler that reads
// Shift-JIS does: a lead byte takes the next byte with it, whatever it is, so
// a backslash trail byte is no escape. Adds the bytes to `out`; false, with
// the reason, for what no compiler would take as we mean it: a raw line feed,
// NUL or carriage return, an unescaped double quote, a lead byte whose next
// byte is no trail byte, an unknown escape, or a trigraph, which an ANSI C
// compiler replaces before it reads the literal.
inline bool DecodeLiteral(std::string_view s, std::string& out, std::string& why) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (s[i] == '?' && s[i + 1] == '?' && TrigraphEnd(s[i + 2]))
      return why = std::string("trigraph ??") + s[i + 2], false;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (Lead(c)) {
      if (i + 1 >= s.size()) return why = "lead byte before the closing quote", false;
      if (!Trail(static_cast<unsigned char>(s[i + 1])))
        return why = "lead byte before a byte that is no trail byte", false;
      out.append(s.substr(i, 2));
      i += 2;
    } else if (c == '\\') {
      if (i + 1 >= s.size()) return why = "backslash before the closing quote", false;
      char e = s[i + 1];
      if (e == '"' || e == '\\' || e == '?') {
        out += e;
        i += 2;
      } else if (e == 'n') {
        out += '\n';
        i += 2;
      } else if (e >= '0' && e <= '7') {  // one to three octal digits
        int v = 0;
        std::size_t j = i + 1;
        for (int d = 0; d < 3 && j < s.size() && s[j] >= '0' && s[j] <= '7'; ++d, ++j)
          v = v * 8 + (s[j] - '0');
        if (v > 255) return why = "octal escape above 255", false;
        out += static_cast<char>(v);
        i = j;
      } else if (e == 'x') {  // hex digits, as many as follow
        int v = 0;
        std::size_t j = i + 2;
        for (; j < s.size() && HexDigit(s[j]) >= 0; ++j) v = v * 16 + HexDigit(s[j]);
        if (j == i + 2 || v > 255) return why = "bad hex escape", false;
        out += static_cast<char>(v);
        i = j;
      } else {
        return why = std::string("unknown escape \\") + e, false;
      }
    } else if (c == '"') {
      return why = "double quote without backslash", false;
    } else if (c == '\n' || c == '\r' || c == 0) {
      return why = "raw line feed, carriage return or NUL", false;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return true;
}

// Reads a text data file strictly: every line ends with CR LF; the header,
// body and trailer lines are as the writer must make them. Fails the test
// (returns false) on anything else.
inline bool ParseTextDat(const std::string& bytes, TextDatFile& f) {
  std::vector<std::string> lines = CrLfLines(bytes);
  auto fail = [&](std::size_t i, const std::string& why) {
    ADD_FAILURE() << "text data file, line " << i + 1 << ": " << why << "\n  line: \""
                  << (i < lines.size() ? lines[i] : std::string("<none>")) << "\"";
    return false;
  };
  if (lines.size() < 5) return fail(lines.size(), "too few lines");
  if (lines[0] == "char far Password = 1;")
    f.enciphered = true;
  else if (lines[0] != "char far Password = 0;")
    return fail(0, "bad Password line");
  if (lines[1] != "char far TextDat[] = {") return fail(1, "bad TextDat line");
  std::size_t i = 2;
  const std::size_t close = lines.size() - 3;
  if (lines[close] != "};") return fail(close, "expected };");
  if (!f.enciphered) {
    for (; i < close; ++i) {
      const std::string& l = lines[i];
      if (l == "\t\"\\xd\"") {
        f.literals.emplace_back();
        f.data += '\r';
        continue;
      }
      if (l.size() < 3 || l[0] != '\t' || l[1] != '"' || l.back() != '"')
        return fail(i, "not a literal line");
      std::string bytes, why;
      if (!DecodeLiteral(std::string_view(l).substr(2, l.size() - 3), bytes, why))
        return fail(i, why);
      if (bytes.empty()) return fail(i, "empty text literal");
      f.literals.push_back(bytes);
      f.data += bytes;
    }
  } else {
    bool closed = false;
    for (; i < close; ++i) {
      const std::string& l = lines[i];
      if (closed) return fail(i, "a row after the closing line");
      if (l == "\t0") {
        if (i > 2 && f.data.size() % 20 != 0) return fail(i, "\\t0 after a short row");
        f.closingZero = closed = true;
        continue;
      }
      if (l.size() < 5 || l[0] != '\t' || l[1] != '\t') return fail(i, "not a row line");
      std::string_view row = std::string_view(l).substr(2);
      std::size_t values = (row.size() + 1) / 4;
      bool full = row.size() == 80;
      if (!full && (row.size() + 1) % 4 != 0) return fail(i, "row of odd length");
      if (values > 20 || values == 0) return fail(i, "row of more than 20 values");
      if (!full) closed = true;  // the short last row, without its last comma
      for (std::size_t k = 0; k < values; ++k) {
        std::string_view v = row.substr(4 * k, 3);
        int n = 0;
        for (char ch : v)
          if (ch >= '0' && ch <= '9') n = n * 10 + (ch - '0');
        char want[16];
        std::snprintf(want, sizeof want, "%3d", n);
        if (v != want || n > 255) return fail(i, "value not \"%3d\" of 0 to 255");
        if (4 * k + 3 < row.size() && row[4 * k + 3] != ',') return fail(i, "missing comma");
        f.data += static_cast<char>(n);
      }
    }
    if (!closed) return fail(i, "rows end without a closing line");
  }
  const std::string& size = lines[close + 1];
  const std::string sizeHead = "int TextSize = ";
  if (size.rfind(sizeHead, 0) != 0 || size.back() != ';') return fail(close + 1, "bad TextSize");
  std::string digits = size.substr(sizeHead.size(), size.size() - sizeHead.size() - 1);
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0') ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return fail(close + 1, "TextSize not a plain decimal");
  f.textSize = std::stoull(digits);
  const std::string& chk = lines[close + 2];
  const std::string chkHead = "int CipherChk = ";
  if (chk.rfind(chkHead, 0) != 0 || chk.back() != ';') return fail(close + 2, "bad CipherChk");
  f.checkText = chk.substr(chkHead.size(), chk.size() - chkHead.size() - 1);
  if (!f.enciphered && f.checkText != "0") return fail(close + 2, "plain CipherChk must be 0");
  if (f.enciphered) {
    if (f.checkText.size() != 6 || f.checkText.rfind("0x", 0) != 0 ||
        f.checkText.find_first_not_of("0123456789ABCDEF", 2) != std::string::npos)
      return fail(close + 2, "CipherChk not 0x and four upper-case hex digits");
  }
  return true;
}

inline TextDatFile ReadTextDat(const std::string& path) {
  TextDatFile f;
  ParseTextDat(ReadFileBytes(path), f);
  return f;
}

// Deciphers values with the password: each plain byte is the value XOR the
// key table's entry at the key position, and then replaces that entry.
inline std::string Decipher(std::string_view values, std::string_view password) {
  std::string key(password), plain;
  std::size_t pos = 0;
  for (unsigned char v : values) {
    char p = static_cast<char>(v ^ static_cast<unsigned char>(key[pos]));
    plain += p;
    key[pos] = p;
    pos = (pos + 1) % key.size();
  }
  return plain;
}

inline unsigned CheckOf(const TextDatFile& f) {
  return static_cast<unsigned>(std::stoul(f.checkText.substr(2), nullptr, 16));
}

// Checks a file against the volume it must hold: its text, TextSize and, when
// enciphered, the check value and the closing line.
inline void ExpectVolume(const std::string& path, const ModelVolume& v, const std::string& password,
                         const std::string& what) {
  SCOPED_TRACE(what + ": " + path);
  TextDatFile f;
  if (!ParseTextDat(ReadFileBytes(path), f)) return;
  EXPECT_EQ(f.enciphered, v.enciphered);
  EXPECT_EQ(f.textSize, v.textSize);
  const std::string stream = Stream(v.lines);
  if (!f.enciphered) {
    EXPECT_TRUE(f.data == stream) << "the literals do not give the volume's lines";
    // Each line's literals cut as the plain form cuts them.
    std::size_t lit = 0;
    for (std::size_t l = 0; l < v.lines.size(); ++l) {
      std::vector<std::size_t> sizes;
      for (; lit < f.literals.size() && !f.literals[lit].empty(); ++lit)
        sizes.push_back(f.literals[lit].size());
      ++lit;  // the line-end literal
      if (sizes != ModelLiteralSizes(v.lines[l])) {
        ADD_FAILURE() << "line " << l + 1 << " of the volume is cut into other literals";
        break;
      }
    }
    return;
  }
  EXPECT_EQ(f.data.size(), stream.size());
  EXPECT_EQ(f.closingZero, f.data.size() % 20 == 0);
  EXPECT_TRUE(Decipher(f.data, password) == stream) << "deciphered text differs";
  EXPECT_EQ(CheckOf(f), NaiveCheck(stream));
}

// A writer host that records what the writer asks of it.
struct RecordingHost : WriterHost {
  std::function<std::string(int)> password = [](int) { return std::string(); };
  // Volume whose writing sees a click on Abort (0: none). The click is
  // handled by the next HandleMessages, as the window would.
  int clickDuringVolume = 0;

  std::vector<std::string> calls;
  int volumesBegun = 0;
  bool clickPending = false;
  bool aborted = false;

  void RunStarted() override { calls.push_back("RunStarted"); }
  void RunEnded() noexcept override { calls.push_back("RunEnded"); }
  bool Aborted() override { return aborted; }
  void HandleMessages() override {
    calls.push_back("HandleMessages");
    if (clickPending) aborted = true;
    clickPending = false;
  }
  std::string VolumePassword() override {
    ++volumesBegun;
    calls.push_back("VolumePassword");
    if (volumesBegun == clickDuringVolume) clickPending = true;
    return password(volumesBegun);
  }
  void VolumeWritten(int volume) override {
    calls.push_back("VolumeWritten " + std::to_string(volume));
  }
};

}  // namespace pagex::testing
