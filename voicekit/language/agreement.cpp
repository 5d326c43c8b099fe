// SPDX-License-Identifier: GPL-3.0-or-later
// Agreement of the Brazilian Portuguese rules with a second opinion: a
// deterministic sample of the word list is translated by the system's own
// translator over regras.rgr and portug.exc, and by espeak-ng (voice pt-br);
// both are mapped to one phonemic set, aligned by edit distance, and the
// share of agreeing phonemes, the share of words whose stressed vowel
// agrees and the worst disagreements are reported. With --text the words of
// a running text (plain, or gzip-compressed when its name ends in ".gz") are
// measured too, each counted as often as it occurs (token-weighted) and
// once (type-weighted), the stress over words of two or more syllables.
//
// Usage: agreement [language directory] [word list] [sample size]
//                  [--text running text] [--whole-list] [--check] [--all]
// With --whole-list every word of the list is translated and the
// polysyllables that come out with no stressed vowel are listed. With
// --check the exit status is 3 when a figure is below its target or, with
// --whole-list, when a word of the list written in lower case has no
// stressed vowel; with --all every word that disagrees is listed, not only
// the worst (and every word without a stressed vowel).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/paths.h"
#include "platform/posix/posix_files.h"
#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/translator.h"
#include "text/characters.h"
#include "voicekit/running_text.h"

extern char** environ;

