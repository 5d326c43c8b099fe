// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/line_input.h"

namespace zorave::console {

// Collects typed bytes into a line and echoes them; once kLineCapacity characters are held,
// further ones are dropped without echo.
std::string read_a_line(Console& console) {
  std::string line;
  for (;;) {
    const uint8_t code = console.read_key();
    if (code == 13) break;
    if (code == 27) {
      line.clear();
      break;
    }
    // Unless the second byte is consumed, it would count as typing: a code byte of 72 would enter
    // H.
    if (code == 0) {
      console.read_key();  // the code byte of a function or cursor key
    } else if (code == 8) {
      if (!line.empty()) {
        line.pop_back();
        console.write_text("\b");
      }
    } else if (code >= 32 && line.size() < kLineCapacity) {
      line.push_back(static_cast<char>(code));
      console.write_text(std::string_view(line).substr(line.size() - 1));
    }
  }
  console.write_text("\r\n");
  return line;
}

}  // namespace zorave::console
