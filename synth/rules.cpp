// SPDX-License-Identifier: GPL-3.0-or-later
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

// The character a rule needs right after its first match character; '\0'
// when that takes more than one comparison to tell.
char required_next_letter(const TranslationRule& rule) {
  if (rule.match.size() > 1) return rule.match[1];
  if (rule.right.empty() || is_right_context_class(rule.right.front())) return '\0';
  return rule.right.front();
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
  // A read error leaves the rules incomplete: they are not used.
  return !file->failed();
}

void RuleLists::release() {
  for (List& list : lists_) List().swap(list);
  next_index_.fill(NextIndex());
}

bool RuleLists::add(TranslationRule rule) {
  if (rule.match.empty()) return false;
  const auto code = static_cast<unsigned char>(rule.match.front());
  if (!has_list(code)) return false;
  List& list = lists_[code - kFirstCode];
  next_index_[code - kFirstCode].add(list.size(), required_next_letter(rule));
  list.push_back(std::move(rule));
  return true;
}

void RuleLists::NextIndex::add(size_t position, char required) {
  if (required == '\0') {
    general_.push_back(position);
    return;
  }
  unsigned char& slot = slot_of_[static_cast<unsigned char>(required)];
  if (slot == 0) {
    slot = static_cast<unsigned char>(specific_.size());
    specific_.emplace_back();
  }
  specific_[slot].push_back(position);
}

size_t RuleLists::rule_count() const {
  size_t count = 0;
  for (const List& list : lists_) count += list.size();
  return count;
}

}  // namespace zorave::synth