namespace zorave::voicekit {
namespace {

constexpr double kPhonemeTarget = 0.90;
constexpr double kStressTarget = 0.95;
constexpr size_t kBatchSize = 400;
constexpr size_t kWorstShown = 20;
// Targets over the Portuguese words of running text (those the word list
// knows), token-weighted, the stress over words of two or more syllables.
constexpr double kTextPhonemeTarget = 0.996;
constexpr double kTextStressTarget = 0.996;
// Words that espeak-ng pt-br itself reads wrongly, left out of the running
// text's figures and listed apart: muito as mw'iNtU (it is mu~j~tu, the
// stress on the u), and the conjunction porque stressed on its first
// syllable (por-que^ in Brazil).
const std::set<std::string> kReferenceSlips = {"muito", "muitos", "muita", "muitas", "porque"};
// Floors over every word of the text, commands, program names and English
// terms included, which the rules read as Portuguese unless an exception
// says otherwise: what is reached, held against falling back.
constexpr double kWholeTextPhonemeFloor = 0.965;
constexpr double kWholeTextStressFloor = 0.935;
constexpr size_t kWorstShownText = 30;

// One phoneme of the common set, and whether it carries the word's stress.
struct Phoneme {
  std::string name;
  bool stressed = false;
  bool operator==(const Phoneme& other) const { return name == other.name; }
};
using Phonemes = std::vector<Phoneme>;

bool is_vowel_name(std::string_view name) {
  return !name.empty() && std::string_view("aeEioOu").find(name[0]) != std::string_view::npos;
}

std::string joined(const Phonemes& phonemes) {
  std::string text;
  for (const Phoneme& p : phonemes) {
    if (!text.empty()) text += ' ';
    if (p.stressed) text += '\'';
    text += p.name;
  }
  return text;
}

bool is_consonant_name(std::string_view name) {
  return !name.empty() && !is_vowel_name(name) && name != "j" && name != "w";
}

// An unstressed i or u at `i` right after the stressed vowel, with no
// vowel after it: a final hiatus (va-zi-o, cri-e) or its falling diphthong,
// free variants at the end of a word.
bool ends_after_stressed_vowel(const Phonemes& phonemes, size_t i, const Phonemes& out) {
  if (out.empty() || !out.back().stressed) return false;
  return std::none_of(phonemes.begin() + static_cast<long>(i) + 1, phonemes.end(),
                      [](const Phoneme& p) { return is_vowel_name(p.name); });
}

// Rules common to both sides: a nasal vowel before a nasal consonant is
// the oral vowel (the nasality is predictable there); the glide after a
// nasal e is not told apart from the plain nasal e; d before Z is the
// affricate dZ; an unstressed i or u between a consonant and a vowel
// counts as its glide, since hiatus and rising diphthong are free variants
// there (histo-ri-a, histo-ria), and so does one that ends the word after
// the stressed vowel (va-zi-o, va-ziu); l before the glide j is lh, since
// espeak-ng writes the palatal l as l and j and cannot tell them apart.
void normalise_common(Phonemes& phonemes) {
  Phonemes out;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    Phoneme p = phonemes[i];
    const bool nasal_vowel = p.name.size() == 2 && p.name[1] == '~';
    const std::string next = i + 1 < phonemes.size() ? phonemes[i + 1].name : "";
    if (nasal_vowel && (next == "m" || next == "n" || next == "nh")) p.name.resize(1);
    if (p.name == "j" && !out.empty() && out.back().name == "e~") continue;
    if (p.name == "Z" && !out.empty() && out.back().name == "d") {  // adjetivo: d + j is dZ
      out.back().name = "dZ";
      continue;
    }
    const bool after_consonant = !out.empty() && is_consonant_name(out.back().name);
    const bool close_vowel = (p.name == "i" || p.name == "u") && !p.stressed;
    const bool glide_place =
        (after_consonant && is_vowel_name(next)) || ends_after_stressed_vowel(phonemes, i, out);
    if (close_vowel && glide_place) p.name = std::string(p.name == "i" ? "j" : "w");
    if (p.name == "j" && !out.empty() && out.back().name == "l") {  // familia: espeak-ng's lj
      out.back().name = "lh";
      continue;
    }
    out.push_back(std::move(p));
  }
  phonemes = std::move(out);
}

// The phoneme letters of the rules file, read from a phoneme string.
class OurReading {
 public:
  static Phonemes read(std::string_view s) {
    Phonemes out;
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '[' || c == ']' || c == '/' || c == ' ') continue;
      if (c == '_') {
        out.push_back({std::string("?") + (i + 1 < s.size() ? s[++i] : '?'), false});
        continue;
      }
      i += read_one(s, i, out) - 1;
    }
    normalise_common(out);
    return out;
  }

 private:
  // Reads the phoneme at i; the number of characters it took.
  static size_t read_one(std::string_view s, size_t i, Phonemes& out) {
    const std::string_view rest = s.substr(i);
    for (const auto& [letters, name] : kMultiLetter) {
      if (rest.starts_with(letters)) {
        for (const std::string_view part : name) out.push_back({std::string(part), false});
        return letters.size();
      }
    }
    const char c = s[i];
    const char lower = text::to_lower_ascii(c);
    if (std::string_view("aeiou").find(lower) != std::string_view::npos) {
      const char mark = i + 1 < s.size() ? s[i + 1] : '\0';
      out.push_back({vowel_name(lower, mark), lower != c});
      return mark == '^' || mark == '~' ? 2 : 1;
    }
    out.push_back({single_name(c), false});
    return 1;
  }

  static std::string vowel_name(char vowel, char mark) {
    if (mark == '~') return std::string(1, vowel) + "~";
    if (mark == '^' || vowel == 'a' || vowel == 'i' || vowel == 'u') return std::string(1, vowel);
    return std::string(1, vowel == 'e' ? 'E' : 'O');  // plain e and o are open
  }

  static std::string single_name(char c) {
    switch (c) {
      case 'x':
        return "S";
      case 'j':
        return "Z";
      case 'y':
        return "j";
      case 'c':
      case 'q':
        return "k";
      default:
        return std::string(1, c);
    }
  }

  struct MultiLetter {
    std::string_view letters;
    std::vector<std::string_view> name;
  };
  static inline const std::vector<MultiLetter> kMultiLetter = {
      {"tch", {"tS"}}, {"dj", {"dZ"}}, {"rr", {"R"}}, {"lh", {"lh"}}, {"nh", {"nh"}},
  };
};

