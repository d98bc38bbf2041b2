#include "text/reading.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "text/aozora.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/cp932table.h"
#include "text/messages.h"
#include "text/osfile.h"
#include "text/textinput.h"
#include "text/utf.h"

namespace pagex {

namespace {

// A code that is one whole CP932 character: a single byte that is no lead
// byte (0x80, 0xA0 and 0xFD-0xFF, which the platforms treat each their own
// way, are none), or a lead byte and a trail byte.
bool IsCp932Char(std::uint16_t code) {
  if (code < 0x100) return code < 0x80 || (code >= 0xA1 && code <= 0xDF);
  return IsLeadByte(static_cast<unsigned char>(code >> 8)) && IsTrailByte(static_cast<unsigned char>(code & 0xFF));
}

// JIS X 0208 characters whose code Microsoft's table gives to another code
// point: the character of the JIS mapping takes that code too.
struct JisAlias {
  char16_t c;
  std::uint16_t code;
};
constexpr JisAlias kJisAliases[] = {
    {0x301C, 0x8160},  // WAVE DASH (Microsoft: U+FF5E FULLWIDTH TILDE)
    {0x2016, 0x8161},  // DOUBLE VERTICAL LINE (U+2225 PARALLEL TO)
    {0x2212, 0x817C},  // MINUS SIGN (U+FF0D FULLWIDTH HYPHEN-MINUS)
    {0x2014, 0x815C},  // EM DASH (U+2015 HORIZONTAL BAR)
    {0x00A2, 0x8191},  // CENT SIGN (U+FFE0)
    {0x00A3, 0x8192},  // POUND SIGN (U+FFE1)
    {0x00AC, 0x81CA},  // NOT SIGN (U+FFE2)
};

std::unique_ptr<std::uint16_t[]> MakeTable() {
  auto table = std::make_unique<std::uint16_t[]>(0x10000);
  std::vector<char16_t> chars;
  chars.reserve(0x10000);
  for (char32_t c = 0; c < 0x10000; ++c) {
    table[c] = kNoCp932Form;
    if (c < 0xD800 || c > 0xDFFF) chars.push_back(static_cast<char16_t>(c));
  }
  std::vector<std::uint16_t> codes(chars.size());
  PlatformToCp932(chars.data(), chars.size(), codes.data());
  // Only forms that come back as the same character.
  std::vector<char16_t> formed;
  std::vector<std::uint16_t> formedCodes;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (codes[i] == kNoCp932Form || !IsCp932Char(codes[i])) continue;
    formed.push_back(chars[i]);
    formedCodes.push_back(codes[i]);
  }
  std::vector<char16_t> back(formed.size());
  PlatformFromCp932(formedCodes.data(), formedCodes.size(), back.data());
  for (std::size_t i = 0; i < formed.size(); ++i)
    if (back[i] == formed[i]) table[formed[i]] = formedCodes[i];
  for (const JisAlias& a : kJisAliases)
    if (table[a.c] == kNoCp932Form) table[a.c] = a.code;
  return table;
}

// The detection's state over the text's bytes, chunk by chunk.
class Detector {
 public:
  Detector() = default;
  // A text found to be UTF-16 without a byte order mark, looked at again from
  // its first byte in that encoding.
  explicit Detector(TextEncoding utf16) : started_(true), encoding_(utf16) {}
  // Looks at the next bytes; the tail that begins a character not yet whole
  // is left unconsumed (the return value says how much was taken). `last`:
  // no byte follows. Once settled, it takes the bytes unlooked at.
  std::size_t Feed(const unsigned char* p, std::size_t n, bool last);
  // Nothing that follows can change the answer.
  bool Settled() const {
    return ended_ || (sawCr_ && (encoding_ != TextEncoding::kCp932 || !utf8_));
  }
  // The text begins with a byte order mark.
  bool bom() const { return bom_; }
  Detection Result() const;

