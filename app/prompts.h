// The letter preparer's prompts: each has a name (the base name of its
// recording) and a text shown exactly as written.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace zorave::app {

// The text of a prompt; a name outside the table gives
// "--> Mensagem invalida: " followed by the name.
std::string prompt_text(std::string_view name);

class Prompts {
 public:
  explicit Prompts(console::Console& console) : console_(console) {}

  // Shows one prompt followed by `line_ends` line ends. The prompts are
  // shown only; their voice comes with the talking services.
  void say_prompt(std::string_view name, int line_ends);
  // Writes the decimal number right where the cursor stands.
  void write_and_speak_number(int32_t number);

 private:
  console::Console& console_;
};

}  // namespace zorave::app