// espeak-ng's phoneme mnemonics for pt-br, read into the common set.
class EspeakReading {
 public:
  static Phonemes read(std::string_view s) {
    Phonemes out;
    bool stress_next = false;
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '\'') {
        stress_next = true;
        continue;
      }
      const size_t taken = read_one(s, i, out);
      if (taken == 0) continue;  // a mark without a phoneme of its own
      if (stress_next && !out.empty() && is_vowel_name(out.back().name)) {
        out.back().stressed = true;
        stress_next = false;
      }
      i += taken - 1;
    }
    syllable_final_l_is_glide(out);
    normalise_common(out);
    return out;
  }

 private:
  static bool previous_is_vowel(const Phonemes& out) {
    return !out.empty() && is_vowel_name(out.back().name);
  }

  // The glide of espeak-ng's nasal diphthong "eI" before m or n goes too.
  static void nasalise_previous(Phonemes& out) {
    if (out.size() >= 2 && out.back().name == "j" && out[out.size() - 2].name == "e") {
      out.pop_back();
    }
    if (previous_is_vowel(out) && out.back().name.size() == 1) out.back().name += '~';
  }

  // The mnemonics of the consonants after which espeak-ng's m or n is the
  // nasality of the vowel before it.
  static bool is_consonant_letter(char c) {
    return c != '\0' && std::string_view("pbtdkgfvszSZxlrR*").find(c) != std::string_view::npos;
  }

  // Reads the phoneme at i; the number of characters taken, 0 for a mark.
  static size_t read_one(std::string_view s, size_t i, Phonemes& out) {
    const std::string_view rest = s.substr(i);
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (rest.starts_with("tS") || rest.starts_with("dZ")) {
      out.push_back({std::string(rest.substr(0, 2)), false});
      return 2;
    }
    if (rest.starts_with("n^") || rest.starts_with("l^") || rest.starts_with("lj")) {
      out.push_back({c == 'n' ? "nh" : "lh", false});
      return 2;
    }
    if (rest.starts_with("eIN")) {  // the nasal e, written as a nasal diphthong
      out.push_back({"e~", false});
      return 3;
    }
    switch (c) {
      case '~':
        nasalise_previous(out);
        return 1;
      case 'N':
        nasalise_previous(out);
        return 1;
      case '&':
        out.push_back({next == '~' ? "a~" : "a", false});
        return next == '~' ? 2 : 1;
      case 'I':
      case 'y':
        out.push_back({previous_is_vowel(out) ? "j" : "i", false});
        return 1;
      case 'U':
        return read_u(s, i, out);
      case 'x':
        out.push_back({"R", false});
        return 1;
      case '*':
      case 'R':
        out.push_back({"r", false});
        return 1;
      default:
        break;
    }
    if (std::string_view("aeEioOu").find(c) != std::string_view::npos) {
      out.push_back({std::string(1, c) + (next == '~' ? "~" : ""), false});
      return next == '~' ? 2 : 1;
    }
    const bool after_e_glide =
        out.size() >= 2 && out.back().name == "j" && out[out.size() - 2].name == "e";
    if ((c == 'm' || c == 'n') && (previous_is_vowel(out) || after_e_glide) &&
        is_consonant_letter(next)) {
      nasalise_previous(out);  // espeak-ng writes the nasal vowel before a stop as vowel + m
      return 1;
    }
    if (std::string_view("pbtdkgfvszSZmnlrjw").find(c) != std::string_view::npos) {
      out.push_back({std::string(1, c), false});
      return 1;
    }
    return 0;  // , ; : - # @ and other marks
  }

  // U is a glide after a vowel, else the vowel u; "U~" nasalises the
  // diphthong it ends.
  static size_t read_u(std::string_view s, size_t i, Phonemes& out) {
    const bool nasal = i + 1 < s.size() && s[i + 1] == '~';
    if (previous_is_vowel(out)) {
      if (nasal) nasalise_previous(out);
      out.push_back({"w", false});
    } else {
      out.push_back({nasal ? "u~" : "u", false});
    }
    return nasal ? 2 : 1;
  }

  // An l that closes a syllable (after a vowel, at the word's end or
  // before a consonant) is the glide w in Brazilian speech; espeak-ng
  // writes it as l in some words and as U in others.
  static void syllable_final_l_is_glide(Phonemes& out) {
    for (size_t i = 1; i < out.size(); ++i) {
      const bool closes = i + 1 == out.size() || is_consonant_name(out[i + 1].name);
      if (out[i].name == "l" && is_vowel_name(out[i - 1].name) && closes) {
        out[i].name = std::string("w");
      }
    }
  }
};

