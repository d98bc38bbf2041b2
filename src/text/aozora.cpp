#include "text/aozora.h"

#include "text/messages.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp932.h"
#include "text/jisx0213_table.h"

namespace pagex {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The notation's marks: each is 0x81 and this trail byte.
constexpr unsigned char kLead = 0x81;
constexpr unsigned char kComma = 0x41;         // 、
constexpr unsigned char kBar = 0x62;           // ｜
constexpr unsigned char kOpenParen = 0x69;     // （
constexpr unsigned char kCloseParen = 0x6A;    // ）
constexpr unsigned char kOpenTortoise = 0x6B;  // 〔
constexpr unsigned char kCloseTortoise = 0x6C; // 〕
constexpr unsigned char kOpenBracket = 0x6D;   // ［
constexpr unsigned char kCloseBracket = 0x6E;  // ］
constexpr unsigned char kOpenReading = 0x73;   // 《
constexpr unsigned char kCloseReading = 0x74;  // 》
constexpr unsigned char kOpenQuote = 0x75;     // 「
constexpr unsigned char kCloseQuote = 0x76;    // 」
constexpr unsigned char kSharp = 0x94;         // ＃
constexpr unsigned char kKome = 0xA6;          // ※

constexpr std::string_view kOpenParenText = "\x81\x69";   // （
constexpr std::string_view kCloseParenText = "\x81\x6A";  // ）
constexpr std::string_view kSpaceText = "\x81\x40";       // 　 (U+3000)
constexpr std::string_view kGetaText = "\x81\xAC";        // 〓

// Words of the notes, in CP932.
constexpr std::string_view kLevel = "\x91\xE6";                       // 第
constexpr std::string_view kLevelEnd = "\x90\x85\x8F\x80";            // 水準
constexpr std::string_view kLevelDigits[] = {"3", "4", "\x82\x52", "\x82\x53"};  // 3 4 ３ ４
constexpr std::string_view kPageBreaks[] = {
    "\x89\xFC\x83\x79\x81\x5B\x83\x57",                          // 改ページ
    "\x89\xFC\x92\x9A",                                          // 改丁
    "\x89\xFC\x8C\xA9\x8A\x4A\x82\xAB",                          // 改見開き
    "\x89\xFC\x92\x69",                                          // 改段
    "\x83\x79\x81\x5B\x83\x57\x82\xCC\x8D\xB6\x89\x45\x92\x86\x89\x9B",  // ページの左右中央
};
constexpr std::string_view kBlockStarts[] = {
    "\x82\xB1\x82\xB1\x82\xA9\x82\xE7",  // ここから
    "\x82\xB1\x82\xB1\x82\xC5",          // ここで
};
constexpr std::string_view kAlignments[] = {
    "\x92\x6E\x95\x74\x82\xAB",  // 地付き
    "\x8E\x9A\x8F\xE3\x82\xB0",  // 字上げ
};
constexpr std::string_view kWarichu = "\x8A\x84\x82\xE8\x92\x8D";                        // 割り注
constexpr std::string_view kWarichuEnd = "\x8A\x84\x82\xE8\x92\x8D\x8F\x49\x82\xED\x82\xE8";  // 割り注終わり
constexpr std::string_view kNewLine = "\x89\xFC\x8D\x73";                                // 改行
constexpr std::string_view kNi = "\x82\xC9";                                             // に
constexpr std::string_view kSideNotes[] = {
    "\x82\xCC\x83\x8B\x83\x72",  // のルビ
    "\x82\xCC\x92\x8D\x8B\x4C",  // の注記
};
constexpr std::string_view kNotedRangeEnd = "\x82\xCC\x92\x8D\x8B\x4C\x95\x74\x82\xAB\x8F\x49\x82\xED\x82\xE8";  // の注記付き終わり
// 返り点: 一二三四上中下甲乙丙丁天地人レ
constexpr std::string_view kKaeriten =
    "\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C\x8F\xE3\x92\x86\x89\xBA\x8D\x62\x89\xB3\x95\xB8\x92\x9A\x93\x56\x92\x6E\x90\x6C"
    "\x83\x8C";
// The legend's content.
constexpr std::string_view kLegendStarts[] = {
    "\x81\x73\x81\x74\x81\x46",          // 《》：
    "\x81\x6D\x81\x94\x81\x6E\x81\x46",  // ［＃］：
};
constexpr std::string_view kLegendWords[] = {
    "\x83\x65\x83\x4C\x83\x58\x83\x67\x92\x86\x82\xC9\x8C\xBB\x82\xEA\x82\xE9\x8B\x4C\x8D\x86",  // テキスト中に現れる記号
    "\x95\x5C\x8B\x4C\x82\xC9\x82\xC2\x82\xA2\x82\xC4",  // 表記について
};

// The accent decomposition's sequences: a Latin letter and the mark after it,
// and four ligatures of two letters and &.
constexpr struct {
  char mark;
  const char* letters;
} kAccentMarks[] = {
    {'`', "aeinouAEINOU"},                  // grave
    {'\'', "aceilmnorsuyzACEILMNORSUYZ"},   // acute
    {'^', "aceghijosuACEGHIJOSU"},          // circumflex
    {'~', "aeinouAEINOU"},                  // tilde
    {':', "aeiouyAEIOU"},                   // diaeresis
    {'&', "auAUs"},                         // ring above; s& is the sharp s
    {'_', "aeiouAEIOU"},                    // macron
    {',', "cstCST"},                        // cedilla
    {'/', "dhiloDLO"},                      // stroke
};
constexpr std::string_view kAccentLigatures[] = {"ae&", "AE&", "oe&", "OE&"};

// For each ASCII letter, the marks that make a sequence with it (a bit per
// row of kAccentMarks).
constexpr std::array<std::uint16_t, 128> kAccentLetters = [] {
  std::array<std::uint16_t, 128> t{};
  for (std::size_t m = 0; m < std::size(kAccentMarks); ++m)
    for (const char* l = kAccentMarks[m].letters; *l; ++l) t[static_cast<unsigned char>(*l)] |= 1u << m;
  return t;
}();

int AccentMarkIndex(char c) {
  for (std::size_t m = 0; m < std::size(kAccentMarks); ++m)
    if (kAccentMarks[m].mark == c) return static_cast<int>(m);
  return -1;
}

// Whether an accent sequence begins at s[i] (an ASCII character).
bool AccentAt(std::string_view s, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x80 || i + 1 >= s.size()) return false;
  const int m = AccentMarkIndex(s[i + 1]);
  if (m >= 0 && (kAccentLetters[c] >> m & 1)) return true;
  for (std::string_view l : kAccentLigatures)
    if (s.substr(i, l.size()) == l) return true;
  return false;
}

