// SPDX-License-Identifier: GPL-3.0-or-later
// Agreement of the second voice's letter-to-sound data with a second
// opinion: a deterministic sample of the word list goes through the
// voice's own stages (expansion, phrase analysis, rules with stress) and
// through espeak-ng (voice pt-br); both are mapped to one phoneme set,
// aligned by edit distance, and the share of agreeing phonemes, the share
// of words whose stressed vowel agrees and the worst words are reported.
// With --text (repeatable) a running text is measured instead of the word
// list: plain, gzip-compressed (".gz") or HTML (".html"), about --tokens
// of its words evenly sampled, each word counted as often as it occurs;
// its figures are the agreeing phonemes, the place of the stress in words
// of two or more syllables and the stressed vowel itself (place and
// quality) there, over the words the word list knows.
//
// Usage: voice_agreement DATA_DIR WORD_LIST SAMPLE [--min-phonemes P] [--min-stress S]
//        voice_agreement DATA_DIR WORD_LIST --text FILE... [--tokens N]
//                        [--min-phonemes P] [--min-stress S] [--min-stressed-vowel V]
// The exit status is 3 when a figure is below its minimum.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mbrolavoice/utts_teruna.h"
#include "platform/encoding.h"
#include "platform/posix/posix_files.h"
#include "text/characters.h"
#include "voicekit/running_text.h"

extern char** environ;

namespace {

using namespace zorave;
using Names = std::vector<std::string>;

struct Reading {
  Names phonemes;
  int stressed = -1;          // index of the stressed vowel among the vowels; -1: none
  std::string stressed_name;  // that vowel's phoneme
  int syllables = 0;          // espeak-ng's syllable nuclei (its reading only)
};

bool is_vowel(const std::string& name) {
  static const Names vowels = {"a", "@", "e", "ee", "en", "i", "in", "o", "oo", "on", "u", "un"};
  return std::find(vowels.begin(), vowels.end(), name) != vowels.end();
}

// The comparison's set: glides and reduced final vowels count as their
// vowels, the syllable-final r and s as r and s, and the nasal ending m2 as
// the glide u (both sides write the same sound differently there).
std::string common(const std::string& name) {
  static const std::map<std::string, std::string> table = {
      {"y", "i"}, {"w", "u"}, {"r2", "r"}, {"s2", "s"}, {"m2", "u"}};
  const auto found = table.find(name);
  return found == table.end() ? name : found->second;
}

void mark_stress(Reading& reading, int stressed_index) {
  if (stressed_index < 0) return;
  int vowel = 0;
  for (int k = 0; k < static_cast<int>(reading.phonemes.size()); ++k) {
    if (!is_vowel(reading.phonemes[k])) continue;
    if (k >= stressed_index) {
      reading.stressed = vowel;
      reading.stressed_name = reading.phonemes[k];
      return;
    }
    ++vowel;
  }
}

// The voice's phoneme lines of one word, without marks, pauses and comments.
Reading voice_reading(mbrolavoice::VoicePipeline& pipeline, const std::string& word) {
  Reading reading;
  int stressed_index = -1;
  for (std::string line : pipeline.phonemes(pipeline.words(pipeline.expand(word)))) {
    if (line.empty() || line[0] == ';' || line[0] == '_') continue;
    if (line[0] == '>') {
      line.erase(0, 1);
      stressed_index = static_cast<int>(reading.phonemes.size());
    }
    if (!line.empty() && line[0] == '\xA8') line.erase(0, 1);
    if (!line.empty()) reading.phonemes.push_back(common(line));
  }
  mark_stress(reading, stressed_index);
  return reading;
}

// Whether an espeak-ng mnemonic is the vowel of a syllable: I, U and y
// after a vowel are the glide of its diphthong, j and w always glides.
bool is_nucleus(const std::string& mnemonic, bool after_vowel) {
  static const std::set<std::string> glides = {"I", "U", "y"};
  static const std::set<std::string> vowels = {"&U~", "&~", "e~", "i~", "o~", "u~", "&",
                                               "a",   "e",  "E",  "i",  "o",  "O",  "u"};
  return vowels.contains(mnemonic) || (glides.contains(mnemonic) && !after_vowel);
}

// espeak-ng's mnemonics of pt-br, mapped to the voice's names.
Reading espeak_reading(const std::string& text) {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"&U~", "@ u"}, {"&~", "@"},  {"e~", "en"}, {"i~", "in"}, {"o~", "on"}, {"u~", "un"},
      {"tS", "tS"},   {"dZ", "dZ"}, {"n^", "nh"}, {"lj", "lh"}, {"&", "a"},   {"a", "a"},
      {"e", "e"},     {"E", "ee"},  {"i", "i"},   {"I", "i"},   {"y", "i"},   {"o", "o"},
      {"O", "oo"},    {"u", "u"},   {"U", "u"},   {"w", "u"},   {"j", "i"},   {"S", "x"},
      {"Z", "j"},     {"x", "rr"},  {"R", "r"},   {"*", "r"},   {"r", "r"},   {"p", "p"},
      {"b", "b"},     {"t", "t"},   {"d", "d"},   {"k", "k"},   {"g", "g"},   {"f", "f"},
      {"v", "v"},     {"s", "s"},   {"z", "z"},   {"m", "m"},   {"n", "n"},   {"l", "l"},
      {"h", "h"}};
  static const std::map<std::string, std::string> nasal = {
      {"a", "@"}, {"e", "en"}, {"i", "in"}, {"o", "on"}, {"u", "un"}};
  Reading reading;
  int stressed_index = -1;
  bool stress_next = false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\'') {
      stress_next = true;
      ++i;
      continue;
    }
    // N after a vowel, and m or n between a vowel and a consonant, are the
    // vowel's nasality; the glide of a nasal e before a consonant goes too.
    const bool before_consonant =
        i + 1 < text.size() &&
        std::string_view("pbtdkgfvszSZxlrR*").find(text[i + 1]) != std::string_view::npos;
    if (text[i] == 'N' || ((text[i] == 'm' || text[i] == 'n') && before_consonant)) {
      Names& p = reading.phonemes;
      const bool nasal_e_glide = p.size() >= 2 && p.back() == "i" && p[p.size() - 2] == "e";
      if (nasal_e_glide && (before_consonant || text[i] != 'N')) {
        p.pop_back();
        p.back() = "en";
        ++i;
        continue;
      }
      if (nasal_e_glide) {
        p[p.size() - 2] = "en";
        ++i;
        continue;
      }
      if (!p.empty() && nasal.count(p.back())) {
        p.back() = nasal.at(p.back());
        ++i;
        continue;
      }
      if (!p.empty() && is_vowel(p.back())) {
        ++i;
        continue;
      }
    }
    bool matched = false;
    for (const auto& [mnemonic, names] : table) {
      if (text.compare(i, mnemonic.size(), mnemonic) != 0) continue;
      if (is_nucleus(mnemonic, !reading.phonemes.empty() && is_vowel(reading.phonemes.back())))
        ++reading.syllables;
      size_t start = 0;
      while (start < names.size()) {
        const size_t blank = names.find(' ', start);
        const std::string name = names.substr(start, blank - start);
        if (stress_next && is_vowel(name)) {
          stressed_index = static_cast<int>(reading.phonemes.size());
          stress_next = false;
        }
        reading.phonemes.push_back(name);
        start = blank == std::string::npos ? names.size() : blank + 1;
      }
      i += mnemonic.size();
      matched = true;
      break;
    }
    if (!matched) ++i;
  }
  mark_stress(reading, stressed_index);
  return reading;
}

