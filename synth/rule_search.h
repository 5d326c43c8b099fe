// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the rule that applies at one position of a word: the first rule of
// the letter's list whose match, left context and right context all hold.
#pragma once

#include <string_view>

#include "synth/rules.h"

namespace zorave::synth {

// `word` holds positions 1 to n; `p` is 1-based. Null when no rule applies.
const TranslationRule* rule_search(const RuleLists::List& rules, std::string_view word, int p);
// The same over the list of the letter at p (upper-cased), skipping the
// rules that need another next letter (RuleLists::NextIndex).
const TranslationRule* find_rule(const RuleLists& rules, std::string_view word, int p);

bool match_holds(std::string_view match, std::string_view word, int p);
bool left_context_holds(std::string_view context, std::string_view word, int p);
bool right_context_holds(std::string_view context, std::string_view word, int p, int match_length);

}  // namespace zorave::synth