// Edit-distance alignment: pairs of indices, -1 for a gap.
class Alignment {
 public:
  Alignment(const Phonemes& a, const Phonemes& b) {
    const size_t n = a.size();
    const size_t m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
      for (size_t j = 1; j <= m; ++j) {
        const int change = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
        d[i][j] = std::min({change, d[i - 1][j] + 1, d[i][j - 1] + 1});
      }
    }
    distance_ = d[n][m];
    trace_back(a, b, d);
  }

  int distance() const { return distance_; }
  const std::vector<std::pair<int, int>>& pairs() const { return pairs_; }

 private:
  void trace_back(const Phonemes& a, const Phonemes& b, const std::vector<std::vector<int>>& d) {
    size_t i = a.size();
    size_t j = b.size();
    while (i > 0 || j > 0) {
      if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)) {
        pairs_.emplace_back(static_cast<int>(--i), static_cast<int>(--j));
      } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
        pairs_.emplace_back(static_cast<int>(--i), -1);
      } else {
        pairs_.emplace_back(-1, static_cast<int>(--j));
      }
    }
    std::reverse(pairs_.begin(), pairs_.end());
  }

  int distance_ = 0;
  std::vector<std::pair<int, int>> pairs_;
};

// The index of the stressed vowel; a lone vowel is stressed by itself.
std::optional<int> stressed_vowel(const Phonemes& phonemes) {
  std::optional<int> only;
  int vowels = 0;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    if (phonemes[i].stressed) return static_cast<int>(i);
    if (is_vowel_name(phonemes[i].name)) {
      ++vowels;
      only = static_cast<int>(i);
    }
  }
  return vowels == 1 ? only : std::nullopt;
}

// Runs a program with an argument vector, never a shell: `input` goes to
// its standard input and its standard output comes back. Null when it
// cannot be started or does not end with status 0, `error` telling which.
class Filter {
 public:
  static std::optional<std::string> run(std::vector<std::string> args, const std::string& input,
                                        std::string& error) {
    error = args[0] + " could not be started";
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0) return std::nullopt;
    if (pipe(from_child) != 0) {
      close_both(to_child);
      return std::nullopt;
    }
    const std::optional<pid_t> child = spawn(args, to_child, from_child);
    close(to_child[0]);
    close(from_child[1]);
    if (!child) {
      close(to_child[1]);
      close(from_child[0]);
      return std::nullopt;
    }
    const bool written = write_all(to_child[1], input);
    close(to_child[1]);
    std::string output = read_all(from_child[0]);
    close(from_child[0]);
    int status = 0;
    while (waitpid(*child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 127) error = args[0] + " failed";
      return std::nullopt;
    }
    return output;
  }

 private:
  static void close_both(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
  }

  static std::optional<pid_t> spawn(std::vector<std::string>& args, int to_child[2],
                                    int from_child[2]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    return child;
  }

  static bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = write(fd, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  static std::string read_all(int fd) {
    std::string data;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return data;
      data.append(buffer, static_cast<size_t>(n));
    }
  }
};

// espeak-ng's phoneme mnemonics of a batch of words, one line per word.
class Espeak {
 public:
  static std::optional<std::vector<std::string>> phonemes(const std::vector<std::string>& words,
                                                          std::string& error) {
    std::string input;
    for (const std::string& word : words) input += word + "\n";
    const auto output = Filter::run({"espeak-ng", "-q", "-x", "-v", "pt-br"}, input, error);
    if (!output) {
      error = error.ends_with("started")
                  ? "espeak-ng could not be started (Debian package espeak-ng)"
                  : "espeak-ng failed; is its voice pt-br installed?";
      return std::nullopt;
    }
    return lines_of(*output);
  }

 private:
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? end : end - start);
      const size_t first = line.find_first_not_of(' ');
      lines.push_back(first == std::string::npos ? "" : line.substr(first));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
};

// Words of letters only (accented letters included), every k-th of the list.
std::vector<std::string> sample_words(const std::string& path, size_t count) {
  std::ifstream in(path);
  std::vector<std::string> all;
  std::string line;
  while (std::getline(in, line)) {
    const std::string word = platform::utf8_to_cp1252(line);
    const bool letters_only =
        !word.empty() && std::all_of(word.begin(), word.end(), text::is_latin_letter);
    if (letters_only) all.push_back(line);
  }
  std::vector<std::string> sample;
  if (all.empty() || count == 0) return sample;
  const size_t step = std::max<size_t>(1, all.size() / count);
  for (size_t i = step / 2; i < all.size() && sample.size() < count; i += step) {
    sample.push_back(all[i]);
  }
  return sample;
}