std::size_t Len(std::string_view s, std::size_t i) { return CharLength(s, i); }


bool IsMark(std::string_view s, std::size_t i, unsigned char trail) {
  return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == kLead && static_cast<unsigned char>(s[i + 1]) == trail;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Whether `word` (whole characters) begins at a character of s.
bool Contains(std::string_view s, std::string_view word) {
  for (std::size_t at = s.find(word); at != npos; at = s.find(word, at + 1)) {
    std::size_t i = 0;
    while (i < at) i += Len(s, i);
    if (i == at) return true;
  }
  return false;
}

bool IsHyphenLine(std::string_view line) {
  return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c == '-'; });
}

bool IsLegendContent(std::string_view line) {
  for (std::string_view start : kLegendStarts)
    if (StartsWith(line, start)) return true;
  for (std::string_view word : kLegendWords)
    if (Contains(line, word)) return true;
  return false;
}

// A note made only of 返り点.
bool IsKaeriten(std::string_view b) {
  if (b.empty()) return false;
  for (std::size_t i = 0; i < b.size(); i += 2) {
    if (i + 1 >= b.size()) return false;
    bool found = false;
    for (std::size_t k = 0; k < kKaeriten.size() && !found; k += 2) found = b.compare(i, 2, kKaeriten, k, 2) == 0;
    if (!found) return false;
  }
  return true;
}

// A number of one or two ASCII digits from 1 to 94 at s[i]; i moves past it.
bool RowOrCell(std::string_view s, std::size_t& i, int& value) {
  value = 0;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 3) value = value * 10 + (s[i++] - '0'), ++digits;
  return digits >= 1 && digits <= 2 && value >= 1 && value <= 94;
}

