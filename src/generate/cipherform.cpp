#include "generate/cipherform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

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
    : out_(out), keyLength_(static_cast<unsigned>(password.size())) {
  // A longer password would be cut and a shorter one divide by zero: both are
  // the caller's mistake, never a text to write.
  if (password.empty() || password.size() > kMaxKeyBytes)
    throw std::invalid_argument("CipherVolume: the password must hold 1 to 256 bytes");
  std::memcpy(key_.data(), password.data(), keyLength_);
  out_.WriteLine(kCipherPasswordLine);
  out_.WriteLine(kArrayOpenLine);
  row_[0] = row_[1] = '\t';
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
    if (column_ == 0 && m - j >= kRowValues) {  // a whole row straight into the writer
      char* o = out_.Reserve(kRowLine);
      o[0] = o[1] = '\t';
      for (unsigned k = 0; k < kRowValues; ++k) std::memcpy(o + 2 + 4 * k, &kValueWord[v[j + k]], 4);
      o[kRowLine - 2] = '\r';
      o[kRowLine - 1] = '\n';
      out_.Commit(o + kRowLine);
      j += kRowValues;
      continue;
    }
    const std::size_t take = std::min<std::size_t>(kRowValues - column_, m - j);
    char* o = row_.data() + 2 + 4 * column_;
    for (std::size_t e = j + take; j < e; ++j, o += 4) std::memcpy(o, &kValueWord[v[j]], 4);
    column_ += static_cast<unsigned>(take);
    if (column_ == kRowValues) {
      row_[kRowLine - 2] = '\r';
      row_[kRowLine - 1] = '\n';
      out_.Write(std::string_view(row_.data(), kRowLine));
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
