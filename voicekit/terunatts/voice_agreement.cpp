// SPDX-License-Identifier: GPL-3.0-or-later
// Agreement of the second voice's letter-to-sound data with a second
// opinion: a deterministic sample of the word list goes through the
// voice's own stages (expansion, phrase analysis, rules with stress) and
// through espeak-ng (voice pt-br); both are mapped to one phoneme set,
// aligned by edit distance, and the share of agreeing phonemes, the share
// of words whose stressed vowel agrees and the worst words are reported.
//
// Usage: voice_agreement DATA_DIR WORD_LIST SAMPLE [--min-phonemes P] [--min-stress S]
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
#include <string>
#include <string_view>
#include <vector>

#include "mbrolavoice/utts_teruna.h"
#include "platform/encoding.h"
#include "platform/posix/posix_files.h"

extern char** environ;

namespace {

using namespace zorave;
using Names = std::vector<std::string>;

struct Reading {
  Names phonemes;
  int stressed = -1;  // index of the stressed vowel among the vowels; -1: none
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

int stressed_vowel(const Names& names, int stressed_index) {
  int vowel = 0;
  for (int k = 0; k < static_cast<int>(names.size()); ++k) {
    if (!is_vowel(names[k])) continue;
    if (k >= stressed_index) return vowel;
    ++vowel;
  }
  return -1;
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
  if (stressed_index >= 0) reading.stressed = stressed_vowel(reading.phonemes, stressed_index);
  return reading;
}

// espeak-ng's mnemonics of pt-br, mapped to the voice's names.
Reading espeak_reading(const std::string& text) {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"&U~", "@ u"}, {"&~", "@"}, {"e~", "en"}, {"i~", "in"}, {"o~", "on"}, {"u~", "un"},
      {"tS", "t"},    {"dZ", "d"}, {"n^", "nh"}, {"lj", "lh"}, {"&", "a"},   {"a", "a"},
      {"e", "e"},     {"E", "ee"}, {"i", "i"},   {"I", "i"},   {"y", "i"},   {"o", "o"},
      {"O", "oo"},    {"u", "u"},  {"U", "u"},   {"w", "u"},   {"j", "i"},   {"S", "x"},
      {"Z", "j"},     {"x", "rr"}, {"R", "r"},   {"*", "r"},   {"r", "r"},   {"p", "p"},
      {"b", "b"},     {"t", "t"},  {"d", "d"},   {"k", "k"},   {"g", "g"},   {"f", "f"},
      {"v", "v"},     {"s", "s"},  {"z", "z"},   {"m", "m"},   {"n", "n"},   {"l", "l"},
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
  if (stressed_index >= 0) reading.stressed = stressed_vowel(reading.phonemes, stressed_index);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: voice_agreement DATA_DIR WORD_LIST SAMPLE [--min-phonemes P] "
                 "[--min-stress S]\n");
    return 2;
  }
  double min_phonemes = 0, min_stress = 0;
  for (int k = 4; k + 1 < argc; k += 2) {
    if (std::string(argv[k]) == "--min-phonemes") min_phonemes = std::atof(argv[k + 1]);
    if (std::string(argv[k]) == "--min-stress") min_stress = std::atof(argv[k + 1]);
  }
  const std::string dir = std::string(argv[1]) + "/";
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
  std::vector<std::string> all;
  std::ifstream list(argv[2]);
  for (std::string line; std::getline(list, line);) {
    // Names of places and people, and words with hyphens, are left out.
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z' && line.find('-') == std::string::npos)
      all.push_back(line);
  }
  const size_t sample = std::min<size_t>(std::strtoul(argv[3], nullptr, 10), all.size());
  std::vector<std::string> words;
  for (size_t k = 0; k < sample; ++k) words.push_back(all[k * all.size() / sample]);
  const std::optional<std::vector<std::string>> espeak = run_espeak(words);
  if (!espeak || espeak->size() != words.size()) {
    std::fprintf(stderr, "espeak-ng (voice pt-br) did not give one line a word\n");
    return 1;
  }
  size_t agree = 0, total = 0, stress_agree = 0;
  std::vector<std::pair<double, std::string>> worst;
  for (size_t k = 0; k < words.size(); ++k) {
    const Reading ours = voice_reading(pipeline, platform::utf8_to_cp1252(words[k]));
    const Reading theirs = espeak_reading((*espeak)[k]);
    const size_t same = agreeing(ours.phonemes, theirs.phonemes);
    const size_t longest = std::max(ours.phonemes.size(), theirs.phonemes.size());
    agree += same;
    total += longest;
    if (ours.stressed == theirs.stressed) ++stress_agree;
    const double share =
        longest == 0 ? 1.0 : static_cast<double>(same) / static_cast<double>(longest);
    worst.emplace_back(share - (ours.stressed == theirs.stressed ? 0 : 1),
                       words[k] + ": " + joined(ours.phonemes) + " | " + joined(theirs.phonemes) +
                           (ours.stressed == theirs.stressed ? "" : "  (stress)"));
  }
  const double phonemes =
      100.0 * static_cast<double>(agree) / static_cast<double>(std::max<size_t>(1, total));
  const double stress = 100.0 * static_cast<double>(stress_agree) /
                        static_cast<double>(std::max<size_t>(1, words.size()));
  std::printf("words %zu, phonemes agreeing %.2f %%, stressed vowel agreeing %.2f %%\n",
              words.size(), phonemes, stress);
  std::sort(worst.begin(), worst.end());
  std::printf("worst words (voice | espeak-ng):\n");
  for (size_t k = 0; k < worst.size() && k < 25; ++k)
    std::printf("  %s\n", worst[k].second.c_str());
  return phonemes < min_phonemes || stress < min_stress ? 3 : 0;
}