// A word of two or more vowels with none of them stressed: the
// concatenation would play it all shortened.
bool without_stress(const Phonemes& phonemes) {
  const auto vowels = std::count_if(phonemes.begin(), phonemes.end(),
                                    [](const Phoneme& p) { return is_vowel_name(p.name); });
  return vowels >= 2 && std::none_of(phonemes.begin(), phonemes.end(),
                                     [](const Phoneme& p) { return p.stressed; });
}

struct WordResult {
  std::string word;
  Phonemes ours;
  Phonemes theirs;
  int distance = 0;
  bool stress_agrees = false;
  size_t count = 1;  // occurrences in the running text
  // The columns of the alignment: ours and espeak-ng's phoneme, "-" for a gap.
  std::vector<std::pair<std::string, std::string>> columns;

  bool polysyllable() const {
    return std::count_if(theirs.begin(), theirs.end(),
                         [](const Phoneme& p) { return is_vowel_name(p.name); }) >= 2;
  }
  int badness() const { return distance + (stress_agrees ? 0 : 1); }
};

// Agreement figures; each word adds its weight (1, or its number of
// occurrences for token-weighted figures of a running text).
struct Totals {
  size_t columns = 0;
  size_t agreeing = 0;
  size_t words = 0;
  size_t stress_agreeing = 0;
  size_t polysyllables = 0;
  size_t polysyllables_stress_agreeing = 0;
  std::map<std::pair<std::string, std::string>, size_t> confusions;

  void add(const WordResult& r, size_t weight) {
    for (const auto& [a, b] : r.columns) {
      columns += weight;
      if (a == b) {
        agreeing += weight;
      } else {
        confusions[{a, b}] += weight;
      }
    }
    words += weight;
    if (r.stress_agrees) stress_agreeing += weight;
    if (r.polysyllable()) {
      polysyllables += weight;
      if (r.stress_agrees) polysyllables_stress_agreeing += weight;
    }
  }
  double phoneme_share() const { return share(agreeing, columns); }
  double stress_share() const { return share(stress_agreeing, words); }
  double polysyllable_stress_share() const {
    return share(polysyllables_stress_agreeing, polysyllables);
  }
  static double share(size_t part, size_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
  }
};

// The word compared, with the columns of its alignment.
WordResult compare(const std::string& word, const std::string& ours_text,
                   const std::string& espeak_text) {
  WordResult r;
  r.word = word;
  r.ours = OurReading::read(ours_text);
  r.theirs = EspeakReading::read(espeak_text);
  const Alignment alignment(r.ours, r.theirs);
  r.distance = alignment.distance();
  const std::optional<int> our_stress = stressed_vowel(r.ours);
  const std::optional<int> their_stress = stressed_vowel(r.theirs);
  for (const auto& [i, j] : alignment.pairs()) {
    r.columns.emplace_back(i >= 0 ? r.ours[static_cast<size_t>(i)].name : "-",
                           j >= 0 ? r.theirs[static_cast<size_t>(j)].name : "-");
    if (our_stress && their_stress && i == *our_stress && j == *their_stress) {
      r.stress_agrees = true;
    }
  }
  return r;
}

void print_worst(std::vector<WordResult>& results, size_t shown, bool weighted) {
  std::stable_sort(results.begin(), results.end(), [&](const WordResult& a, const WordResult& b) {
    const size_t wa = weighted ? a.count : 1;
    const size_t wb = weighted ? b.count : 1;
    return static_cast<size_t>(a.badness()) * wa > static_cast<size_t>(b.badness()) * wb;
  });
  std::printf("\nworst disagreements (word%s: ours | espeak-ng, distance):\n",
              weighted ? " x occurrences" : "");
  for (size_t i = 0; i < results.size() && i < shown; ++i) {
    const WordResult& r = results[i];
    if (r.badness() == 0) break;
    std::printf("  %s", r.word.c_str());
    if (weighted) std::printf(" x%zu", r.count);
    std::printf(": %s | %s  (%d%s)\n", joined(r.ours).c_str(), joined(r.theirs).c_str(), r.distance,
                r.stress_agrees ? "" : ", stress differs");
  }
}

