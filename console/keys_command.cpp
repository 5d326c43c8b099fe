// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keys_command.h"

namespace zorave::console {
namespace {

// Writes each queued key byte to the console as a decimal line, also passing it to the optional
// callback, until a plain Escape ends the loop.
constexpr uint8_t kEscape = 27;

}  // namespace

void run_keys_command(Console& console, const std::function<void(const std::string&)>& also) {
  console.key_available();  // opens the window
  for (;;) {
    const uint8_t byte = console.read_key();
    std::string line = std::to_string(byte);
    // The code byte is consumed here, so an extended code of 27 cannot end the loop.
    if (byte == 0) {
      line += ' ';
      line += std::to_string(console.read_key());
    }
    console.write_line(line);
    if (also) also(line);
    if (byte == kEscape) break;
  }
  console.close_console();
}

}  // namespace zorave::console