// The CP932 character a Unicode scalar of a U+ note stands for: none for
// controls, private use and what code page 932 lacks.
std::uint16_t ScalarCp932(char32_t c) {
  if (c < 0x20 || c == 0x7F || c > 0xFFFF || (c >= 0xE000 && c <= 0xF8FF)) return kNoCp932Form;
  return Cp932Form(c);
}

// Reads a gaiji note's field as a code: (第[34３４]水準)?[12]-row-cell or U+
// and 4-5 hex digits, the field whole. False when it is no code; `code` is
// then left alone, and kNoCp932Form for a code without a CP932 character.
bool FieldCode(std::string_view f, std::uint16_t& code) {
  if (StartsWith(f, "U+")) {
    const std::string_view hex = f.substr(2);
    if (hex.size() < 4 || hex.size() > 5) return false;
    char32_t c = 0;
    for (char h : hex) {
      const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
      if (v < 0) return false;
      c = c << 4 | static_cast<char32_t>(v);
    }
    code = c > 0x10FFFF ? kNoCp932Form : ScalarCp932(c);
    return true;
  }
  std::size_t i = 0;
  if (StartsWith(f, kLevel)) {
    i = kLevel.size();
    bool digit = false;
    for (std::string_view d : kLevelDigits)
      if (!digit && f.compare(i, d.size(), d) == 0) i += d.size(), digit = true;
    if (!digit || f.compare(i, kLevelEnd.size(), kLevelEnd) != 0) return false;
    i += kLevelEnd.size();
  }
  if (f.size() < i + 2 || (f[i] != '1' && f[i] != '2') || f[i + 1] != '-') return false;
  const int plane = f[i] - '0';
  i += 2;
  int row = 0, cell = 0;
  if (!RowOrCell(f, i, row) || i >= f.size() || f[i++] != '-' || !RowOrCell(f, i, cell) || i != f.size()) return false;
  code = JisCellCp932(plane, row, cell);
  return true;
}

void AppendCode(std::string& out, std::uint16_t code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// Where in s the next of the marks 0x81 followed by one of the trail bytes
// `Trails` begins at or after i (a character's start): `end` when none does
// before it. A pair of those bytes is told a character, or a trail byte and
// the next character's first, by what comes before it: a byte that can be no
// lead byte ends a character, and from there the bytes that can be lead bytes
// pair up. (Every mark's trail byte is one that can be no lead byte, so that
// look back never passes the mark before it.) SSE2 finds the pairs where the
// build has it, sixteen places a step.
template <unsigned char... Trails>
std::size_t NextMark(std::string_view s, std::size_t i, std::size_t end) {
  static_assert(((!IsLeadByte(Trails)) && ...));
  const unsigned char* const p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t known = i;  // a character's start
  auto starts = [&](std::size_t q) {
    std::size_t r = q;
    while (r > known && IsLeadByte(p[r - 1])) --r;
    if ((q - r) % 2 == 0) return true;
    known = q + 1;
    return false;
  };
#if defined(__SSE2__)
  // The places from w to w + 15 where a mark may begin, as bits.
  auto marks = [p](std::size_t w) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + w));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + w + 1));
    __m128i trail = _mm_setzero_si128();
    ((trail = _mm_or_si128(trail, _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(Trails))))), ...);
    const __m128i lead = _mm_cmpeq_epi8(a, _mm_set1_epi8(static_cast<char>(kLead)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead, trail)));
  };
  if (n >= 17) {
    for (; i < end; i += 16) {
      // The last window ends with the line; the places before i are left out.
      const std::size_t w = i + 17 <= n ? i : n - 17;
      for (unsigned m = marks(w) >> (i - w) << (i - w); m; m &= m - 1) {
        const std::size_t q = w + static_cast<std::size_t>(__builtin_ctz(m));
        if (q >= end) return end;
        if (starts(q)) return q;
      }
      if (w != i) return end;
    }
    return end;
  }
#endif
  for (; i < end && i + 1 < n; ++i)
    if (p[i] == kLead && ((p[i + 1] == Trails) || ...) && starts(i)) return i;
  return end;
}

bool IsKana(std::string_view s, std::size_t i) {
  if (i + 1 >= s.size()) return false;
  const unsigned code = static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
  return (code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396) || code == 0x815B ||
         (code >= 0x8152 && code <= 0x8155);
}

