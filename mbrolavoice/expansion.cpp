// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/expansion.h"

#include <array>

#include "mbrolavoice/voice_text.h"
#include "text/cardinal_words.h"

namespace zorave::mbrolavoice {

namespace {

// Turns text into speakable Portuguese words, writing out numbers, symbols and abbreviations.
// expand_text walks the input from left to right and picks a branch by the character at its index;
// number_words and read_word take that index by reference and move it past what they have read.
// Numbers go on to cardinal_words or ordinal_words, and lone characters and symbols to
// character_name. The word tables are indexed by digit value, and their accented letters are
// single bytes written as escapes, in the same encoding as the character codes named further down.
constexpr std::array<std::string_view, 10> kUnits = {"zero",  "um",   "dois", "tr\xEAs", "quatro",
                                                     "cinco", "seis", "sete", "oito",    "nove"};
// Indexed by the units digit of 10 to 19, so 13 reads entry 3, "treze".
constexpr std::array<std::string_view, 10> kTeens = {
    "dez",    "onze",      "doze",      "treze",   "quatorze",
    "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Entries 0 and 1 are empty because 0 to 19 have words of their own in the two tables above. The
// literal for fifty is split because a hexadecimal escape takes in all the hexadecimal digits that
// follow it: unsplit, the 'e' of "enta" would become part of the escape.
constexpr std::array<std::string_view, 10> kTens = {"",
                                                    "",
                                                    "vinte",
                                                    "trinta",
                                                    "quarenta",
                                                    "cinq\xFC"
                                                    "enta",
                                                    "sessenta",
                                                    "setenta",
                                                    "oitenta",
                                                    "noventa"};
constexpr std::array<std::string_view, 10> kHundreds = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// The ordinal tables hold masculine forms, all ending in 'o', so that in_gender need change only
// the last letter. The empty entry 0 keeps index and digit equal; ordinal_words skips zero digits
// and does not read it.
constexpr std::array<const char*, 10> kOrdinalUnits = {"",       "primeiro", "segundo", "terceiro",
                                                       "quarto", "quinto",   "sexto",   "s\xE9timo",
                                                       "oitavo", "nono"};
constexpr std::array<const char*, 10> kOrdinalTens = {"",
                                                      "d\xE9"
                                                      "cimo",
                                                      "vig\xE9simo",
                                                      "trig\xE9simo",
                                                      "quadrag\xE9simo",
                                                      "quinquag\xE9simo",
                                                      "sexag\xE9simo",
                                                      "septuag\xE9simo",
                                                      "octag\xE9simo",
                                                      "nonag\xE9simo"};
constexpr std::array<const char*, 10> kOrdinalHundreds = {"",
                                                          "cent\xE9simo",
                                                          "ducent\xE9simo",
                                                          "tricent\xE9simo",
                                                          "quadrigent\xE9simo",
                                                          "quingent\xE9simo",
                                                          "seiscent\xE9simo",
                                                          "septigent\xE9simo",
                                                          "octigent\xE9simo",
                                                          "nongent\xE9simo"};
// One word is enough for the thousands digit, since ordinal_words builds ordinals only below 2000.
constexpr const char* kThousandth = "mil\xE9simo";

// Names of codes 32 to 126.
constexpr std::array<const char*, 95> kAsciiNames = {"espa\xE7o",
                                                     "exclama\xE7\xE3o",
                                                     "aspas",
                                                     "sustenido",
                                                     "cifr\xE3o",
                                                     "porcento",
                                                     "\xE9 comercial",
                                                     "ap\xF3strofo",
                                                     "abre par\xEAnteses",
                                                     "fecha par\xEAnteses",
                                                     "asterisco",
                                                     "mais",
                                                     "v\xEDrgula",
                                                     "tra\xE7o",
                                                     "ponto",
                                                     "barra",
                                                     "z\xE9ro",
                                                     "um",
                                                     "dois",
                                                     "tr\xEAs",
                                                     "quatro",
                                                     "cinco",
                                                     "seis",
                                                     "s\xE9te",
                                                     "oito",
                                                     "n\xF3ve",
                                                     "dois pontos",
                                                     "ponto e v\xEDrgula",
                                                     "menor que",
                                                     "igual",
                                                     "maior que",
                                                     "interroga\xE7\xE3o",
                                                     "arr\xF4"
                                                     "ba",
                                                     "a",
                                                     "b\xEA",
                                                     " s\xEA",
                                                     " d\xEA",
                                                     "\xE9",
                                                     "\xE9"
                                                     "fe",
                                                     "j\xEA",
                                                     "ag\xE1",
                                                     "i",
                                                     "j\xF3ta",
                                                     "c\xE1",
                                                     "\xE9le",
                                                     "\xEAme",
                                                     "\xEAne",
                                                     "\xF3",
                                                     "p\xEA",
                                                     "qu\xEA",
                                                     "\xE9rre",
                                                     "\xE9sse",
                                                     "t\xEA",
                                                     "u",
                                                     "v\xEA",
                                                     "d\xE1"
                                                     "bliu",
                                                     "xis",
                                                     "\xEDpsilon",
                                                     "z\xEA",
                                                     "abre colchete",
                                                     "barra invertida",
                                                     "fecha colchete",
                                                     "circunflexo",
                                                     "sublinhado",
                                                     "crase",
                                                     "a",
                                                     "b\xEA",
                                                     " s\xEA",
                                                     " d\xEA",
                                                     "\xE9",
                                                     "\xE9"
                                                     "fe",
                                                     "j\xEA",
                                                     "ag\xE1",
                                                     "i",
                                                     "jota",
                                                     "c\xE1",
                                                     "\xE9le",
                                                     "\xEAme",
                                                     "ene",
                                                     "\xF3",
                                                     "p\xEA",
                                                     "qu\xEA",
                                                     "\xE9rre",
                                                     "\xE9sse",
                                                     "t\xEA",
                                                     "u",
                                                     "v\xEA",
                                                     "d\xE1"
                                                     "bliu",
                                                     "xis",
                                                     "\xEDpsilon",
                                                     "z\xEA",
                                                     "abre chave",
                                                     "barra vertical",
                                                     "fecha chave",
                                                     "til"};

// Names of codes 161 to 220.
constexpr std::array<const char*, 60> kHighNames = {"exclama\xE7\xE3o reversa",
                                                    "centavos de d\xF3lar",
                                                    "libras",
                                                    "s\xEDmbolo de moeda",
                                                    "iene",
                                                    "barra interrompida",
                                                    "par\xE1grafo",
                                                    "trema",
                                                    "copyright",
                                                    "ordinal feminino",
                                                    "Aspas esquerdas",
                                                    "nega\xE7\xE3o",
                                                    "h\xED"
                                                    "fen",
                                                    "Marca registrada",
                                                    "m\xE1"
                                                    "cron",
                                                    "grau",
                                                    "mais ou menos",
                                                    "elevado ao quadrado",
                                                    "elevado ao cubo",
                                                    "acento agudo",
                                                    "mi",
                                                    "pi",
                                                    "ponto no meio",
                                                    "cedilha",
                                                    "expoente um",
                                                    "ordinal masculino",
                                                    "aspas direitas",
                                                    "um quarto",
                                                    "um meio",
                                                    "tr\xEAs quartos",
                                                    "interroga\xE7\xE3o reversa",
                                                    "A grave",
                                                    "A agudo",
                                                    "A circunflexo",
                                                    "A com til",
                                                    "A com trema",
                                                    "A bola",
                                                    "A \xC9",
                                                    "C\xEA cedilha",
                                                    "\xC9 grave",
                                                    "\xC9 agudo",
                                                    "\xC9 circunflexo",
                                                    "\xC9 com trema",
                                                    "I grave",
                                                    "I agudo",
                                                    "I circunflexo",
                                                    "I com trema",
                                                    "D\xEA cortado",
                                                    "N com til",
                                                    "\xD3 grave",
                                                    "\xD3 agudo",
                                                    "\xD3 circunflexo",
                                                    "\xD3 com til",
                                                    "\xD3 tremado",
                                                    "vezes",
                                                    "\xD3 cortado",
                                                    "U grave",
                                                    "U agudo",
                                                    "U circunflexo",
                                                    "U com trema"};

// These marks reach the output unchanged. expand_text tests for the special uses of the period
// before it asks here.
bool passed_through(char c) {
  return std::string_view(" !(),.:;?").find(c) != std::string_view::npos;
}

// An index past the end counts as no digit, so number_words can look four places ahead without
// checking the length itself.
bool is_digit_at(std::string_view text, size_t i) {
  return i < text.size() && is_digit(text[i]);
}

// The spoken number words, accents and all.
constexpr text::NumberGroupWords kGroupWords{kUnits, kTeens, kTens, kHundreds};

// Swaps the last letter, as from "segundo" to "segunda". The test for an empty word is needed
// because back() requires at least one character.
std::string in_gender(std::string word, Gender gender) {
  if (gender == Gender::kFeminine && !word.empty()) word.back() = 'a';
  return word;
}

}  // namespace

std::string character_name(unsigned char code) {
  // Codes from 224 up are moved down by 32, so small accented letters share the names of their
  // capitals: 233 becomes 201 and reads entry 40 of kHighNames. Codes 0 to 31, 127 to 160 and,
  // after this step, 221 to 223 have no name and give the empty text.
  if (code >= 224) code = static_cast<unsigned char>(code - 32);
  // Subtracting the first code of the table gives the index: 'A' is 65 and reads entry 33.
  if (code >= 32 && code <= 126) return kAsciiNames[code - 32];
  if (code >= 161 && code <= 220) return kHighNames[code - 161];
  return {};
}

std::string cardinal_words(long long value) {
  // Negative values also give "zero" here. A minus sign in the text is spoken by expand_text
  // before the digits are read, so number_words passes no negative value.
  if (value <= 0) return "zero";
  // Beyond the fifteen digits that have words, the leading fifteen are read.
  auto number = static_cast<uint64_t>(value);
  while (number > text::kLargestCardinal) number /= 10;
  return text::cardinal_words(kGroupWords, text::kScaleWords, number);
}

std::string ordinal_words(long long value, Gender gender) {
  // From 2000 up the number is read as a cardinal and the gender has no effect.
  if (value >= 2000) return cardinal_words(value);
  if (value == 0) return "zero";
  // Four digits cover all the values that get this far. The value must not be negative, because
  // the digits serve as table indexes.
  const int units = static_cast<int>(value % 10);
  const int tens = static_cast<int>(value / 10 % 10);
  const int hundreds = static_cast<int>(value / 100 % 10);
  const int thousands = static_cast<int>(value / 1000 % 10);
  std::string out;
  // Each word goes in front of those already there, so the digits are handled from units to
  // thousands while the result reads from thousands to units. For 1005 the units put "quinto", the
  // tens and hundreds are skipped, and kThousandth lands before it.
  const auto put = [&](const char* word) { out = in_gender(word, gender) + " " + out; };
  if (units != 0) put(kOrdinalUnits[units]);
  if (tens != 0) put(kOrdinalTens[tens]);
  if (hundreds != 0) put(kOrdinalHundreds[hundreds]);
  if (thousands != 0) put(kThousandth);
  // Every word was put with a blank after it. Removing the last blank lets number_words attach a
  // plural "s" directly to the final word.
  return trimmed(out);
}

// Reads one number that starts at position and leaves position just after it. There are three
// readings: digit by digit when the run contains a hyphen, as an ordinal when a marker follows,
// and otherwise as a cardinal. The caller must start on a digit. Decimal parts are not handled
// here: expand_text calls again for the digits after the comma or period.
std::string TextExpansion::number_words(std::string_view text, size_t& position) {
  size_t end = position;
  bool hyphen = false;
  // This scan only looks ahead for a hyphen; position stays where it is until the reading has been
  // chosen.
  while (end < text.size() && (is_digit(text[end]) || text[end] == '-')) {
    hyphen = hyphen || text[end] == '-';
    ++end;
  }
  std::string out;
  // Codes and telephone numbers are not quantities, so "12-3" is read as "um", "dois", the name of
  // the hyphen and then the word for 3. Each word is preceded by a blank.
  if (hyphen) {
    for (; position < end; ++position) {
      out += ' ';
      out += text[position] == '-' ? "tra\xE7o" : kUnits[text[position] - '0'];
    }
    return out;
  }
  std::string prefix;
  // Zeros are spoken one by one while another digit follows: "007" gives the prefix "zero zero "
  // and leaves 7 as the value. The last zero of "0" or "00" stays behind and is read as the value
  // itself. This also keeps the zero of a decimal part such as "3,05".
  while (position + 1 < text.size() && text[position] == '0' && is_digit(text[position + 1])) {
    prefix += "zero ";
    ++position;
  }
  long long value = 0;
  int count = 0;
  while (position < text.size()) {
    // Fifteen digits fit in a long long without overflow. A longer run stops here, and expand_text
    // reads the remaining digits as a new number.
    if (is_digit(text[position]) && count < 15) {
      value = value * 10 + (text[position] - '0');
      ++count;
      ++position;
    } else if (text[position] == '.' && is_digit_at(text, position + 1) &&
               is_digit_at(text, position + 2) && is_digit_at(text, position + 3) &&
               !is_digit_at(text, position + 4)) {
      // A period is skipped as a thousands separator only when exactly three digits follow.
      // "1.234.567" gives 1234567, while in "3.1416" the fourth digit ends the number at 3 and
      // expand_text speaks the period.
      ++position;
    } else {
      break;
    }
  }
  const std::string_view rest = text.substr(position);
  const auto ordinal = [&](Gender gender, size_t advance, const char* plural) {
    // Moving position past the marker keeps its letters and period from being read again as text.
    // The plural is added to the last word only, so "2os." gives "segundos".
    position += advance;
    return ordinal_words(value, gender) + plural;
  };
  // These two bytes are the ordinal signs, which character_name also knows, as codes 186 and 170.
  // They need no period after them.
  if (rest.starts_with("\xBA")) return ordinal(Gender::kMasculine, 1, "");
  if (rest.starts_with("\xAA")) return ordinal(Gender::kFeminine, 1, "");
  // The letter forms count only with their period, so in "2 o" or "2o" the letter is left for
  // expand_text to read as a word.
  if (rest.starts_with("o.")) return ordinal(Gender::kMasculine, 2, "");
  if (rest.starts_with("a.")) return ordinal(Gender::kFeminine, 2, "");
  if (rest.starts_with("os.")) return ordinal(Gender::kMasculine, 3, "s");
  if (rest.starts_with("as.")) return ordinal(Gender::kFeminine, 3, "s");
  // Only the cardinal reading speaks the leading zeros; the ordinal readings above leave the
  // prefix out.
  return prefix + cardinal_words(value);
}

// Reads one word from position and leaves position after it. A word made up of consonants alone
// cannot be pronounced, so it comes back as the names of its letters, unless it is a known
// abbreviation followed by a period.
std::string TextExpansion::read_word(std::string_view text, size_t& position) const {
  const size_t start = position;
  bool all_consonants = true;
  while (position < text.size() && is_voice_letter(text[position])) {
    if (!is_voice_consonant(text[position])) all_consonants = false;
    ++position;
    // One hyphen after a letter belongs to the word, so "guarda-chuva" is read in one piece. It
    // does not affect all_consonants, which is changed only by letters.
    if (position < text.size() && text[position] == '-') ++position;
  }
  std::string word(text.substr(start, position - start));
  if (!all_consonants) return word;
  // The word must come back unspelled here, because expand_text looks up the same text in the
  // table once more to get the expansion.
  if (position < text.size() && text[position] == '.' && !abbreviations_.find(word).empty()) {
    return word;
  }
  std::string spelled;
  // The names are joined without a separator; any blank between them comes from the table, where
  // the names of 'c' and 'd' begin with one.
  for (char c : word) spelled += character_name(static_cast<unsigned char>(c));
  return spelled;
}

// Builds the output in one pass. The order of the branches matters: the narrow cases for hyphens
// and periods must come before the general ones that would also accept those characters. Each
// branch moves p forward by at least one, which is what ends the loop.
std::string TextExpansion::expand_text(std::string_view input) const {
  std::string single;
  // A text of one character is replaced by its name, so a lone "," is spoken instead of passing
  // through as a pause. The name then goes through the same loop as other text. The string is
  // declared outside this block because input becomes a view of it and is read until the end.
  if (input.size() == 1) {
    single = character_name(static_cast<unsigned char>(input[0]));
    input = single;
  }
  const std::string_view text = input;
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    const bool last = p + 1 == text.size();
    // A hyphen with a blank on both sides is a dash between phrases and becomes a comma: "a - b"
    // gives "a , b". The test p > 0 must come before text[p - 1] is read.
    if (c == '-' && p > 0 && text[p - 1] == ' ' && !last && text[p + 1] == ' ') {
      out += ',';
      ++p;
    } else if (c == '-' && !last && is_digit(text[p + 1])) {
      // A hyphen right after a letter was already taken by read_word, and one inside a run of
      // digits by number_words. What is left before a digit is read as a minus sign: "-5" gives
      // "menos cinco ".
      out += "menos ";
      ++p;
    } else if (is_digit(c)) {
      out += number_words(text, p) + " ";
      // The part after a comma or period is read as a number of its own, so "2,10" gives "dois",
      // the word for the comma and "dez". The loop goes on for chains such as "1.2.3". A comma or
      // period with no digit after it ends the loop and is left as punctuation.
      while (p + 1 < text.size() && (text[p] == ',' || text[p] == '.') && is_digit(text[p + 1])) {
        out += text[p] == ',' ? "v\xEDrgula " : "ponto ";
        ++p;
        out += number_words(text, p) + " ";
      }
    } else if (is_voice_letter(c)) {
      const std::string word = read_word(text, p);
      // An abbreviation counts only when a period and a blank follow. Without the blank, the
      // period is handled by the branches below.
      if (p + 1 < text.size() && text[p] == '.' && text[p + 1] == ' ') {
        const std::string expansion = abbreviations_.find(word);
        if (!expansion.empty()) {
          out += expansion;
          // The period belongs to the abbreviation and is dropped, so it does not end the
          // sentence. The blank after it is kept and passes through on the next round. The
          // expansion is added as it stands, so digits in it are not turned into words.
          ++p;
          continue;
        }
      }
      out += word;
    } else if (text.substr(p).starts_with("...")) {
      // This test comes before the one for a single period, which would otherwise speak the first
      // period of "...".
      out += "... ";
      p += 3;
    } else if (c == '.' && !last && text[p + 1] != ' ') {
      // A period with text right after it, as in "a.b", is spoken. One before a blank or at the
      // end of the text falls through to the next branch and stays as punctuation.
      out += " ponto ";
      ++p;
    } else if (passed_through(c)) {
      out += c;
      ++p;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      ++p;
    } else {
      // The blanks keep the name apart from its neighbours: "a+b" gives "a mais b". A code without
      // a name leaves only the two blanks.
      out += ' ' + character_name(static_cast<unsigned char>(c)) + ' ';
      ++p;
    }
  }
  return out;
}

}  // namespace zorave::mbrolavoice