 private:
  std::size_t FeedUtf16(const unsigned char* p, std::size_t n);
  bool started_ = false;
  bool bom_ = false;
  TextEncoding encoding_ = TextEncoding::kCp932;  // of a byte order mark, or UTF-16 found
  bool utf8_ = true;        // valid UTF-8 so far (without a byte order mark)
  bool multiByte_ = false;  // and with a character of more than one byte
  bool sawCr_ = false, sawLf_ = false;
  bool ended_ = false;      // Ctrl-Z
};

std::size_t Detector::Feed(const unsigned char* p, std::size_t n, bool last) {
  if (Settled()) return n;
  std::size_t taken = 0;
  if (!started_) {
    // The byte order marks, which a text of fewer bytes cannot have.
    if (n < 3 && !last) return 0;
    started_ = true;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
      bom_ = true;
      encoding_ = TextEncoding::kUtf8;
      taken = 3;
    } else if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
      bom_ = true;
      encoding_ = p[0] == 0xFF ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
      taken = 2;
    }
  }
  p += taken;
  n -= taken;
  if (encoding_ == TextEncoding::kUtf16Le || encoding_ == TextEncoding::kUtf16Be) return taken + FeedUtf16(p, n);

  // A byte 0x1A is Ctrl-Z in CP932 and in UTF-8 alike.
  if (const void* z = std::memchr(p, kCtrlZ, n)) {
    n = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - p);
    ended_ = true;
  }
  if (!sawCr_) sawCr_ = std::memchr(p, 13, n) != nullptr;
  if (!sawLf_) sawLf_ = std::memchr(p, 10, n) != nullptr;
  if (bom_ || !utf8_) return taken + n + (ended_ ? 1 : 0);
  std::size_t i = 0;
  while (i < n) {
    i += AsciiRun(p + i, n - i);
    char32_t c;
    const std::size_t japanese = i;
    while (n - i >= 3 && ThreeByteCharacter(p + i, c)) i += 3;
    if (i != japanese) {
      multiByte_ = true;
      continue;
    }
    if (i == n) break;
    const int len = DecodeUtf8(p + i, n - i, c);
    if (len == 0 && !last && !ended_) break;  // the character goes on in the next chunk
    if (len <= 0) {
      utf8_ = false;
      i = n;
      break;
    }
    multiByte_ = true;
    i += static_cast<std::size_t>(len);
  }
  return taken + i + (ended_ && i == n ? 1 : 0);
}

std::size_t Detector::FeedUtf16(const unsigned char* p, std::size_t n) {
  const bool le = encoding_ == TextEncoding::kUtf16Le;
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    const unsigned u = le ? (p[i] | p[i + 1] << 8) : (p[i] << 8 | p[i + 1]);
    if (u == static_cast<unsigned char>(kCtrlZ)) {
      ended_ = true;
      return i + 2;
    }
    if (u == 13) sawCr_ = true;
    if (u == 10) sawLf_ = true;
  }
  return i;
}

Detection Detector::Result() const {
  Detection d;
  d.bom = bom_;
  d.encoding = encoding_ != TextEncoding::kCp932 ? encoding_
               : utf8_ && multiByte_             ? TextEncoding::kUtf8
                                                 : TextEncoding::kCp932;
  d.lfOnly = sawLf_ && !sawCr_;
  return d;
}

// The bytes of a text's start that the look for UTF-16 without a byte order
// mark reads: as many as the first read of a look, which settles a CP932 text.
constexpr std::size_t kUtf16PatternLook = kTextChunk;

// A byte order of UTF-16 as a reading of the text's first bytes, unit by unit:
// whether it fits a text, and what it found.
class Utf16Order {
 public:
  void Unit(unsigned u) {
    if (!Open()) return;
    // A low surrogate follows a high one, and nothing else does.
    if (high_ != (u >= 0xDC00 && u <= 0xDFFF)) {
      fits_ = false;
      return;
    }
    high_ = u >= 0xD800 && u <= 0xDBFF;
    if (u >= 0x100) {
      if ((u & 0xFF) == 0) ++wide_;
      return;
    }
    if (u == static_cast<unsigned char>(kCtrlZ)) {
      ended_ = true;
      return;
    }
    // U+0000 and the control characters that no text holds.
    if (u < 0x20 && (u < 9 || u > 13)) {
      fits_ = false;
      return;
    }
    ++narrow_;
    if (u == 10 || u == 13) ++lineEnds_;
  }
  // More units can change what it found.
  bool Open() const { return fits_ && !ended_; }
  // Whether the text can be UTF-16 in this order: it fits, two units or more
  // hold a NUL byte, and one of them at least is a character of U+0001-U+00FF.
  bool Fits() const { return fits_ && narrow_ >= 1 && narrow_ + wide_ >= 2; }
  // Which of two orders that fit the text is more likely its own: more line
  // ends, then more characters of U+0001-U+00FF. Neither when they tie.
  bool Beats(const Utf16Order& other) const {
    return lineEnds_ != other.lineEnds_ ? lineEnds_ > other.lineEnds_ : narrow_ > other.narrow_;
  }

 private:
  bool fits_ = true;
  bool ended_ = false;       // U+001A met
  bool high_ = false;        // the last unit is a high surrogate
  std::uint64_t narrow_ = 0;    // units U+0001-U+00FF: each holds a NUL byte
  std::uint64_t wide_ = 0;      // units U+xx00 (U+0100-U+FF00): a NUL byte each too
  std::uint64_t lineEnds_ = 0;  // U+000A and U+000D
};

// Whether a text without a byte order mark is UTF-16, by the NUL bytes of its
// first kUtf16PatternLook bytes (Detection in reading.h says the rule).
class Utf16Pattern {
 public:
  // Looks at the bytes that were not looked at yet of `looked`, every byte of
  // the text read so far from its start; `last`: no byte follows.
  void Feed(std::string_view looked, bool last);
  // Nothing that follows can change the answer.
  bool Decided() const { return decided_; }
  // The encoding found, once decided: UTF-16LE or UTF-16BE, or CP932 for none.
  TextEncoding Found() const;