// Phonemes that agree in the best alignment.
size_t agreeing(const Names& a, const Names& b) {
  std::vector<std::vector<size_t>> best(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      best[i][j] = std::max(
          {best[i - 1][j], best[i][j - 1], best[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 1 : 0)});
    }
  }
  return best[a.size()][b.size()];
}

std::optional<std::vector<std::string>> run_espeak(const std::vector<std::string>& words) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string input = (dir / ("voice-agreement-in-" + std::to_string(getpid()))).string();
  const std::string output = (dir / ("voice-agreement-out-" + std::to_string(getpid()))).string();
  {
    std::ofstream in(input);
    for (const std::string& word : words) in << word << "\n";
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {"espeak-ng", "-q", "-x", "-v", "pt-br"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  std::vector<std::string> lines;
  std::ifstream out(output);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return lines;
}

std::string joined(const Names& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

// One word compared, with the weight it has in the figures.
struct Comparison {
  std::string word;
  size_t weight = 1;
  size_t same = 0, longest = 0;
  bool polysyllable = false, stress_agrees = false, vowel_agrees = false;
  std::string shown;
  double badness() const {
    // The stress of a lone syllable is the reading's choice, not a fault.
    if (!polysyllable) return static_cast<double>(longest - same);
    return static_cast<double>(longest - same) + (stress_agrees ? 0 : 1) + (vowel_agrees ? 0 : 0.5);
  }
};

Comparison compare(mbrolavoice::VoicePipeline& pipeline, const std::string& word,
                   const std::string& espeak_line, size_t weight) {
  const Reading ours = voice_reading(pipeline, platform::utf8_to_cp1252(word));
  const Reading theirs = espeak_reading(espeak_line);
  Comparison c;
  c.word = word;
  c.weight = weight;
  c.same = agreeing(ours.phonemes, theirs.phonemes);
  c.longest = std::max(ours.phonemes.size(), theirs.phonemes.size());
  c.polysyllable = theirs.syllables >= 2;
  c.stress_agrees = ours.stressed == theirs.stressed;
  c.vowel_agrees = c.stress_agrees && ours.stressed_name == theirs.stressed_name;
  c.shown = word + (weight > 1 ? " x" + std::to_string(weight) : "") + ": " +
            joined(ours.phonemes) + " | " + joined(theirs.phonemes) +
            (!c.polysyllable || c.stress_agrees ? "" : "  (stress)") +
            (c.polysyllable && c.stress_agrees && !c.vowel_agrees ? "  (stressed vowel)" : "");
  return c;
}

// Weighted sums of the comparisons.
struct Totals {
  size_t words = 0, same = 0, longest = 0, stress_agree = 0;
  size_t polysyllables = 0, polysyllable_stress = 0, polysyllable_vowel = 0;
  void add(const Comparison& c) {
    words += c.weight;
    same += c.same * c.weight;
    longest += c.longest * c.weight;
    if (c.stress_agrees) stress_agree += c.weight;
    if (!c.polysyllable) return;
    polysyllables += c.weight;
    if (c.stress_agrees) polysyllable_stress += c.weight;
    if (c.vowel_agrees) polysyllable_vowel += c.weight;
  }
  static double percent(size_t part, size_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(std::max<size_t>(1, whole));
  }
  double phonemes() const { return percent(same, longest); }
  double stress() const { return percent(stress_agree, words); }
  double polysyllable_stress_share() const { return percent(polysyllable_stress, polysyllables); }
  double stressed_vowel() const { return percent(polysyllable_vowel, polysyllables); }
};

void print_worst(std::vector<Comparison>& compared, size_t shown) {
  std::stable_sort(compared.begin(), compared.end(), [](const Comparison& a, const Comparison& b) {
    return a.badness() * static_cast<double>(a.weight) >
           b.badness() * static_cast<double>(b.weight);
  });
  std::printf("worst words (voice | espeak-ng):\n");
  for (size_t k = 0; k < compared.size() && k < shown && compared[k].badness() > 0; ++k)
    std::printf("  %s\n", compared[k].shown.c_str());
}

// Every word compared with espeak-ng's reading; null when espeak-ng fails.
std::optional<std::vector<Comparison>> compare_all(mbrolavoice::VoicePipeline& pipeline,
                                                   const std::vector<std::string>& words,
                                                   const std::map<std::string, size_t>& weights) {
  const std::optional<std::vector<std::string>> espeak = run_espeak(words);
  if (!espeak || espeak->size() != words.size()) {
    std::fprintf(stderr, "espeak-ng (voice pt-br) did not give one line a word\n");
    return std::nullopt;
  }
  std::vector<Comparison> compared;
  for (size_t k = 0; k < words.size(); ++k) {
    const auto weight = weights.find(words[k]);
    compared.push_back(
        compare(pipeline, words[k], (*espeak)[k], weight == weights.end() ? 1 : weight->second));
  }
  return compared;
}

struct Options {
  std::string dir, word_list;
  size_t sample = 0;
  std::vector<std::string> texts;
  size_t tokens = 10000;
  double min_phonemes = 0, min_stress = 0, min_stressed_vowel = 0;
};

std::optional<Options> parse(int argc, char** argv) {
  if (argc < 3) return std::nullopt;
  Options o;
  o.dir = std::string(argv[1]) + "/";
  o.word_list = argv[2];
  int k = 3;
  if (k < argc && argv[k][0] != '-') o.sample = std::strtoul(argv[k++], nullptr, 10);
  for (; k < argc; k += 2) {
    const std::string name = argv[k];
    if (k + 1 >= argc) return std::nullopt;
    const char* value = argv[k + 1];
    if (name == "--min-phonemes") {
      o.min_phonemes = std::atof(value);
    } else if (name == "--min-stress") {
      o.min_stress = std::atof(value);
    } else if (name == "--min-stressed-vowel") {
      o.min_stressed_vowel = std::atof(value);
    } else if (name == "--text") {
      o.texts.push_back(value);
    } else if (name == "--tokens") {
      o.tokens = std::strtoul(value, nullptr, 10);
    } else {
      return std::nullopt;
    }
  }
  if (o.texts.empty() && o.sample == 0) return std::nullopt;
  return o;
}

std::vector<std::string> read_word_list(const std::string& path) {
  std::vector<std::string> all;
  std::ifstream list(path);
  for (std::string line; std::getline(list, line);) all.push_back(line);
  return all;
}

int measure_word_list(mbrolavoice::VoicePipeline& pipeline, const Options& o) {
  std::vector<std::string> all;
  // Names of places and people, and words with hyphens, are left out.
  for (const std::string& line : read_word_list(o.word_list))
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z' && line.find('-') == std::string::npos)
      all.push_back(line);
  const size_t sample = std::min(o.sample, all.size());
  std::vector<std::string> words;
  for (size_t k = 0; k < sample; ++k) words.push_back(all[k * all.size() / sample]);
  auto compared = compare_all(pipeline, words, {});
  if (!compared) return 1;
  Totals totals;
  for (const Comparison& c : *compared) totals.add(c);
  std::printf("words %zu, phonemes agreeing %.2f %%, stressed vowel agreeing %.2f %%\n",
              totals.words, totals.phonemes(), totals.stress());
  print_worst(*compared, 25);
  return totals.phonemes() < o.min_phonemes || totals.stress() < o.min_stress ? 3 : 0;
}

// One running text: its Portuguese words (the word list's) are measured,
// token-weighted; true when a figure is below its minimum.
std::optional<bool> measure_text(mbrolavoice::VoicePipeline& pipeline, const Options& o,
                                 const std::string& path, const std::set<std::string>& known) {
  std::string error;
  const std::optional<std::string> text = zorave::voicekit::read_running_text(path, error);
  if (!text) {
    std::fprintf(stderr, "voice_agreement: %s\n", error.c_str());
    return std::nullopt;
  }
  std::vector<std::string> portuguese;
  for (const std::string& w : zorave::voicekit::running_words(*text))
    if (known.contains(w)) portuguese.push_back(w);
  const auto counts =
      zorave::voicekit::count_words(zorave::voicekit::sample_tokens(portuguese, o.tokens));
  std::vector<std::string> types;
  for (const auto& entry : counts) types.push_back(entry.first);
  auto compared = compare_all(pipeline, types, counts);
  if (!compared) return std::nullopt;
  Totals totals;
  for (const Comparison& c : *compared) totals.add(c);
  std::printf("%s: %zu word tokens (%zu distinct) of %zu\n", path.c_str(), totals.words,
              types.size(), portuguese.size());
  std::printf(
      "  phonemes agreeing %.2f %%, stress of polysyllables %.2f %% (of %zu), "
      "stressed vowel %.2f %%\n",
      totals.phonemes(), totals.polysyllable_stress_share(), totals.polysyllables,
      totals.stressed_vowel());
  print_worst(*compared, 30);
  return totals.phonemes() < o.min_phonemes || totals.polysyllable_stress_share() < o.min_stress ||
         totals.stressed_vowel() < o.min_stressed_vowel;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: voice_agreement DATA_DIR WORD_LIST SAMPLE [--min-phonemes P] "
                 "[--min-stress S]\n"
                 "       voice_agreement DATA_DIR WORD_LIST --text FILE... [--tokens N] "
                 "[--min-phonemes P] [--min-stress S] [--min-stressed-vowel V]\n");
    return 2;
  }
  const std::string& dir = options->dir;
  mbrolavoice::VoiceFileSet set;
  set.rules = dir + "portug.nrl";
  set.exceptions = dir + "portug.exc";
  set.abbreviations = dir + "portug.abr";
  set.prosody = dir + "portug.pro";
  set.diphones = dir + "portug.dfn";
  platform::PosixFileSystem files;
  mbrolavoice::VoicePipeline pipeline;
  if (const std::string error = pipeline.load(files, set, [](const std::string&) {});
      !error.empty()) {
    std::fprintf(stderr, "%s\n", platform::cp1252_to_utf8(error).c_str());
    return 1;
  }
  if (options->texts.empty()) return measure_word_list(pipeline, *options);
  std::set<std::string> known;
  for (const std::string& line : read_word_list(options->word_list)) {
    std::string word = platform::utf8_to_cp1252(line);
    for (char& c : word) c = text::fold_case_cp1252(c);
    known.insert(platform::cp1252_to_utf8(word));
  }
  bool below = false;
  for (const std::string& path : options->texts) {
    const std::optional<bool> result = measure_text(pipeline, *options, path, known);
    if (!result) return 1;
    below = below || *result;
  }
  return below ? 3 : 0;
}
