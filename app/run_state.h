// SPDX-License-Identifier: GPL-3.0-or-later
// What the letter preparer knows during one run.
#pragma once

#include <cstdint>
#include <string>

namespace zorave::app {

struct RunState {
  std::string list_file_name;
  std::string text_file_name;  // empty: the letter loop ends
  std::string subject;
  std::string user_name;
  std::string user_address;  // shortened to its bracketed part by the first letter
  std::string outbox;
  std::string person_line;
  int32_t letter_number = 0;
  int32_t letters_written = 0;
};

}  // namespace zorave::app
