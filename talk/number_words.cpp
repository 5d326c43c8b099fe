#include "talk/number_words.h"

#include <array>

#include "text/number_groups.h"

namespace zorave::talk {
namespace {

constexpr std::array<std::string_view, 10> kUnits = {"zero",  "um",   "dois", "tres", "quatro",
                                                     "cinco", "seis", "sete", "oito", "nove"};
constexpr std::array<std::string_view, 10> kTeens = {
    "dez",    "onze",      "doze",      "treze",   "quatorze",
    "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::array<std::string_view, 10> kTens = {"",         "",          "vinte",    "trinta",
                                                    "quarenta", "cinquenta", "sessenta", "setenta",
                                                    "oitenta",  "noventa"};
constexpr std::array<std::string_view, 10> kHundreds = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Groups 0 (trillions) to 4 (units); the scale words end in a blank.
constexpr std::array<std::string_view, 5> kScaleOne = {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ",
                                                       "mil ", ""};
constexpr std::array<std::string_view, 5> kScaleMany = {
    "trilh\xF5"
    "es ",
    "bilh\xF5"
    "es ",
    "milh\xF5"
    "es ",
    "mil ", ""};
constexpr int kGroups = 5;
constexpr size_t kRecordingNameLength = 8;

// The number words of the recordings' names.
constexpr text::NumberGroupWords kGroupWords{kUnits, kTeens, kTens, kHundreds};

}  // namespace

std::string number_to_words(uint64_t number) {
  if (number == 0) return "zero";
  if (number > kLargestWordNumber) return {};
  std::string digits = std::to_string(number);
  digits.insert(0, 3 * kGroups - digits.size(), '0');
  std::array<std::string, kGroups> groups;
  int last = 0;
  for (int g = 0; g < kGroups; ++g) {
    const char* d = digits.data() + 3 * g;
    groups[g] = text::group_words(kGroupWords, d[0] - '0', d[1] - '0', d[2] - '0');
    if (groups[g].empty()) continue;
    last = g;
    if (g < kGroups - 1) {
      const bool one = d[0] == '0' && d[1] == '0' && d[2] == '1';
      groups[g] += " ";
      groups[g] += one ? kScaleOne[g] : kScaleMany[g];
    }
  }
  std::string result;
  for (int g = 0; g < kGroups; ++g) {
    if (groups[g].empty()) continue;
    if (g == last && !result.empty()) result += "e ";
    result += groups[g];
  }
  if (result.starts_with("um mil") && !result.starts_with("um milh")) result.erase(0, 3);
  return result;
}

std::string word_recording_name(std::string_view word, bool feminine) {
  std::string name(word);
  for (char& c : name) {
    if (c == '\xE3') c = 'a';
    if (c == '\xF5') c = 'o';
  }
  if (name == "dezessete") name = "dezeset";
  name.insert(0, 1, '_');
  if (name.size() > kRecordingNameLength) name.resize(kRecordingNameLength);
  if (feminine && name == "_um") return "_uma";
  if (feminine && name == "_dois") return "_duas";
  return name;
}

std::vector<std::string> word_recording_names(std::string_view words, bool feminine) {
  std::vector<std::string_view> split;
  for (size_t at = 0; at < words.size();) {
    const size_t start = words.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(words.find(' ', start), words.size());
    split.push_back(words.substr(start, end - start));
    at = end;
  }
  std::vector<std::string> names;
  for (size_t k = 0; k < split.size(); ++k) {
    names.push_back(word_recording_name(split[k], feminine && k + 1 == split.size()));
  }
  return names;
}

}  // namespace zorave::talk
