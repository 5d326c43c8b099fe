// SPDX-License-Identifier: GPL-3.0-or-later
// A message box drawn over the terminal: centered on the console's grid,
// framed, its text wrapped, an OK line below it. It waits for Enter or
// Escape, then the console's screen is drawn again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/term/terminal_window.h"

namespace zorave::platform {

class TerminalMessageBox : public MessageBox {
 public:
  TerminalMessageBox(EventQueue& events, TerminalDevice& device, TerminalWindow& window)
      : events_(events), device_(device), window_(window) {}
  // Keys typed while the box is shown go to the box: Enter or Escape
  // dismisses it, the others are dropped. Every other message waits for
  // the program; a request to close or quit also dismisses the box.
  void show(const std::string& title, const std::string& text) override;

 private:
  void draw(const std::string& title, const std::vector<std::string>& lines);
  void wait_for_dismissal();

  EventQueue& events_;
  TerminalDevice& device_;
  TerminalWindow& window_;
};

// `text` in lines of at most `width` characters: broken at a blank where
// one is near, inside a longer word where it must be. The text's own line
// ends (LF or CR LF) are kept.
std::vector<std::string> wrap_message_text(std::string_view text, size_t width);

}  // namespace zorave::platform