void print_confusions(const Totals& totals) {
  std::vector<std::pair<size_t, std::pair<std::string, std::string>>> ranked;
  for (const auto& [pair, n] : totals.confusions) ranked.emplace_back(n, pair);
  std::sort(ranked.rbegin(), ranked.rend());
  std::printf("\nmost frequent differences (ours -> espeak-ng):\n");
  for (size_t i = 0; i < ranked.size() && i < kWorstShown; ++i) {
    std::printf("  %s -> %s: %zu\n", ranked[i].second.first.c_str(),
                ranked[i].second.second.c_str(), ranked[i].first);
  }
}

void report_word_list(const Totals& totals, std::vector<WordResult>& results, bool all) {
  std::printf("word list: words compared: %zu\n", totals.words);
  std::printf("agreeing phonemes: %zu of %zu aligned = %.2f%% (target %.0f%%)\n", totals.agreeing,
              totals.columns, 100.0 * totals.phoneme_share(), 100.0 * kPhonemeTarget);
  std::printf("stressed vowel agrees: %zu of %zu words = %.2f%% (target %.0f%%)\n",
              totals.stress_agreeing, totals.words, 100.0 * totals.stress_share(),
              100.0 * kStressTarget);
  print_worst(results, all ? results.size() : kWorstShown, false);
  print_confusions(totals);
}

// The figures of one part of a running text, token- and type-weighted.
void print_text_figures(const char* name, const Totals& tokens, const Totals& types) {
  std::printf("%s: %zu word tokens, %zu distinct words\n", name, tokens.words, types.words);
  std::printf("  agreeing phonemes: %.2f%% token-weighted, %.2f%% type-weighted\n",
              100.0 * tokens.phoneme_share(), 100.0 * types.phoneme_share());
  std::printf(
      "  stressed vowel agrees, words of two or more syllables: %.2f%% of %zu tokens, "
      "%.2f%% of %zu words\n",
      100.0 * tokens.polysyllable_stress_share(), tokens.polysyllables,
      100.0 * types.polysyllable_stress_share(), types.polysyllables);
}

// The words of a running text, split into the Portuguese ones (the word
// list knows them) and the others (names, commands, English), with the
// figures of each part and of the whole.
struct TextParts {
  Totals tokens;
  Totals types;
  Totals portuguese_tokens;
  Totals portuguese_types;
  Totals other_tokens;
  Totals other_types;
  std::vector<WordResult> portuguese;
  std::vector<WordResult> others;

  TextParts(const std::vector<WordResult>& results, const std::set<std::string>& known) {
    for (const WordResult& r : results) {
      tokens.add(r, r.count);
      types.add(r, 1);
      const bool is_portuguese = known.contains(r.word);
      (is_portuguese ? portuguese_tokens : other_tokens).add(r, r.count);
      (is_portuguese ? portuguese_types : other_types).add(r, 1);
      (is_portuguese ? portuguese : others).push_back(r);
    }
  }
};

void report_running_text(TextParts& parts, bool all) {
  std::printf("\nrunning text\n");
  print_text_figures("Portuguese words (the word list's)", parts.portuguese_tokens,
                     parts.portuguese_types);
  std::printf("  targets, token-weighted: phonemes %.1f%%, stressed vowel %.1f%%\n",
              100.0 * kTextPhonemeTarget, 100.0 * kTextStressTarget);
  print_text_figures("other words (names, commands, English)", parts.other_tokens,
                     parts.other_types);
  print_text_figures("every word", parts.tokens, parts.types);
  std::printf("  floors, token-weighted: phonemes %.1f%%, stressed vowel %.1f%%\n",
              100.0 * kWholeTextPhonemeFloor, 100.0 * kWholeTextStressFloor);
  std::printf("\nPortuguese words:");
  print_worst(parts.portuguese, all ? parts.portuguese.size() : kWorstShownText, true);
  std::printf("\nother words:");
  print_worst(parts.others, all ? parts.others.size() : kWorstShownText, true);
  print_confusions(parts.tokens);
}