// Well-formed readings and notes of one line, for LooksLikeAozora.
int MarksOfLine(std::string_view s, std::vector<std::size_t>& opens) {
  int marks = 0;
  opens.clear();
  for (std::size_t i = 0; (i = NextMark<kOpenReading, kOpenBracket, kCloseBracket>(s, i, s.size())) < s.size(); i += 2) {
    const unsigned char t = static_cast<unsigned char>(s[i + 1]);
    if (t == kOpenReading && i > 0) {
      std::size_t j = i + 2;
      while (IsKana(s, j)) j += 2;
      if (j > i + 2 && IsMark(s, j, kCloseReading)) ++marks;
    } else if (t == kOpenBracket) {
      opens.push_back(i);
    } else if (t == kCloseBracket && !opens.empty()) {
      const std::size_t open = opens.back();
      opens.pop_back();
      if (IsMark(s, open + 2, kSharp) && i > open + 4) ++marks;
    }
  }
  return marks;
}

}  // namespace

std::uint16_t JisCellCp932(int plane, int row, int cell) {
  if (plane < 1 || plane > 2 || row < 1 || row > 94 || cell < 1 || cell > 94) return kNoCp932Form;
  if (plane == 1 && (jisx0213::kJisX0208[row - 1][cell >> 6] >> (cell & 63) & 1)) {
    const unsigned lead = ((row - 1) >> 1) + (row <= 62 ? 0x81 : 0xC1);
    const unsigned trail = row % 2 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
  }
  const std::uint16_t key = static_cast<std::uint16_t>(plane << 14 | row << 7 | cell);
  const auto* end = std::end(jisx0213::kCells);
  const auto* it = std::lower_bound(std::begin(jisx0213::kCells), end, key,
                                    [](const jisx0213::Cell& c, std::uint16_t k) { return c.key < k; });
  return it != end && it->key == key ? it->cp932 : kNoCp932Form;
}

void AozoraTidy::Line(std::string_view line, std::string& out) {
  ++lineNumber_;
  s_ = line;
  // A tidied line is never longer than the line: room for it is made at once
  // and filled through a pointer.
  out_ = &out;
  lineStart_ = out.size();
  out.resize(lineStart_ + line.size());
  o_ = out.data() + lineStart_;
  pendingSpace_ = false;
  pairs_ = false;
  scanned_ = 0;
  spanKnown_ = false;
  Walk(0, line.size(), false, 0);
  out.resize(static_cast<std::size_t>(o_ - out.data()));
}

void AozoraTidy::LegendLine() {
  ++lineNumber_;
  ++counts_.legendLines;
}

void AozoraTidy::PutSlow(std::string_view text) {
  if (text.empty()) return;  // no text after the pending space yet
  if (pendingSpace_) {
    pendingSpace_ = false;
    PutSlow(kSpaceText);
  }
  const std::size_t at = static_cast<std::size_t>(o_ - out_->data());
  if (out_->size() - at < text.size()) out_->resize(at + text.size());
  o_ = std::copy(text.begin(), text.end(), out_->data() + at);
}

// The ］ that balances the ［ at `at`, when it comes before `end`. Each is
// found by counting from its ［; a line that would cost more than a few walks
// over it so (notes unbalanced, or nested deep) has its pairs found at once.
std::size_t AozoraTidy::NoteClose(std::size_t at, std::size_t end) {
  if (!pairs_) {
    int depth = 0;
    std::size_t i = at;
    for (; (i = NextMark<kOpenBracket, kCloseBracket>(s_, i, end)) < end; i += 2) {
      if (s_[i + 1] == static_cast<char>(kOpenBracket))
        ++depth;
      else if (--depth == 0)
        break;
    }
    scanned_ += i - at;
    if (i < end) return i;
    if (scanned_ > 2 * s_.size() + 64) FindPairs();
    return npos;
  }
  const auto it = std::lower_bound(brackets_.begin(), brackets_.end(), std::make_pair(at, std::size_t{0}));
  if (it == brackets_.end() || it->first != at || it->second == npos || it->second >= end) return npos;
  return it->second;
}

