// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/letter_rules.h"

#include <string_view>

#include "mbrolavoice/voice_text.h"

namespace zorave::mbrolavoice {

namespace {

// Turns a list of word lines into phonemes by spelling rules read from a file. load parses the
// lines with parse_rule, and add stores each rule under the first byte of its fragment.
// convert_words then takes each word through the exceptions, finds its stressed letter with
// stress_position and lets apply_rules walk it with matching_rule. Rules are tried in file order
// and the first match wins, so their order matters. Words must be in capitals, because the rule
// list is picked by the letter as it stands.
bool in(std::string_view set, char c) {
  return set.find(c) != std::string_view::npos;
}

// Classes of the rules; each also holds the small forms of its letters.
constexpr std::string_view kVowels =
    "AEIOU\xC0\xC1\xC2\xC3\xC9\xCA\xCC\xCD\xD3\xD4\xD5\xD9\xDA\xDC";
bool rule_vowel(char c) {
  return in(kVowels, upper_letter(c));
}
bool rule_consonant(char c) {
  return is_voice_consonant(c);
}
bool front_vowel(char c) {
  return in("EI\xC9\xCD", upper_letter(c));
}
bool back_vowel(char c) {
  return in("AO\xC1\xC2\xD3\xD4", upper_letter(c));
}
// Changes only a to z. Accented letters keep their case and must equal the rule's byte exactly.
char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Takes characters up to `delimiter` (or the end), keeping `capacity`.
std::string take_part(const std::string& line, size_t& i, std::string_view delimiters,
                      size_t capacity) {
  std::string part;
  while (i < line.size() && !in(delimiters, line[i])) {
    // Characters beyond the capacity are dropped but still passed over, so the next part starts at
    // the right delimiter.
    if (part.size() < capacity) part += line[i];
    ++i;
  }
  return part;
}

bool right_matches(const std::string& context, const std::string& word, size_t pos) {
  // The symbols '*', '[' and '%' test without moving pos, so the next symbol sees the same letter.
  // '[' also accepts the end of the word, and '\' skips an S if there is one.
  for (char symbol : context) {
    const bool has = pos < word.size();
    const char c = has ? word[pos] : '\0';
    switch (symbol) {
      case '#':
        if (!has || !rule_vowel(c)) return false;
        ++pos;
        break;
      case '%':
        if (has) return false;
        break;
      case '&':
        if (!has || !in("LMNRZ", upper_letter(c))) return false;
        ++pos;
        break;
      case '*':
        if (!has || !rule_consonant(c) || in("LR", upper_letter(c))) return false;
        break;
      case '+':
        if (!has || !front_vowel(c)) return false;
        ++pos;
        break;
      case '[':
        if (has && (!rule_consonant(c) || upper_letter(c) == 'H')) return false;
        break;
      case '\\':
        if (has && upper_letter(c) == 'S') ++pos;
        break;
      default:
        if (!has || ascii_upper(c) != symbol) return false;
        ++pos;
    }
  }
  return true;
}

// `pos` is the number of characters before the context (0: the beginning).
bool left_matches(const std::string& context, const std::string& word, size_t pos) {
  // The context is read backwards, from the symbol next to the fragment outwards. '_' accepts a
  // vowel or the beginning of the word.
  for (size_t k = context.size(); k-- > 0;) {
    const char symbol = context[k];
    const bool has = pos > 0;
    const char c = has ? word[pos - 1] : '\0';
    switch (symbol) {
      case '#':
        if (!has || !rule_vowel(c)) return false;
        --pos;
        break;
      case '%':
        if (has) return false;
        break;
      case ']':
        if (!has || !back_vowel(c)) return false;
        --pos;
        break;
      case '_':
        if (has && !rule_vowel(c)) return false;
        if (has) --pos;
        break;
      case '|':
        if (!has || !in("NRS", upper_letter(c))) return false;
        --pos;
        break;
      default:
        if (!has || ascii_upper(c) != symbol) return false;
        --pos;
    }
  }
  return true;
}

// What the backward scan in stress_position has seen so far, counted from the end of the word.
enum class StressState {
  kStart,
  kAfterFinalVowel,
  kSeekVowel,
  kAfterIOrU,
  kAfterVowelWithU,
  kAfterUInIOrU,
  kAfterFinalU,
  kAfterFinalI,
  kAfterUBeforeFinalI,
  kAfterFinalConsonant,
  kAfterFinalM,
};

bool accented_vowel(char c) {
  return in("\xE0\xE1\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA", c);
}
bool plain_vowel(char c) {
  return in("aeiouwy\xFC", c);
}

constexpr std::string_view kPauseCharacters = " !(),.:;?";
const std::array<std::string_view, 6> kUnstressedWords = {"POR", "DAS",    "DOS",
                                                          "COM", "N\xC3O", "SIM"};

}  // namespace

// Splits left(fragment)right=output and drops what follows a '|'. If a delimiter is missing, the
// later parts stay empty.
LetterRule parse_rule(const std::string& line) {
  LetterRule rule;
  size_t i = 0;
  rule.left = take_part(line, i, "(", LetterRules::kPartCapacity);
  if (i < line.size()) {
    ++i;
    rule.fragment = take_part(line, i, ")", LetterRules::kPartCapacity);
    if (i < line.size()) {
      ++i;
      rule.right = take_part(line, i, "=", LetterRules::kPartCapacity);
      if (i < line.size()) {
        ++i;
        rule.output = take_part(line, i, "|", LetterRules::kOutputCapacity);
      }
    }
  }
  return rule;
}

int stress_position(const std::string& original) {
  const std::string w = lower_text(original);
  const int n = static_cast<int>(w.size());
  bool any_plain = false;
  for (int i = n - 1; i >= 0; --i) {
    if (accented_vowel(w[i])) return i + 1;
    any_plain = any_plain || plain_vowel(w[i]);
  }
  if (!any_plain) return 0;
  using S = StressState;
  S state = S::kStart;
  int result = 0;
  for (int i = n - 1; i >= 0; --i) {
    const char c = w[i];
    const int index = i + 1;
    const bool aeo = in("aeo", c);
    switch (state) {
      case S::kStart:
        if (aeo)
          result = index, state = S::kAfterFinalVowel;
        else if (c == 'i')
          result = index, state = S::kAfterFinalI;
        else if (c == 'u')
          result = index, state = S::kAfterFinalU;
        else if (c == 'm' || (c == 'n' && i == n - 2 && w[n - 1] == 's'))
          // A final -ns is the plural of a final -m and keeps its stress
          // (homem, homens; imagem, imagens; jardim, jardins).
          state = S::kAfterFinalM;
        else if (c != 's')
          state = S::kAfterFinalConsonant;
        break;
      case S::kAfterFinalVowel:
        if (c == 'u')
          state = S::kAfterVowelWithU;
        else if (c == 'i' && i > 0 && in("aeo", w[i - 1]))
          // The i of a diphthong before the final vowel is its glide: the
          // stress is on the vowel before it (praia, ideia, meio, apoio).
          return index - 1;
        else if (plain_vowel(c))
          return index;
        else
          state = S::kSeekVowel;
        break;
      case S::kSeekVowel:
        if (aeo) return index;
        if (c == 'i' || c == 'u') result = index, state = S::kAfterIOrU;
        break;
      case S::kAfterIOrU:
        if (aeo) return index;
        if (c != 'u') return result;
        state = S::kAfterUInIOrU;
        break;
      case S::kAfterVowelWithU:
        if (c == 'g' || c == 'q') {
          result = index + 2;
          state = S::kSeekVowel;
        } else {
          return index + 1;
        }
        break;
      case S::kAfterUInIOrU:
        return c == 'g' || c == 'q' ? index + 2 : index + 1;
      case S::kAfterFinalU:
        return in("aeio", c) ? index : result;
      case S::kAfterFinalI:
        if (aeo)
          result = index;
        else if (c == 'u')
          state = S::kAfterUBeforeFinalI;
        else
          return result;
        break;
      case S::kAfterUBeforeFinalI:
        return c == 'g' || c == 'q' ? index + 2 : index + 1;
      case S::kAfterFinalConsonant:
        if (plain_vowel(c)) return index;
        break;
      case S::kAfterFinalM:
        if (in("iou", c)) return index;
        if (c == 'a' || c == 'e')
          result = index, state = S::kAfterFinalVowel;
        else
          state = S::kStart;
        break;
    }
  }
  return result;
}

bool LetterRules::load(platform::FileSystem& files, const std::string& path) {
  release();
  const std::unique_ptr<platform::InputFile> file = files.open_read(path);
  if (file == nullptr) return false;
  std::string line;
  while (file->read_line(line)) {
    if (line.empty() || line.front() == ';') continue;
    add(parse_rule(line));
  }
  // A read error leaves the rules incomplete: they are not used.
  return !file->failed();
}

void LetterRules::release() {
  for (auto& list : lists_) list.clear();
}

void LetterRules::add(const LetterRule& rule) {
  // apply_rules moves on by the length of the fragment, so an empty one must not be stored.
  if (rule.fragment.empty()) return;
  const unsigned first = byte_of(rule.fragment.front());
  if (first < 32) return;
  lists_[first].push_back(rule);
}

const LetterRule* LetterRules::matching_rule(const std::string& word, size_t p) const {
  for (const LetterRule& rule : lists_[byte_of(word[p])]) {
    const std::string& f = rule.fragment;
    if (p + f.size() > word.size()) continue;
    bool same = true;
    for (size_t k = 0; k < f.size() && same; ++k) same = ascii_upper(word[p + k]) == f[k];
    if (!same) continue;
    if (!left_matches(rule.left, word, p)) continue;
    if (!right_matches(rule.right, word, p + f.size())) continue;
    return &rule;
  }
  return nullptr;
}

void LetterRules::apply_rules(const std::string& word, int stress, PhonemeList& out) const {
  size_t s = stress < 1 ? 9999 : static_cast<size_t>(stress);
  std::string phoneme;
  size_t p = 1;
  while (p <= word.size()) {
    const LetterRule* rule = byte_of(word[p - 1]) < 32 ? nullptr : matching_rule(word, p - 1);
    if (rule == nullptr) {
      ++p;
      continue;
    }
    for (char c : rule->output) {
      // The test is >= because a fragment of several letters can step over the stressed position;
      // the mark then goes to the next output.
      if (p >= s) {
        phoneme += '>';
        s = 255;
      }
      if (c == '&') {
        out.push_back(phoneme);
        phoneme.clear();
      } else {
        phoneme += c;
      }
    }
    // A rule with empty output makes its letters silent and adds no entry.
    if (!rule->output.empty()) {
      out.push_back(phoneme);
      phoneme.clear();
    }
    p += rule->fragment.size();
  }
  // The phoneme is empty here, so this entry closes the word. The linking in convert_words counts
  // on it.
  out.push_back(phoneme);
}

PhonemeList LetterRules::convert_words(const std::vector<std::string>& word_list,
                                       const ExceptionTable& exceptions) const {
  PhonemeList out;
  for (const std::string& line : word_list) {
    out.push_back(";" + line);
    std::string word = line.size() > 4 ? upper_text(line.substr(4)) : std::string();
    if (word.empty()) {
      out.push_back("__");
      out.push_back("");
    } else if (in(kPauseCharacters, word.front())) {
      if (word.front() != ' ') out.push_back(std::string("_") + word.front());
    } else {
      word = exceptions.find(word);
      // Words of one or two letters and the listed ones get stress 0, which apply_rules takes as
      // no mark.
      bool unstressed = word.size() < 3;
      for (std::string_view short_word : kUnstressedWords) unstressed |= word == short_word;
      apply_rules(word, unstressed ? 0 : stress_position(word), out);
    }
  }
  out.push_back("__");
  // Linking: a final r2 or s2 before a word that begins with a vowel.
  for (size_t m = 3; m + 1 < out.size(); ++m) {
    if (out[m].empty() || out[m].front() != ';') continue;
    std::string_view next = out[m + 1];
    if (next.starts_with("\xA8")) next.remove_prefix(1);
    if (next.empty() || !in("aeiouwy", next.front())) continue;
    // The closing empty entry puts the last phoneme of the word two places before the ';' line.
    // After a punctuation mark that place holds another ';' line, so no linking takes place.
    std::string& previous = out[m - 2];
    if (previous == "r2")
      previous.assign(1, 'r');
    else if (previous == "s2")
      previous.assign(1, 'z');
  }
  return out;
}

}  // namespace zorave::mbrolavoice
