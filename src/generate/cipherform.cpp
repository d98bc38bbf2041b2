#include "generate/cipherform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "generate/formways.h"
#include "generate/volumes.h"
#include "text/errors.h"

// The values' texts come from SSE2 where the build has it, from a table
// elsewhere.
#if defined(__SSE2__)
#define PAGEX_HAVE_SSE2 1
#include <emmintrin.h>
#endif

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

// Values as "%3d," texts, from the table: 4 bytes each.
void TableValueTexts(const unsigned char* v, std::size_t n, char* out) {
  for (std::size_t j = 0; j < n; ++j, out += 4) std::memcpy(out, &kValueWord[v[j]], 4);
}

#if defined(PAGEX_HAVE_SSE2)

// The texts of 16 values (bytes of v), 64 bytes to out: hundreds, tens and
// ones found by comparing and by a multiply, leading zeros made blanks, and
// the four kinds of character interleaved.
inline void Sse2ValueTexts16(__m128i v, char* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ge100 = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(100)), v);
  const __m128i ge200 = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(200))), v);
  const __m128i ge10 = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(10)), v);
  const __m128i hundred = _mm_set1_epi8(100);
  const __m128i r = _mm_sub_epi8(_mm_sub_epi8(v, _mm_and_si128(ge100, hundred)), _mm_and_si128(ge200, hundred));
  // r / 10 for r below 100 is r * 6554 >> 16.
  const __m128i tenth = _mm_set1_epi16(6554);
  const __m128i t = _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(r, zero), tenth),
                                     _mm_mulhi_epu16(_mm_unpackhi_epi8(r, zero), tenth));
  const __m128i t2 = _mm_add_epi8(t, t);
  const __m128i t8 = _mm_add_epi8(_mm_add_epi8(t2, t2), _mm_add_epi8(t2, t2));
  const __m128i o = _mm_sub_epi8(r, _mm_add_epi8(t8, t2));
  // A digit is a blank plus 16 plus its value; a leading zero is the blank.
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i hc = _mm_sub_epi8(_mm_add_epi8(blank, _mm_and_si128(ge100, _mm_set1_epi8(17))), ge200);
  const __m128i tc = _mm_add_epi8(blank, _mm_and_si128(ge10, _mm_add_epi8(t, _mm_set1_epi8(16))));
  const __m128i oc = _mm_add_epi8(o, _mm_set1_epi8('0'));
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i htLo = _mm_unpacklo_epi8(hc, tc), htHi = _mm_unpackhi_epi8(hc, tc);
  const __m128i ocLo = _mm_unpacklo_epi8(oc, comma), ocHi = _mm_unpackhi_epi8(oc, comma);
  auto* o128 = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(o128 + 0, _mm_unpacklo_epi16(htLo, ocLo));
  _mm_storeu_si128(o128 + 1, _mm_unpackhi_epi16(htLo, ocLo));
  _mm_storeu_si128(o128 + 2, _mm_unpacklo_epi16(htHi, ocHi));
  _mm_storeu_si128(o128 + 3, _mm_unpackhi_epi16(htHi, ocHi));
}

// The values' texts, 16 a step.
void Sse2LineTexts(const unsigned char* s, std::size_t m, unsigned n, char* text) {
  for (std::size_t j = 0; j < m; j += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j - n));
    Sse2ValueTexts16(_mm_xor_si128(a, b), text + 4 * j);
  }
}

#endif

}  // namespace

namespace ways {

// The values of a line's m bytes at s, each XOR the byte n places back, as
// texts: by SSE2 where the build has it (16 values a step; the bytes read past
// the line's end give texts that are never written out), from the table
// elsewhere.
void LineValueTexts(const unsigned char* s, std::size_t m, unsigned n, char* text) {
#if defined(PAGEX_HAVE_SSE2)
  Sse2LineTexts(s, m, n, text);
#else
  unsigned char values[256];
  for (std::size_t j = 0; j < m; j += sizeof values) {
    const std::size_t k = std::min(sizeof values, m - j);
    for (std::size_t i = 0; i < k; ++i) values[i] = s[j + i] ^ s[j + i - n];
    TableValueTexts(values, k, text + 4 * j);
  }
#endif
}

void ValueTextsByTable(const unsigned char* values, std::size_t n, char* out) { TableValueTexts(values, n, out); }

}  // namespace ways

