// SPDX-License-Identifier: GPL-3.0-or-later
// The letter preparer's prompts: each has a name (the base name of its
// recording) and a text shown exactly as written.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "talk/speech.h"

namespace zorave::app {

// The text of a prompt; a name outside the table gives
// "--> Mensagem invalida: " followed by the name.
std::string prompt_text(std::string_view name);

class Prompts {
 public:
  Prompts(console::Console& console, talk::TalkingServices& talk)
      : console_(console), talk_(talk) {}

  // Shows one prompt followed by `line_ends` line ends, and plays its
  // recording, or speaks its text when there is none.
  void say_prompt(std::string_view name, int line_ends);
  // Shows a text that has no recording, followed by `line_ends` line ends,
  // and speaks it.
  void say_text(std::string_view text, int line_ends);
  // Writes the decimal number where the cursor stands, and speaks it.
  void write_and_speak_number(int32_t number) { talk_.write_and_speak_number(number); }

 private:
  void show(std::string_view text, int line_ends);

  console::Console& console_;
  talk::TalkingServices& talk_;
};

}  // namespace zorave::app
