// SPDX-License-Identifier: GPL-3.0-or-later
// The letter preparer: the set-up dialogue, the letter loop and the end.
#pragma once

#include <string>

#include "app/family.h"
#include "app/letter_writer.h"
#include "app/prompts.h"
#include "app/run_state.h"
#include "config/configuration.h"
#include "console/console.h"
#include "platform/files.h"

namespace zorave::app {

class LetterPreparer {
 public:
  explicit LetterPreparer(Family& family);

  // Runs the dialogue, writes the letters and ends the program.
  [[noreturn]] void run();
  // Announces the count of letters and ends the program.
  [[noreturn]] void end_run();

  const RunState& state() const { return state_; }

 private:
  void set_up();
  // Says once, at the start, that the settings give no sender address, so
  // that every letter would go out with an empty sender ("MAIL FROM:<>").
  void warn_of_blank_sender();
  // False, told on standard error and said, when the sender's name or
  // address holds a character that could forge header lines.
  bool sender_is_safe(const std::string& user_name, const std::string& user_address);
  void letter_loop();
  void refuse_person_line(long long number, const std::string& fault) const;
  static bool is_person_line(const std::string& line);

  Family& family_;
  console::Console& console_;
  config::Configuration& configuration_;
  platform::FileSystem& files_;
  RunState state_;
  Prompts prompts_;
  LetterWriter writer_;
  std::string prompt_directory_;
  std::unique_ptr<platform::InputFile> list_;
};

}  // namespace zorave::app