// Each ［ of the line with its balancing ］.
void AozoraTidy::FindPairs() {
  pairs_ = true;
  brackets_.clear();
  stack_.clear();
  for (std::size_t i = 0; (i = NextMark<kOpenBracket, kCloseBracket>(s_, i, s_.size())) < s_.size(); i += 2) {
    if (s_[i + 1] == static_cast<char>(kOpenBracket)) {
      stack_.push_back(brackets_.size());
      brackets_.emplace_back(i, npos);
    } else if (!stack_.empty()) {
      brackets_[stack_.back()].second = i;
      stack_.pop_back();
    }
  }
}

// Past the ［＃…］ note that begins at i, when one does and ends before `end`;
// otherwise past the character at i.
std::size_t AozoraTidy::Skip(std::size_t i, std::size_t end) {
  if (IsMark(s_, i, kOpenBracket) && IsMark(s_, i + 2, kSharp)) {
    if (const std::size_t close = NoteClose(i, end); close != npos) return close + 2;
  }
  return i + Len(s_, i);
}

// The 》 of the reading that the 《 at `open` begins: the first 》 before any
// other 《 (notes passed over whole), with something between; npos when the
// 《 begins no reading. `plain`: nothing between is notation (the reading is
// its own text).
std::size_t AozoraTidy::ReadingClose(std::size_t open, std::size_t end, bool& plain) {
  plain = true;
  for (std::size_t i = NextMark<kOpenReading, kCloseReading, kOpenBracket, kKome, kBar, kOpenTortoise>(s_, open + 2, end);
       i < end; i = NextMark<kOpenReading, kCloseReading, kOpenBracket, kKome, kBar, kOpenTortoise>(s_, Skip(i, end), end)) {
    if (IsMark(s_, i, kOpenReading)) return npos;
    if (IsMark(s_, i, kCloseReading)) return i == open + 2 ? npos : i;
    plain = false;
  }
  return npos;
}

// The 」 that closes the 「 at `open`, quotes inside counted and notes passed
// over whole; npos when there is none before `end`.
std::size_t AozoraTidy::QuoteClose(std::size_t open, std::size_t end) {
  int depth = 1;
  for (std::size_t i = NextMark<kOpenQuote, kCloseQuote, kOpenBracket>(s_, open + 2, end); i < end;
       i = NextMark<kOpenQuote, kCloseQuote, kOpenBracket>(s_, Skip(i, end), end)) {
    if (IsMark(s_, i, kOpenQuote)) ++depth;
    if (IsMark(s_, i, kCloseQuote) && --depth == 0) return i;
  }
  return npos;
}

// Whether the 〔 at `open` begins an accent span: its first 〕 (notes passed
// over whole) comes before `end`, and what lies between holds a sequence of
// the accent table.
bool AozoraTidy::IsAccentSpan(std::size_t open, std::size_t end, std::size_t& close) {
  // A 〔 inside the stretch already looked at has the same 〕, and no sequence
  // where the whole stretch had none.
  if (spanKnown_ && spanEnd_ == end && open > spanFrom_ && (spanClose_ == npos || open < spanClose_)) {
    close = spanClose_;
    return false;
  }
  close = npos;
  bool accent = false;
  for (std::size_t i = open + 2; i < end;) {
    if (IsMark(s_, i, kCloseTortoise)) {
      close = i;
      break;
    }
    if (!accent) accent = AccentAt(s_, i);
    i = Skip(i, end);
  }
  if (close == npos) accent = false;
  spanKnown_ = true;
  spanFrom_ = open;
  spanEnd_ = end;
  spanClose_ = close;
  spanAccent_ = accent;
  return accent;
}