 private:
  bool decided_ = false;
  bool nul_ = false;           // a NUL byte is among the bytes looked at
  std::size_t clear_ = 0;      // bytes known to hold no NUL byte, while nul_ is false
  std::size_t read_ = 0;       // bytes read as units (even)
  Utf16Order le_, be_;
};

void Utf16Pattern::Feed(std::string_view looked, bool last) {
  if (decided_) return;
  const std::size_t end = std::min(looked.size(), kUtf16PatternLook);
  const auto* p = reinterpret_cast<const unsigned char*>(looked.data());
  // Most texts hold no NUL byte at all: they need no reading as units.
  if (!nul_) {
    nul_ = std::memchr(p + clear_, 0, end - clear_) != nullptr;
    clear_ = end;
  }
  if (nul_) {
    for (; read_ + 2 <= end && (le_.Open() || be_.Open()); read_ += 2) {
      le_.Unit(p[read_] | p[read_ + 1] << 8);
      be_.Unit(p[read_] << 8 | p[read_ + 1]);
    }
    if (!le_.Open() && !be_.Open()) decided_ = true;
  }
  if (last || end == kUtf16PatternLook) decided_ = true;
}

TextEncoding Utf16Pattern::Found() const {
  if (!nul_) return TextEncoding::kCp932;
  const bool le = le_.Fits(), be = be_.Fits();
  if (le && (!be || le_.Beats(be_))) return TextEncoding::kUtf16Le;
  if (be && (!le || be_.Beats(le_))) return TextEncoding::kUtf16Be;
  return TextEncoding::kCp932;
}

// Whether the bytes looked at, read in the encoding found, look written in
// Aozora notation. Of a text cut off by the look, or invalid in its encoding,
// what comes before counts.
bool LooksAozora(std::string_view looked, const Detection& found) {
  if (found.encoding == TextEncoding::kCp932) return LooksLikeAozora(looked.substr(0, looked.find(kCtrlZ)));
  // No conversion gives more bytes than it takes.
  std::string text(looked.size() + 2, '\0');
  std::size_t in = 0, out = 0;
  TextConverter converter(found.Conversion());
  try {
    while (in < looked.size() && !converter.ended()) {
      std::size_t used = 0;
      const std::size_t n =
          converter.Convert(looked.data() + in, looked.size() - in, used, text.data() + out, text.size() - out, false);
      in += used;
      out += n;
      if (n == 0 && used == 0) break;
    }
  } catch (const InvalidText&) {
  }
  text.resize(out);
  return LooksLikeAozora(text);
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kUtf16Le: return "UTF-16LE";
    case TextEncoding::kUtf16Be: return "UTF-16BE";
    case TextEncoding::kCp932: break;
  }
  return "CP932";
}

InvalidText::InvalidText(TextEncoding encoding, std::uint64_t line, std::uint64_t column)
    : Error(Message(msg::kInvalidText, {std::to_string(line), std::to_string(column), EncodingName(encoding)})),
      line_(line),
      column_(column) {}

const std::uint16_t* Cp932Table() {
  static const std::unique_ptr<std::uint16_t[]> table = MakeTable();
  return table.get();
}

std::uint16_t Cp932Form(char32_t c) { return c < 0x10000 ? Cp932Table()[c] : kNoCp932Form; }

std::optional<Detection> LookAtText(TextInput& input, const std::function<bool()>& goOn) {
  Detector detector;
  Utf16Pattern utf16;
  std::size_t fed = 0;  // bytes of those looked at that the detector has taken
  bool last = false;
  auto settled = [&] { return detector.Settled() && (detector.bom() || utf16.Decided()); };
  while (!last && !settled() && input.looked().size() < kLookLimit) {
    if (goOn && !goOn()) return std::nullopt;
    const std::size_t room = kLookLimit - input.looked().size();
    last = input.Look(room < kTextChunk ? room : kTextChunk) == 0;
    // A character cut by the read stays untaken until its next bytes come.
    const std::string_view bytes = input.looked();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    fed += detector.Feed(p + fed, bytes.size() - fed, last);
    if (detector.bom() || utf16.Decided()) continue;
    utf16.Feed(bytes, last);
    // UTF-16 found: its line ends are looked at afresh, in its own units.
    if (const TextEncoding found = utf16.Found(); utf16.Decided() && found != TextEncoding::kCp932) {
      detector = Detector(found);
      fed = detector.Feed(p, bytes.size(), last);
    }
  }
  Detection found = detector.Result();
  found.aozora = LooksAozora(input.looked(), found);
  return found;
}

}  // namespace pagex
