#include "synth/rules.h"

#include <memory>
#include <utility>

namespace zorave::synth {
namespace {

std::string cut_to(std::string_view text, size_t capacity) {
  return std::string(text.substr(0, capacity));
}

// Splits `rest` at the first `delimiter`: the part before it, and the rest
// after it (none when the delimiter is missing).
std::string_view take_until(std::string_view& rest, char delimiter, bool& found) {
  const size_t at = rest.find(delimiter);
  found = at != std::string_view::npos;
  const std::string_view part = rest.substr(0, at);
  rest = found ? rest.substr(at + 1) : std::string_view();
  return part;
}

}  // namespace

TranslationRule cut_rule_line(std::string_view line) {
  TranslationRule rule;
  std::string_view rest = line;
  bool found = false;
  rule.left = cut_to(take_until(rest, '(', found), kContextCapacity);
  if (!found) return rule;
  rule.match = cut_to(take_until(rest, ')', found), kMatchCapacity);
  if (!found) return rule;
  rule.right = cut_to(take_until(rest, '=', found), kContextCapacity);
  if (!found) return rule;
  rule.output = cut_to(take_until(rest, '|', found), kOutputCapacity);
  return rule;
}

bool RuleLists::load(platform::FileSystem& files, const std::string& path) {
  release();
  const std::unique_ptr<platform::InputFile> file = files.open_read(path);
  if (file == nullptr) return false;
  std::string line;
  size_t count = 0;
  while (count < kCapacity && file->read_line(line)) {
    if (add(cut_rule_line(line))) ++count;
  }
  return true;
}

void RuleLists::release() {
  for (List& list : lists_) List().swap(list);
}

bool RuleLists::add(TranslationRule rule) {
  if (rule.match.empty()) return false;
  const auto code = static_cast<unsigned char>(rule.match.front());
  if (!has_list(code)) return false;
  lists_[code - kFirstCode].push_back(std::move(rule));
  return true;
}

size_t RuleLists::rule_count() const {
  size_t count = 0;
  for (const List& list : lists_) count += list.size();
  return count;
}

}  // namespace zorave::synth