CheckStep CheckStepOf(std::string_view bytes) {
  // Composed from the last byte backwards: once the product of the later bytes
  // is 0 modulo 2^16, no earlier byte changes the result any more. Four bytes
  // make one step, so that the chain of products waits on one multiply per
  // four bytes (the steps' own factors do not depend on it); modulo 2^16 the
  // 32-bit arithmetic gives the same.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::uint32_t m = 1, c = 0;
  std::size_t i = bytes.size();
  for (; i >= 4 && (m & 0xFFFF) != 0; i -= 4) {
    const std::uint32_t b3 = b[i - 1], b2 = b[i - 2], b1 = b[i - 3], b0 = b[i - 4];
    const std::uint32_t p1 = b3, p2 = p1 * b2, p3 = p2 * b1, p4 = p3 * b0;
    c += m * (kCheckAddend * (1 + p1 + p2 + p3));
    m *= p4;
  }
  for (; i-- > 0 && (m & 0xFFFF) != 0;) {
    c += m * kCheckAddend;
    m *= b[i];
  }
  return {static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(c)};
}

CipherVolume::CipherVolume(TextWriter& out, std::string_view password)
    : out_(out), keyLength_(static_cast<unsigned>(password.size())) {
  // A longer password would be cut and a shorter one divide by zero: both are
  // the caller's mistake, never a text to write.
  if (password.empty() || password.size() > kMaxKeyBytes)
    throw std::invalid_argument("CipherVolume: the password must hold 1 to 256 bytes");
  // Room for a volume's whole stream behind the password, and 16 bytes more
  // that a step of 16 values may read past the stream's end.
  plainRoom_ = kMaxKeyBytes + kVolumeLimit + 16;
  plain_.reset(new unsigned char[plainRoom_]);
  std::memcpy(plain_.get(), password.data(), keyLength_);
  plainSize_ = keyLength_;
  out_.WriteLine(kCipherPasswordLine);
  out_.WriteLine(kArrayOpenLine);
  row_[0] = row_[1] = '\t';
}

void CipherVolume::WriteLine(std::string_view line) {
  const unsigned n = keyLength_;
  const std::size_t m = line.size() + 1;  // the line's plain stream: its bytes and a CR
  if (plainSize_ + m + 16 > plainRoom_) {
    // Only the last n bytes matter to what follows.
    if (n + m + 16 > plainRoom_) {
      std::unique_ptr<unsigned char[]> more(new unsigned char[n + m + 16]);
      std::memcpy(more.get(), plain_.get() + plainSize_ - n, n);
      plain_ = std::move(more);
      plainRoom_ = n + m + 16;
    } else {
      std::memmove(plain_.get(), plain_.get() + plainSize_ - n, n);
    }
    plainSize_ = n;
  }
  unsigned char* s = plain_.get() + plainSize_;
  std::memcpy(s, line.data(), line.size());
  s[line.size()] = '\r';
  std::memset(s + m, 0, 16);  // read by the last step of 16, never written out
  plainSize_ += m;

  check_ = CheckStepOf(std::string_view(reinterpret_cast<const char*>(s), m)).Apply(check_);

  // The values, each plain byte XOR the byte n places back, as texts.
  const std::size_t steps = (m + 15) / 16;
  if (textRoom_ < 64 * steps) {
    textRoom_ = 64 * steps;
    text_.reset(new char[textRoom_]);
  }
  char* text = text_.get();
  ways::LineValueTexts(s, m, n, text);

  // Into rows of 20: the row in hand first, then whole rows straight into the
  // writer, the rest kept for the next line or the volume's end.
  std::size_t left = m;
  if (column_ > 0) {
    const std::size_t take = std::min<std::size_t>(kRowValues - column_, left);
    std::memcpy(row_.data() + 2 + 4 * column_, text, 4 * take);
    column_ += static_cast<unsigned>(take);
    text += 4 * take;
    left -= take;
    if (column_ < kRowValues) {
      count_ += m;
      return;
    }
    row_[kRowLine - 2] = '\r';
    row_[kRowLine - 1] = '\n';
    out_.Write(std::string_view(row_.data(), kRowLine));
    column_ = 0;
  }
  for (; left >= kRowValues; left -= kRowValues, text += 4 * kRowValues) {
    char* o = out_.Reserve(kRowLine);
    o[0] = o[1] = '\t';
    std::memcpy(o + 2, text, 4 * kRowValues);
    o[kRowLine - 2] = '\r';
    o[kRowLine - 1] = '\n';
    out_.Commit(o + kRowLine);
  }
  std::memcpy(row_.data() + 2, text, 4 * left);
  column_ = static_cast<unsigned>(left);
  count_ += m;
}

void CipherVolume::Finish() {
  if (column_ == 0) {
    out_.WriteLine(kClosingZeroLine);
  } else {
    // The last value goes without its comma.
    out_.WriteLine(std::string_view(row_.data(), 2 + 4 * column_ - 1));
    column_ = 0;
  }
  out_.WriteLine(kArrayCloseLine);
  out_.WriteLine(TextSizeLine(count_));
  out_.WriteLine(Format("%.*s%04X;", static_cast<int>(kCipherCheckPrefix.size()), kCipherCheckPrefix.data(),
                        static_cast<unsigned>(check_)));
}

}  // namespace pagex
