// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/recording_list.h"

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/prompts.h"
#include "platform/encoding.h"
#include "talk/number_words.h"

namespace zorave::voicekit {
namespace {

// Makes the lists of recordings, partly from fixed tables and the number speller, partly from
// table files. The file-based lists go through read_table, which converts the texts and keeps line
// numbers, and then have their keys checked for unknown, repeated and absent entries. The first
// problem stops the work with false and a message in `error`. Results are appended to the caller's
// vector, which may already hold some of them when a call fails.
constexpr std::array<const char*, 10> kPromptNames = {
    "PCINIC",   "PCNOMARQ", "PCARQNAO", "PCNOMDST", "PCTXTNAO",
    "PCASSUNT", "PCGERAND", "PCFALESP", "PCCARGER", "PCFIM"};

// Numbers whose words together hold every word of the number tables: all
// of 0 to 999, and each scale word in its "one" and "more" forms.
constexpr std::array<uint64_t, 8> kScaleNumbers = {
    1000,          1001,          1'000'000,         2'000'000,
    1'000'000'000, 2'000'000'000, 1'000'000'000'000, 2'000'000'000'000};

// The word as the voice should say it: the stored spelling drops an
// accent, and the voice takes a lone "e" for the verb, not the conjunction.
std::string spoken_form(const std::string& word) {
  // The escape is the Windows-1252 code of the accented letter, as recording texts are in that
  // encoding.
  if (word == "tres") return "tr\xEAs";
  if (word == "e") return "i";
  return word;
}

Recording letters_recording(std::string name, std::string text) {
  // A tone key of 0 is what marks the recording as speech.
  return Recording{Place::kLetters, std::move(name), std::move(text), 0};
}

std::string error_at(const std::string& path, int line, const std::string& message) {
  return path + ":" + std::to_string(line) + ": " + message;
}

bool all_digits(const std::string& text) {
  // The limit of three digits keeps std::stoi from overflowing. Leading zeros pass, so "065" is
  // read as 65.
  if (text.empty() || text.size() > 3) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::vector<Recording> prompt_recordings() {
  std::vector<Recording> out;
  for (const char* name : kPromptNames) {
    out.push_back(Recording{Place::kPrompts, name, app::prompt_text(name), 0});
  }
  return out;
}

std::vector<Recording> number_word_recordings() {
  std::vector<uint64_t> numbers(kScaleNumbers.begin(), kScaleNumbers.end());
  for (uint64_t n = 0; n < 1000; ++n) numbers.push_back(n);
  std::set<std::string> words;
  for (const uint64_t n : numbers) {
    std::istringstream in(talk::number_to_words(n));
    // Splits the spoken number at white space; the set keeps one copy of each word however many
    // numbers use it.
    for (std::string word; in >> word;) words.insert(word);
  }
  std::map<std::string, std::string> by_name;
  for (const std::string& word : words) {
    // Keyed by recording name, so two words that share a name give one recording, with the text of
    // the first.
    by_name.emplace(talk::word_recording_name(word, false), spoken_form(word));
  }
  // The lookup takes the masculine word and a feminine flag, while the text is the feminine word
  // itself. Coming after the loop, these do not replace a name already there.
  by_name.emplace(talk::word_recording_name("um", true), "uma");
  by_name.emplace(talk::word_recording_name("dois", true), "duas");
  std::vector<Recording> out;
  for (auto& [name, text] : by_name) out.push_back(letters_recording(name, text));
  return out;
}

std::vector<Recording> date_time_recordings() {
  // Some literals are split after an escape because a hex escape takes in every hex digit that
  // follows: the "a" after \xE7 would become part of the number. The "o" of "mar\xE7o" is no hex
  // digit and needs no split.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"_primeir", "primeiro"},
      {"_de", "de"},
      {"_e", "i"},
      {"_hora", "hora"},
      {"_horas", "horas"},
      {"_minuto", "minuto"},
      {"_minutos", "minutos"},
      {"_Domingo", "domingo"},
      {"_Segunda", "segunda-feira"},
      {"_Terca",
       "ter\xE7"
       "a-feira"},
      {"_Quarta", "quarta-feira"},
      {"_Quinta", "quinta-feira"},
      {"_Sexta", "sexta-feira"},
      {"_Sabado",
       "s\xE1"
       "bado"},
      {"_Janeiro", "janeiro"},
      {"_Feverei", "fevereiro"},
      {"_Marco", "mar\xE7o"},
      {"_Abril", "abril"},
      {"_Maio", "maio"},
      {"_Junho", "junho"},
      {"_Julho", "julho"},
      {"_Agosto", "agosto"},
      {"_Setembr", "setembro"},
      {"_Outubro", "outubro"},
      {"_Novembr", "novembro"},
      {"_Dezembr", "dezembro"},
  };
  std::vector<Recording> out;
  for (const auto& [name, text] : table) out.push_back(letters_recording(name, text));
  return out;
}

std::vector<Recording> touch_tone_recordings() {
  std::vector<Recording> out;
  // The string_view leaves out the literal's closing null character, which a loop over the bare
  // literal would take as a key.
  for (const char key : std::string_view("0123456789#*")) {
    // Only the name changes; the recording's tone key stays '*', which selects the tone.
    const char named = key == '*' ? 'X' : key;
    out.push_back(Recording{Place::kLetters, std::string("dtmf_") + named, "", key});
  }
  return out;
}

bool read_table(const std::string& path, std::vector<TableLine>& lines, std::string& error) {
  // Binary mode hands over the bytes unchanged, so a carriage return before the line end is
  // removed below.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Skipped lines are counted too, so that messages give the line's true place in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    // Refuses a line without a tab, with an empty key or with nothing after the tab. Only the
    // first tab divides, so later ones belong to the text.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      error = error_at(path, number, "expected a key, a tab and a spoken text");
      return false;
    }
    lines.push_back(
        TableLine{line.substr(0, tab), platform::utf8_to_cp1252(line.substr(tab + 1)), number});
  }
  return true;
}