// The words of the word list, in lower case: a running-text word found
// there is Portuguese, not a command name or an English word.
std::set<std::string> known_words(const std::string& path) {
  std::ifstream in(path);
  std::set<std::string> known;
  for (std::string line; std::getline(in, line);) {
    std::string word = platform::utf8_to_cp1252(line);
    for (char& c : word) c = text::fold_case_cp1252(c);
    known.insert(platform::cp1252_to_utf8(word));
  }
  return known;
}

// Lists the polysyllables of the running text that come out without a
// stressed vowel, the Portuguese ones first; true when there is one of those.
bool report_without_stress(const std::vector<WordResult>& results,
                           const std::set<std::string>& known) {
  std::string portuguese;
  std::string others;
  for (const WordResult& r : results) {
    if (without_stress(r.ours)) (known.contains(r.word) ? portuguese : others) += " " + r.word;
  }
  std::printf("\npolysyllables without a stressed vowel, words of the word list:%s\n",
              portuguese.empty() ? " none" : portuguese.c_str());
  std::printf("others (names, commands, English):%s\n", others.empty() ? " none" : others.c_str());
  return !portuguese.empty();
}

// Takes the reference's known slips out of the results and says which.
void leave_out_reference_slips(std::vector<WordResult>& results) {
  std::string left_out;
  std::erase_if(results, [&](const WordResult& r) {
    if (!kReferenceSlips.contains(r.word)) return false;
    left_out += " " + r.word + " x" + std::to_string(r.count);
    return true;
  });
  std::printf("\nleft out as espeak-ng's own slips:%s\n",
              left_out.empty() ? " none" : left_out.c_str());
}

bool below_target(const Totals& t) {
  return t.columns == 0 || t.phoneme_share() < kPhonemeTarget || t.stress_share() < kStressTarget;
}

bool text_below_target(const TextParts& parts) {
  const Totals& portuguese = parts.portuguese_tokens;
  const Totals& whole = parts.tokens;
  return portuguese.columns == 0 || portuguese.phoneme_share() < kTextPhonemeTarget ||
         portuguese.polysyllable_stress_share() < kTextStressTarget ||
         whole.phoneme_share() < kWholeTextPhonemeFloor ||
         whole.polysyllable_stress_share() < kWholeTextStressFloor;
}

struct Options {
  std::string directory = ZORAVE_LANGUAGE_DIR;
  std::string word_list = "/usr/share/dict/brazilian";
  size_t count = 5000;
  std::string running_text;  // none when empty
  bool whole_list = false;   // every word of the list scanned for its stress
  bool check = false;
  bool all = false;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      options.check = true;
    } else if (arg == "--all") {
      options.all = true;
    } else if (arg == "--whole-list") {
      options.whole_list = true;
    } else if (arg == "--text" && i + 1 < argc) {
      options.running_text = argv[++i];
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() > 3) return std::nullopt;
  if (positional.size() > 0) options.directory = positional[0];
  if (positional.size() > 1) options.word_list = positional[1];
  if (positional.size() > 2) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(positional[2].c_str(), &end, 10);
    if (end == positional[2].c_str() || *end != '\0' || n == 0) return std::nullopt;
    options.count = n;
  }
  options.directory = platform::with_trailing_separator(options.directory);
  return options;
}

// The polysyllables of the whole word list that the translator leaves
// without a stressed vowel (no second opinion needed), the words written in
// lower case apart from the names; true when there is one of the former.
bool report_whole_list_without_stress(synth::Translator& translator, const std::string& path,
                                      bool all) {
  const std::vector<std::string> words = sample_words(path, std::numeric_limits<size_t>::max());
  std::vector<std::string> common;
  std::vector<std::string> names;
  for (const std::string& word : words) {
    const std::string cp1252 = platform::utf8_to_cp1252(word);
    const std::string ours = synth::translate_text_to_phonemes(translator, cp1252);
    if (ours.find('_') != std::string::npos) continue;  // spelled
    if (!without_stress(OurReading::read(ours))) continue;
    const bool name = text::fold_case_cp1252(cp1252.front()) != cp1252.front();
    (name ? names : common).push_back(word);
  }
  const size_t shown = all ? words.size() : kWorstShownText;
  const auto print = [shown](const char* what, const std::vector<std::string>& list) {
    std::printf("%s: %zu", what, list.size());
    for (size_t i = 0; i < list.size() && i < shown; ++i) std::printf(" %s", list[i].c_str());
    std::printf("%s\n", list.size() > shown ? " ..." : "");
  };
  std::printf("\nwhole word list (%zu words), polysyllables without a stressed vowel\n",
              words.size());
  print("  words", common);
  print("  names", names);
  return !common.empty();
}

