#include "cli/args.h"

#include "text/messages.h"

namespace pagex {

std::string Parsed::Get(const std::string& name) const {
  auto it = options.find(name);
  return it == options.end() ? std::string() : it->second.text;
}

std::string Parsed::GetPath(const std::string& name) const {
  auto it = options.find(name);
  return it == options.end() ? std::string() : PathOf(it->second, name);
}

std::string PathOf(const Argument& a, const std::string& what) {
  if (a.changed.empty()) return a.text;
  throw UsageError(Message(msg::kNotSamePath, {what, a.text, a.changed}), false);
}

namespace {

// Refuses an argument that Shift-JIS cannot hold, named as `what`.
const Argument& Held(const Argument& a, const std::string& what) {
  if (!a.noForm.empty()) throw UsageError(Message(msg::kNoShiftJisForm, {what, a.text, a.noForm}), false);
  return a;
}

}  // namespace

Parsed Parse(const std::vector<Argument>& args, std::span<const OptionSpec> known,
             std::initializer_list<const char*> operandNames, std::initializer_list<const char*> required) {
  Parsed p;
  p.command = args[0].text;
  const std::string& command = p.command;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i].text;
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      const std::size_t k = p.operands.size();
      p.operands.push_back(Held(args[i], k < operandNames.size() ? operandNames.begin()[k] : a));
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& k : known)
      if (name == k.name) option = &k;
    if (!option) throw UsageError(Message(msg::kUnknownOption, {command, name}));
    if (p.Has(name)) throw UsageError(Message(msg::kGivenTwice, {command, name}));
    Argument value;
    if (!option->value) {
      if (eq != std::string::npos) throw UsageError(Message(msg::kTakesNoValue, {command, name}));
    } else if (eq != std::string::npos) {
      value = Held({a.substr(eq + 1), args[i].changed, args[i].noForm}, name);
    } else if (i + 1 < args.size()) {
      const std::string& next = args[i + 1].text;
      if (next.compare(0, 2, "--") == 0) throw UsageError(Message(msg::kValueIsOption, {command, name, next}));
      value = Held(args[++i], name);
    } else {
      throw UsageError(Message(msg::kNeedsValue, {command, name}));
    }
    p.options[name] = std::move(value);
  }
  if (p.operands.size() < operandNames.size())
    throw UsageError(Message(msg::kMissing, {command, operandNames.begin()[p.operands.size()]}));
  if (p.operands.size() > operandNames.size())
    throw UsageError(Message(msg::kUnexpected, {command, p.operands[operandNames.size()].text}));
  for (const char* r : required)
    if (!p.Has(r)) throw UsageError(Message(msg::kMissing, {command, r}));
  return p;
}

}  // namespace pagex
