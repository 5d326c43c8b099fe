#include "app/prompts.h"

#include <array>
#include <utility>

namespace zorave::app {
namespace {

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

void Prompts::say_prompt(std::string_view name, int line_ends) {
  console_.write(prompt_text(name));
  for (int k = 0; k < line_ends; ++k) console_.write_line();
}

void Prompts::write_and_speak_number(int32_t number) {
  console_.write(std::to_string(number));
}

}  // namespace zorave::app