void AozoraTidy::Walk(std::size_t begin, std::size_t end, bool inAccentSpan, int depth) {
  // Notation nested deeper than any text's stays as written.
  if (depth > kMaxDepth) return Put(s_.substr(begin, end - begin));
  std::size_t i = begin, copied = begin;
  while ((i = NextMark<kOpenBracket, kKome, kOpenReading, kBar, kOpenTortoise>(s_, i, end)) < end) {
    std::size_t next = npos;  // past what a mark took, when it took something
    bool plain;               // a reading's text is no notation
    switch (static_cast<unsigned char>(s_[i + 1])) {
      case kOpenBracket:
        if (IsMark(s_, i + 2, kSharp)) {
          if (const std::size_t close = NoteClose(i, end); close != npos) {
            Put(s_.substr(copied, i - copied));
            Note(i, close, copied, depth);
            next = close + 2;
          }
        }
        break;
      case kKome:
        if (IsMark(s_, i + 2, kOpenBracket) && IsMark(s_, i + 4, kSharp)) {
          if (const std::size_t close = NoteClose(i + 2, end); close != npos) {
            Put(s_.substr(copied, i - copied));
            Gaiji(i, close);
            next = close + 2;
          }
        }
        break;
      case kOpenReading:
        if (const std::size_t close = ReadingClose(i, end, plain); close != npos) {
          Put(s_.substr(copied, i - copied));
          ++counts_.readings;
          if (readings_ == Readings::kKeep) {
            Put(kOpenParenText);
            if (plain)
              Put(s_.substr(i + 2, close - (i + 2)));
            else
              Walk(i + 2, close, inAccentSpan, depth + 1);
            Put(kCloseParenText);
          }
          next = close + 2;
        }
        break;
      case kBar: {
        // A base marker when the first 《 after it, before another ｜, begins
        // a reading; otherwise a character of the text.
        std::size_t j = NextMark<kBar, kOpenReading, kOpenBracket>(s_, i + 2, end);
        while (j < end && IsMark(s_, j, kOpenBracket)) j = NextMark<kBar, kOpenReading, kOpenBracket>(s_, Skip(j, end), end);
        if (j < end && IsMark(s_, j, kOpenReading) && ReadingClose(j, end, plain) != npos) {
          Put(s_.substr(copied, i - copied));
          next = i + 2;
        }
        break;
      }
      case kOpenTortoise:
        if (std::size_t close; !inAccentSpan && IsAccentSpan(i, end, close)) {
          Put(s_.substr(copied, i - copied));
          Walk(i + 2, close, true, depth + 1);
          next = close + 2;
        }
        break;
      default:
        break;
    }
    if (next == npos) {
      i += 2;
      continue;
    }
    i = copied = next;
  }
  Put(s_.substr(copied, end - copied));
}

// The annotation ［＃B］ from `at` to its ］ at `close`; the text from
// `copied` to it is the walk's, a character boundary where the walk has
// taken no mark.
void AozoraTidy::Note(std::size_t at, std::size_t close, std::size_t copied, int depth) {
  ++counts_.notes;
  const std::size_t from = at + 4;
  const std::string_view b = s_.substr(from, close - from);
  if (IsKaeriten(b)) return;
  // 訓点送り仮名: the note's own text, in its brackets.
  if (IsMark(s_, from, kOpenParen) && close >= from + 4 && IsMark(s_, LastCharPos(b) + from, kCloseParen)) {
    Walk(from, close, false, depth + 1);
    return;
  }
  for (std::string_view k : kPageBreaks)
    if (b == k) return;
  for (std::string_view k : kBlockStarts)
    if (StartsWith(b, k)) return;
  for (std::string_view k : kAlignments) {
    if (Contains(b, k)) {
      // One space between the text on its two sides, given when the text
      // after it comes.
      if (o_ != out_->data() + lineStart_) pendingSpace_ = true;
      return;
    }
  }
  if (b == kWarichu) {
    inWarichu_ = true;
    const std::string_view before = s_.substr(copied, at - copied);
    if (before.empty() || !IsMark(s_, copied + LastCharPos(before), kOpenParen)) Put(kOpenParenText);
    return;
  }
  if (b == kWarichuEnd) {
    inWarichu_ = false;
    if (!IsMark(s_, close + 2, kCloseParen)) Put(kCloseParenText);
    return;
  }
  if (b == kNewLine) {
    if (inWarichu_) Put(kSpaceText);
    return;
  }
  // 「X」に「Y」のルビ or の注記, and 「Y」の注記付き終わり: （Y） with the readings.
  if (!IsMark(s_, from, kOpenQuote)) return;
  const std::size_t x = QuoteClose(from, close);
  if (x == npos) return;
  std::size_t yOpen = npos, yClose = npos;
  const std::string_view rest = s_.substr(x + 2, close - (x + 2));
  if (rest == kNotedRangeEnd) {
    yOpen = from;
    yClose = x;
  } else if (StartsWith(rest, kNi) && IsMark(s_, x + 4, kOpenQuote)) {
    const std::size_t y = QuoteClose(x + 4, close);
    if (y == npos) return;
    const std::string_view tail = s_.substr(y + 2, close - (y + 2));
    if (tail != kSideNotes[0] && tail != kSideNotes[1]) return;
    yOpen = x + 4;
    yClose = y;
  } else {
    return;
  }
  if (readings_ == Readings::kDrop) return;
  Put(kOpenParenText);
  Walk(yOpen + 2, yClose, false, depth + 1);
  Put(kCloseParenText);
}

