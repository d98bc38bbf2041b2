/*
 * Puts messages into words. Each table text, UTF-8 in the source, is converted character by
 * character to CP932, and its {n} placeholders are filled in. A Message keeps only the address of
 * each MessageText, with its arguments, so the MessageText must outlive the Message. The
 * conversion is done anew at each In call, part after part in the order Then added them.
 */
#include "text/message.h"

#include "text/cp932.h"
#include "text/reading.h"
#include "text/utf.h"

namespace pagex {

Message::Message(const MessageText& text, std::initializer_list<std::string> args) { Then(text, args); }

Message& Message::Then(const MessageText& text, std::initializer_list<std::string> args) {
  parts_.push_back({&text, args});
  return *this;
}

std::string Message::In(Language language) const {
  std::string out;
  for (const Part& p : parts_) out += Words(*p.text, language, p.args);
  return out;
}

std::string SourceTextToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c;
    const int n = DecodeUtf8(p + i, utf8.size() - i, c);
    // A sequence DecodeUtf8 rejects becomes '?' and exactly one byte is skipped, so decoding
    // resumes at the next byte.
    if (n <= 0) {
      out += '?';
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(n);
    const std::uint16_t form = Cp932Form(c);
    // A double-byte form is written lead byte first: 0x8160 gives 0x81, then 0x60.
    if (form == kNoCp932Form) out += '?';
    else if (form < 0x100) out += static_cast<char>(form);
    else {
      out += static_cast<char>(form >> 8);
      out += static_cast<char>(form & 0xFF);
    }
  }
  return out;
}

std::string Words(const MessageText& text, Language language, const std::vector<std::string>& args) {
  const std::string words = SourceTextToCp932(language == Language::kJapanese ? text.ja : text.en);
  std::string out;
  out.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    // '{' (0x7B) can be a trail byte: a double-byte character is copied whole.
    if (CharLength(words, i) == 2) {
      out += c;
      out += words[++i];
      continue;
    }
    // "{{" emits one '{' and skips the second, so "{{0}" yields the literal "{0}" rather than an
    // argument.
    if (c == '{' && i + 1 < words.size() && words[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // A placeholder holds exactly one digit: "{3}" inserts args[3], an index with no argument
    // inserts nothing, and "{12}" is copied as it stands.
    if (c == '{' && i + 2 < words.size() && words[i + 1] >= '0' && words[i + 1] <= '9' && words[i + 2] == '}') {
      const std::size_t k = static_cast<std::size_t>(words[i + 1] - '0');
      if (k < args.size()) out += args[k];
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

std::string Count(unsigned long long n, const MessageText& word, Language language) {
  const std::string number = std::to_string(n);
  // The Japanese word is used whole, converted to CP932, after the number and a space.
  if (language == Language::kJapanese) return number + " " + SourceTextToCp932(word.ja);
  // The English word is "one|more": "volume|volumes".
  const std::string_view w = word.en;
  const std::size_t bar = w.find('|');
  // With no bar, the word serves every count. Otherwise 1 takes the part before the bar and every
  // other count, 0 included, takes the part after it, so 0 gives "0 volumes".
  const std::string_view form = bar == std::string_view::npos ? w : n == 1 ? w.substr(0, bar) : w.substr(bar + 1);
  return number + " " + std::string(form);
}

}  // namespace pagex
