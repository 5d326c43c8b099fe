// Agreement of the Brazilian Portuguese rules with a second opinion: a
// deterministic sample of the word list is translated by the system's own
// translator over regras.rgr and portug.exc, and by espeak-ng (voice pt-br);
// both are mapped to one phonemic set, aligned by edit distance, and the
// share of agreeing phonemes, the share of words whose stressed vowel
// agrees and the worst disagreements are reported.
//
// Usage: agreement [language directory] [word list] [sample size] [--check] [--all]
// With --check the exit status is 3 when a figure is below its target; with
// --all every word that disagrees is listed, not only the worst.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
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

extern char** environ;

namespace zorave::voicekit {
namespace {

constexpr double kPhonemeTarget = 0.90;
constexpr double kStressTarget = 0.95;
constexpr size_t kBatchSize = 400;
constexpr size_t kWorstShown = 20;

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

// Rules common to both sides: a nasal vowel before a nasal consonant is
// the oral vowel (the nasality is predictable there); the glide after a
// nasal e is not told apart from the plain nasal e; d before Z is the
// affricate dZ; and an unstressed i or
// u between a consonant and a vowel counts as its glide, since hiatus and
// rising diphthong are free variants there (histo-ri-a, histo-ria).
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
    if ((p.name == "i" || p.name == "u") && !p.stressed && after_consonant && is_vowel_name(next)) {
      p.name = std::string(p.name == "i" ? "j" : "w");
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
    final_l_is_glide(out);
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
    if (rest.starts_with("n^") || rest.starts_with("lj")) {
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

  // A word-final l after a vowel is the glide w in Brazilian speech;
  // espeak-ng writes it as l in some words and as U in others.
  static void final_l_is_glide(Phonemes& out) {
    if (out.size() >= 2 && out.back().name == "l" && is_vowel_name(out[out.size() - 2].name)) {
      out.back().name = std::string("w");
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

// Runs espeak-ng on a batch of words (one per line on its input) with an
// argument vector, never a shell; one output line per word.
class Espeak {
 public:
  // Null on failure, with `error` telling why.
  static std::optional<std::vector<std::string>> phonemes(const std::vector<std::string>& words,
                                                          std::string& error) {
    error = "espeak-ng could not be started (Debian package espeak-ng)";
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0) return std::nullopt;
    if (pipe(from_child) != 0) {
      close_both(to_child);
      return std::nullopt;
    }
    const std::optional<pid_t> child = spawn(to_child, from_child);
    close(to_child[0]);
    close(from_child[1]);
    if (!child) {
      close(to_child[1]);
      close(from_child[0]);
      return std::nullopt;
    }
    std::string input;
    for (const std::string& word : words) input += word + "\n";
    const bool written = write_all(to_child[1], input);
    close(to_child[1]);
    const std::string output = read_all(from_child[0]);
    close(from_child[0]);
    int status = 0;
    while (waitpid(*child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                  ? "espeak-ng could not be started (Debian package espeak-ng)"
                  : "espeak-ng failed; is its voice pt-br installed?";
      return std::nullopt;
    }
    return lines_of(output);
  }

 private:
  static void close_both(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
  }

  static std::optional<pid_t> spawn(int to_child[2], int from_child[2]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> args = {"espeak-ng", "-q", "-x", "-v", "pt-br"};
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

struct WordResult {
  std::string word;
  Phonemes ours;
  Phonemes theirs;
  int distance = 0;
  bool stress_agrees = false;
};

struct Totals {
  size_t columns = 0;
  size_t agreeing = 0;
  size_t words = 0;
  size_t stress_agreeing = 0;
  std::map<std::pair<std::string, std::string>, int> confusions;
};

WordResult compare(const std::string& word, const std::string& ours_text,
                   const std::string& espeak_text, Totals& totals) {
  WordResult r{word, OurReading::read(ours_text), EspeakReading::read(espeak_text), 0, false};
  const Alignment alignment(r.ours, r.theirs);
  r.distance = alignment.distance();
  const std::optional<int> our_stress = stressed_vowel(r.ours);
  const std::optional<int> their_stress = stressed_vowel(r.theirs);
  for (const auto& [i, j] : alignment.pairs()) {
    ++totals.columns;
    const std::string a = i >= 0 ? r.ours[static_cast<size_t>(i)].name : "-";
    const std::string b = j >= 0 ? r.theirs[static_cast<size_t>(j)].name : "-";
    if (a == b) {
      ++totals.agreeing;
    } else {
      ++totals.confusions[{a, b}];
    }
    if (our_stress && their_stress && i == *our_stress && j == *their_stress) {
      r.stress_agrees = true;
    }
  }
  ++totals.words;
  if (r.stress_agrees) ++totals.stress_agreeing;
  return r;
}

void report(const Totals& totals, std::vector<WordResult>& results, bool all) {
  const double phoneme_share = totals.columns == 0 ? 0.0
                                                   : static_cast<double>(totals.agreeing) /
                                                         static_cast<double>(totals.columns);
  const double stress_share = totals.words == 0 ? 0.0
                                                : static_cast<double>(totals.stress_agreeing) /
                                                      static_cast<double>(totals.words);
  std::printf("words compared: %zu\n", totals.words);
  std::printf("agreeing phonemes: %zu of %zu aligned = %.2f%% (target %.0f%%)\n", totals.agreeing,
              totals.columns, 100.0 * phoneme_share, 100.0 * kPhonemeTarget);
  std::printf("stressed vowel agrees: %zu of %zu words = %.2f%% (target %.0f%%)\n",
              totals.stress_agreeing, totals.words, 100.0 * stress_share, 100.0 * kStressTarget);
  std::stable_sort(results.begin(), results.end(), [](const WordResult& a, const WordResult& b) {
    return a.distance + (a.stress_agrees ? 0 : 1) > b.distance + (b.stress_agrees ? 0 : 1);
  });
  std::printf("\nworst disagreements (word: ours | espeak-ng, distance):\n");
  for (size_t i = 0; i < results.size() && (all || i < kWorstShown); ++i) {
    const WordResult& r = results[i];
    if (r.distance == 0 && r.stress_agrees) break;
    std::printf("  %s: %s | %s  (%d%s)\n", r.word.c_str(), joined(r.ours).c_str(),
                joined(r.theirs).c_str(), r.distance, r.stress_agrees ? "" : ", stress differs");
  }
  std::vector<std::pair<int, std::pair<std::string, std::string>>> ranked;
  for (const auto& [pair, n] : totals.confusions) ranked.emplace_back(n, pair);
  std::sort(ranked.rbegin(), ranked.rend());
  std::printf("\nmost frequent differences (ours -> espeak-ng):\n");
  for (size_t i = 0; i < ranked.size() && i < kWorstShown; ++i) {
    std::printf("  %s -> %s: %d\n", ranked[i].second.first.c_str(), ranked[i].second.second.c_str(),
                ranked[i].first);
  }
}

bool below_target(const Totals& t) {
  return t.columns == 0 ||
         static_cast<double>(t.agreeing) < kPhonemeTarget * static_cast<double>(t.columns) ||
         static_cast<double>(t.stress_agreeing) < kStressTarget * static_cast<double>(t.words);
}

struct Options {
  std::string directory = ZORAVE_LANGUAGE_DIR;
  std::string word_list = "/usr/share/dict/brazilian";
  size_t count = 5000;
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
  Totals totals;
  std::vector<WordResult> results;
  for (size_t at = 0; at < words.size(); at += kBatchSize) {
    const std::vector<std::string> batch(
        words.begin() + static_cast<long>(at),
        words.begin() + static_cast<long>(std::min(words.size(), at + kBatchSize)));
    std::string error;
    const auto espeak = Espeak::phonemes(batch, error);
    if (!espeak) {
      std::fprintf(stderr, "agreement: %s\n", error.c_str());
      return 1;
    }
    if (espeak->size() < batch.size()) {
      std::fprintf(stderr, "agreement: espeak-ng gave %zu lines for %zu words\n", espeak->size(),
                   batch.size());
      return 1;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
      const std::string ours =
          synth::translate_text_to_phonemes(translator, platform::utf8_to_cp1252(batch[i]));
      results.push_back(compare(batch[i], ours, (*espeak)[i], totals));
    }
  }
  report(totals, results, options.all);
  return options.check && below_target(totals) ? 3 : 0;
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
        "usage: agreement [language directory] [word list] [sample size] [--check] [--all]\n");
    return 2;
  }
  return zorave::voicekit::run(*options);
}
