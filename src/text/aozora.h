// Aozora Bunko notation tidied into plain text, line by line, for a reader that
// shows text as it stands: readings 《…》 kept in full-width brackets or dropped,
// gaiji notes ※［＃…］ turned into their CP932 character or the geta mark 〓,
// annotations ［＃…］ dropped (or turned into what they stand for: （ノ）, a
// 割り注's brackets, a side note's （Y）), accent spans 〔…〕 without their
// brackets, and the legend block of the notation near the top left out.
//
// One line in gives one line out, but for the legend block's lines, which give
// none; a line that held only notes becomes an empty line. Each line is walked
// by character (a lead byte takes the next byte whatever it is: 0x81 is also a
// trail byte, so no mark is looked for by its bytes alone); what is no valid
// notation stays as written, and bytes that are no CP932 character pass
// unchanged. What a note gives is never read again as notation.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/message.h"
#include "text/reading.h"

namespace pagex {

// What a tidy did. The first 〓's place counts from 1: the line as the reading
// cuts lines (the legend's lines counted), the column in characters of that
// line where its gaiji note begins.
struct AozoraCounts {
  std::uint64_t readings = 0;     // 《…》 readings kept or dropped
  std::uint64_t notes = 0;        // ［＃…］ annotations
  std::uint64_t gaijiChars = 0;   // gaiji notes that became their character
  std::uint64_t gaijiGeta = 0;    // gaiji notes that became 〓
  std::uint64_t legendLines = 0;  // lines of the legend block left out
  std::uint64_t getaLine = 0;     // of the first 〓; 0 when there is none
  std::uint64_t getaColumn = 0;
  bool operator==(const AozoraCounts&) const = default;
};

// What a tidy did, in one sentence (CP932 text), with where the first 〓 is.
std::string TidiedWords(const AozoraCounts& c, Readings readings, Language language);

// The CP932 character a JIS X 0213 cell (plane 1 or 2, row and cell 1-94)
// stands for: a JIS X 0208 cell by its Shift-JIS arithmetic, any other
// through the table made from a standard mapping (jisx0213_table.h); a
// character that code page 932 holds twice (an IBM extension kanji) in its
// FA-FC form. kNoCp932Form when code page 932 has none.
std::uint16_t JisCellCp932(int plane, int row, int cell);

// The inline rules, applied to one line after another from the first.
class AozoraTidy {
 public:
  explicit AozoraTidy(Readings readings = Readings::kKeep) : readings_(readings) {}

  // Appends the tidied line (given without its line end) to `out`.
  void Line(std::string_view line, std::string& out);
  // A line of the legend block, left out.
  void LegendLine();
  // A line passed on as it stands (one too long to be held whole).
  void UntidiedLine() { ++lineNumber_; }

  const AozoraCounts& counts() const { return counts_; }
  // The text begins again.
  void Reset() { *this = AozoraTidy(readings_); }

 private:
  static constexpr int kMaxDepth = 16;  // of notes and readings inside each other
  void Walk(std::size_t begin, std::size_t end, bool inAccentSpan, int depth);
  void Put(std::string_view text) {
    if (pendingSpace_ || static_cast<std::size_t>(out_->data() + out_->size() - o_) < text.size())
      return PutSlow(text);
    std::memcpy(o_, text.data(), text.size());
    o_ += text.size();
  }
  void PutSlow(std::string_view text);  // with the pending space, or beyond the room made
  void Note(std::size_t at, std::size_t close, std::size_t copied, int depth);
  void Gaiji(std::size_t at, std::size_t close);
  std::size_t NoteClose(std::size_t at, std::size_t end);
  void FindPairs();
  std::size_t Skip(std::size_t i, std::size_t end);
  std::size_t ReadingClose(std::size_t open, std::size_t end, bool& plain);
  std::size_t QuoteClose(std::size_t open, std::size_t end);
  bool IsAccentSpan(std::size_t open, std::size_t end, std::size_t& close);

  Readings readings_;
  AozoraCounts counts_;
  std::uint64_t lineNumber_ = 0;
  bool inWarichu_ = false;  // a 割り注 is open (it may go on over lines)
  // The line in hand.
  std::string_view s_;
  std::string* out_ = nullptr;
  std::size_t lineStart_ = 0;  // where the line begins in *out_
  char* o_ = nullptr;          // where the next byte goes
  bool pendingSpace_ = false;  // an alignment note stood between text
  // Each ［ of the line with its balancing ］ (npos when none), by position,
  // once found (pairs_); the bytes walked to find them one by one till then.
  bool pairs_ = false;
  std::size_t scanned_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> brackets_;
  std::vector<std::size_t> stack_;  // the open ones, while they are found
  // The last 〔 looked at within a range: where its first 〕 is, and whether
  // that span is an accent span; a later 〔 before that 〕 has the same.
  std::size_t spanFrom_ = 0, spanEnd_ = 0, spanClose_ = 0;
  bool spanAccent_ = false, spanKnown_ = false;
};

// Finds the legend block among the first lines of a text, fed from the first
// line. The block begins at the first line made only of ASCII hyphens, which
// must be one of the first kLegendWithin lines, and ends at the next such
// line, no more than kLegendMaxLines after it; it is the legend when a line
// inside begins with 《》： or ［＃］： or holds テキスト中に現れる記号 or
// 表記について. Only that first block is looked at.
class AozoraLegend {
 public:
  static constexpr std::uint64_t kLegendWithin = 12;
  static constexpr std::uint64_t kLegendMaxLines = 200;
  enum class Verdict { kUndecided, kNone, kLegend };

  // The next line; once the answer is known it stays.
  Verdict Feed(std::string_view line);
  // No line follows: an undecided block is no legend.
  Verdict End();
  Verdict verdict() const { return verdict_; }
  // The legend's first and last lines, counted from 1 (with kLegend).
  std::uint64_t first() const { return first_; }
  std::uint64_t last() const { return last_; }

 private:
  Verdict verdict_ = Verdict::kUndecided;
  std::uint64_t lines_ = 0;
  std::uint64_t first_ = 0, last_ = 0;
  bool content_ = false;
};

// Whether a CP932 text, or its beginning, looks written in Aozora notation: it
// has the legend block, or at least kAozoraMarks well-formed readings (a 《
// after some character of its line, kana alone, then 》) and notes (［＃…］
// balanced on its line). Lines end at CR or LF.
inline constexpr int kAozoraMarks = 3;
bool LooksLikeAozora(std::string_view text);

}  // namespace pagex