bool character_recordings(const std::string& path, std::vector<Recording>& out,
                          std::string& error) {
  std::vector<TableLine> lines;
  if (!read_table(path, lines, error)) return false;
  std::array<std::string, 256> names;
  for (const TableLine& line : lines) {
    // A key that is not a number becomes -1 and fails the same range check as 256 would.
    const int code = all_digits(line.key) ? std::stoi(line.key) : -1;
    if (code < 0 || code > 255) {
      error = error_at(path, line.line, "\"" + line.key + "\" is not a character code 0-255");
      return false;
    }
    // An empty entry means not yet named. The check is on the code, not the key's spelling, so
    // "65" and "065" clash.
    if (!names[code].empty()) {
      error = error_at(path, line.line, "code " + line.key + " is named twice");
      return false;
    }
    names[code] = line.text;
  }
  // Goes by code, not by the order of the file, so the output order is fixed and gaps are found.
  for (int code = 0; code < 256; ++code) {
    if (names[code].empty()) {
      error = path + ": code " + std::to_string(code) + " has no name";
      return false;
    }
    out.push_back(letters_recording(std::string("_").append(std::to_string(code)), names[code]));
  }
  return true;
}

std::vector<std::string> system_prompt_names() {
  std::vector<std::string> names = {"_DEL",    "_APFCPO", "_APICPO", "_CPOAPA",
                                    "_FALACI", "_FALDLG", "_VELOC",  "_MENOS"};
  // The letter's code goes into the name as a decimal number: 'A' gives "_FON65" and 'z' gives
  // "_FON122".
  for (int code = 'A'; code <= 'Z'; ++code) names.push_back("_FON" + std::to_string(code));
  for (int code = 'a'; code <= 'z'; ++code) names.push_back("_FON" + std::to_string(code));
  return names;
}

bool system_prompt_recordings(const std::string& path, std::vector<Recording>& out,
                              std::string& error) {
  std::vector<TableLine> lines;
  if (!read_table(path, lines, error)) return false;
  const std::vector<std::string> wanted = system_prompt_names();
  // The set answers whether a key is known; the vector keeps the order for the output.
  const std::set<std::string> known(wanted.begin(), wanted.end());
  std::map<std::string, std::string> texts;
  for (const TableLine& line : lines) {
    if (!known.contains(line.key)) {
      error = error_at(path, line.line, "\"" + line.key + "\" is not a system prompt");
      return false;
    }
    // emplace leaves an existing entry alone and reports false, which reveals the repeat.
    if (!texts.emplace(line.key, line.text).second) {
      error = error_at(path, line.line, line.key + " is given twice");
      return false;
    }
  }
  // Walking the wanted names finds any without a text and puts the recordings in that order,
  // whatever the file's order.
  for (const std::string& name : wanted) {
    const auto found = texts.find(name);
    if (found == texts.end()) {
      error = path + ": " + name + " has no text";
      return false;
    }
    out.push_back(letters_recording(name, found->second));
  }
  return true;
}

}  // namespace zorave::voicekit
