// Messages for the user in two languages: the window speaks Japanese, the
// command-line tool the user's language. A message's text is written once, in
// the table of messages.h, as UTF-8 source with {0}..{9} standing for its
// arguments; it becomes CP932 text, the system's own, when it is put into
// words.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pagex {

enum class Language { kJapanese, kEnglish };

// One message of the table: its text in each language.
struct MessageText {
  std::string_view ja;
  std::string_view en;
};

// A message with its arguments (CP932 text, inserted as they are), or several
// such, one after another.
class Message {
 public:
  Message() = default;
  Message(const MessageText& text, std::initializer_list<std::string> args = {});

  // Appends another message.
  Message& Then(const MessageText& text, std::initializer_list<std::string> args = {});
  // The words in `language`, as CP932 text.
  std::string In(Language language) const;
  bool empty() const { return parts_.empty(); }

 private:
  struct Part {
    const MessageText* text;
    std::vector<std::string> args;
  };
  std::vector<Part> parts_;
};

// A text of the table in `language` as CP932, with `args` put in for {0},
// {1}, ...: "{{" stands for "{".
std::string Words(const MessageText& text, Language language, const std::vector<std::string>& args = {});

// UTF-8 source text as CP932. Every character of the table has a CP932 form;
// one without (a fault the tests find) becomes "?".
std::string SourceTextToCp932(std::string_view utf8);

// "1 volume", "3 volumes": a count with the English word for one or more, or
// the Japanese counter after it ("3 巻").
std::string Count(unsigned long long n, const MessageText& word, Language language);

}  // namespace pagex