// Compares each word with espeak-ng's reading, in batches; each result
// takes its count from `counts` (1 when absent). Null when espeak-ng fails.
std::optional<std::vector<WordResult>> compare_words(synth::Translator& translator,
                                                     const std::vector<std::string>& words,
                                                     const std::map<std::string, size_t>& counts) {
  std::vector<WordResult> results;
  for (size_t at = 0; at < words.size(); at += kBatchSize) {
    const std::vector<std::string> batch(
        words.begin() + static_cast<long>(at),
        words.begin() + static_cast<long>(std::min(words.size(), at + kBatchSize)));
    std::string error;
    const auto espeak = Espeak::phonemes(batch, error);
    if (!espeak) {
      std::fprintf(stderr, "agreement: %s\n", error.c_str());
      return std::nullopt;
    }
    if (espeak->size() < batch.size()) {
      std::fprintf(stderr, "agreement: espeak-ng gave %zu lines for %zu words\n", espeak->size(),
                   batch.size());
      return std::nullopt;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
      const std::string ours =
          synth::translate_text_to_phonemes(translator, platform::utf8_to_cp1252(batch[i]));
      // A word the translator spells is heard from the letter recordings:
      // there are no phonemes to compare.
      if (ours.find('_') != std::string::npos) continue;
      WordResult r = compare(batch[i], ours, (*espeak)[i]);
      const auto found = counts.find(batch[i]);
      r.count = found == counts.end() ? 1 : found->second;
      results.push_back(std::move(r));
    }
  }
  return results;
}

int run(const Options& options) {
  platform::PosixFileSystem files;
  synth::RuleLists rules;
  synth::TranslatorExceptions exceptions;
  if (!rules.load(files, options.directory + "regras.rgr") ||
      !exceptions.load(files, options.directory + "portug.exc")) {
    std::fprintf(stderr, "agreement: cannot read regras.rgr and portug.exc in %s\n",
                 options.directory.c_str());
    return 1;
  }
  synth::Translator translator(rules, exceptions);
  const std::vector<std::string> words = sample_words(options.word_list, options.count);
  if (words.empty()) {
    std::fprintf(stderr, "agreement: no words in %s\n", options.word_list.c_str());
    return 1;
  }
  auto results = compare_words(translator, words, {});
  if (!results) return 1;
  Totals totals;
  for (const WordResult& r : *results) totals.add(r, 1);
  report_word_list(totals, *results, options.all);
  bool below = below_target(totals);
  if (options.whole_list) {
    below = report_whole_list_without_stress(translator, options.word_list, options.all) || below;
  }
  if (!options.running_text.empty()) {
    std::string error;
    const auto text = read_running_text(options.running_text, error);
    if (!text) {
      std::fprintf(stderr, "agreement: %s: %s\n", options.running_text.c_str(), error.c_str());
      return 1;
    }
    const std::map<std::string, size_t> counts = count_words(running_words(*text));
    std::vector<std::string> types_list;
    for (const auto& entry : counts) types_list.push_back(entry.first);
    auto text_results = compare_words(translator, types_list, counts);
    if (!text_results) return 1;
    const std::set<std::string> known = known_words(options.word_list);
    leave_out_reference_slips(*text_results);
    TextParts parts(*text_results, known);
    report_running_text(parts, options.all);
    const bool stressless = report_without_stress(*text_results, known);
    below = below || text_below_target(parts) || stressless;
  }
  return options.check && below ? 3 : 0;
}

}  // namespace
}  // namespace zorave::voicekit

int main(int argc, char** argv) {
  // A child that ends early (a missing voice) makes the write fail, not
  // the program.
  std::signal(SIGPIPE, SIG_IGN);
  const auto options = zorave::voicekit::parse(argc, argv);
  if (!options) {
    std::fprintf(
        stderr,
        "usage: agreement [language directory] [word list] [sample size] [--text running text] "
        "[--whole-list] [--check] [--all]\n");
    return 2;
  }
  return zorave::voicekit::run(*options);
}
