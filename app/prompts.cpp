// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompts.h"

#include <array>
#include <utility>

namespace zorave::app {
namespace {

// Looks up a prompt's text by name and brings a text both to the screen and to the ear. A linear
// search over this table supplies the text, and a private helper writes it with its line ends.
// Both say methods write before they sound, so the words are already sent to the console when
// speech starts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kPromptTable = {{
    {"PCINIC", "Preparador de cartas para lista de pessoas"},
    {"PCNOMARQ", "Nome do arquivo com a lista de pessoas"},
    {"PCARQNAO", "Arquivo com a lista de pessoas n\xE3o existe"},
    {"PCNOMDST", "Nome do arquivo a distribuir"},
    {"PCTXTNAO", "Arquivo de texto n\xE3o existe"},
    {"PCASSUNT", "Assunto"},
    {"PCGERAND", "Gerando cartas"},
    {"PCFALESP", "Faltou espa\xE7o no disco"},
    {"PCCARGER", "Cartas geradas  "},
    {"PCFIM", "Programa terminado"},
}};

}  // namespace

std::string prompt_text(std::string_view name) {
  for (const auto& [prompt, text] : kPromptTable) {
    if (prompt == name) return std::string(text);
  }
  return "--> Mensagem invalida: " + std::string(name);
}

void Prompts::show(std::string_view text, int line_ends) {
  console_.write(text);
  // A count of 0 leaves the cursor behind the text, so LetterPreparer::end_run can put its number
  // on the same line.
  for (int k = 0; k < line_ends; ++k) console_.write_line();
}

void Prompts::say_text(std::string_view text, int line_ends) {
  show(text, line_ends);
  talk_.speak_text(text);
}

void Prompts::say_prompt(std::string_view name, int line_ends) {
  const std::string text = prompt_text(name);
  show(text, line_ends);
  // An unknown name looks for the recording of that name.
  if (talk_.prompt_exists(name)) {
    talk_.play_prompt(name);
  } else {
    talk_.speak_text(text);
  }
}

}  // namespace zorave::app