// The gaiji note ※［＃…］ from the ※ at `at` to its ］ at `close`: the
// character of the first field after the first that holds a code, or 〓.
void AozoraTidy::Gaiji(std::size_t at, std::size_t close) {
  std::uint16_t code = kNoCp932Form;
  int quotes = 0, brackets = 0;
  std::size_t field = at + 6;
  bool first = true, found = false;
  for (std::size_t i = field; i <= close && !found;) {
    const bool ends = i == close || (quotes == 0 && brackets == 0 && IsMark(s_, i, kComma));
    if (ends) {
      if (!first) found = FieldCode(s_.substr(field, i - field), code);
      first = false;
      field = i + 2;
    } else if (IsMark(s_, i, kOpenQuote)) {
      ++quotes;
    } else if (IsMark(s_, i, kCloseQuote)) {
      quotes -= quotes > 0;
    } else if (IsMark(s_, i, kOpenBracket)) {
      ++brackets;
    } else if (IsMark(s_, i, kCloseBracket)) {
      brackets -= brackets > 0;
    }
    if (i == close) break;
    i += Len(s_, i);
  }
  if (found && code != kNoCp932Form) {
    ++counts_.gaijiChars;
    std::string bytes;
    AppendCode(bytes, code);
    Put(bytes);
    return;
  }
  if (counts_.gaijiGeta++ == 0) {
    counts_.getaLine = lineNumber_;
    std::uint64_t column = 1;
    for (std::size_t i = 0; i < at; i += Len(s_, i)) ++column;
    counts_.getaColumn = column;
  }
  Put(kGetaText);
}

AozoraLegend::Verdict AozoraLegend::Feed(std::string_view line) {
  if (verdict_ != Verdict::kUndecided) return verdict_;
  ++lines_;
  const bool hyphens = IsHyphenLine(line);
  if (first_ == 0) {
    if (hyphens)
      first_ = lines_;
    else if (lines_ >= kLegendWithin)
      verdict_ = Verdict::kNone;
    return verdict_;
  }
  if (hyphens) {
    last_ = lines_;
    verdict_ = content_ ? Verdict::kLegend : Verdict::kNone;
    return verdict_;
  }
  if (!content_) content_ = IsLegendContent(line);
  if (lines_ - first_ >= kLegendMaxLines) verdict_ = Verdict::kNone;
  return verdict_;
}

AozoraLegend::Verdict AozoraLegend::End() {
  if (verdict_ == Verdict::kUndecided) verdict_ = Verdict::kNone;
  return verdict_;
}

bool LooksLikeAozora(std::string_view text) {
  AozoraLegend legend;
  std::vector<std::size_t> opens;
  int marks = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t cr = text.find(kCr, i);
    const std::size_t e = std::min(cr, text.substr(0, cr).find(kLf, i));
    const std::string_view line = text.substr(i, std::min(e, text.size()) - i);
    if (legend.Feed(line) == AozoraLegend::Verdict::kLegend) return true;
    marks += MarksOfLine(line, opens);
    if (marks >= kAozoraMarks) return true;
    if (e >= text.size()) break;
    i = e + (e + 1 < text.size() && text[e] == kCr && text[e + 1] == kLf ? 2 : 1);
  }
  return false;
}

std::string TidiedWords(const AozoraCounts& c, Readings readings, Language language) {
  auto n = [](std::uint64_t v) { return std::to_string(v); };
  Message m(msg::kTidied, {n(c.readings), Words(readings == Readings::kKeep ? msg::kReadingsKept : msg::kReadingsDropped,
                                                language),
                           n(c.notes), n(c.gaijiChars + c.gaijiGeta), n(c.gaijiChars), n(c.gaijiGeta),
                           n(c.legendLines)});
  if (c.gaijiGeta > 0) m.Then(msg::kFirstGeta, {n(c.getaLine), n(c.getaColumn)});
  return m.In(language);
}

}  // namespace pagex
