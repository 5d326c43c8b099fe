// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard of a program running in a text terminal: the desktop's
// clipboard through its command-line tools when a graphical session is
// there (wl-copy and wl-paste under Wayland, xclip under X), and a
// clipboard kept inside the program otherwise, or when the tools cannot be
// started. The tools are started with an argument vector, never through a
// shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorave::platform {

struct ClipboardTools {
  std::vector<std::string> copy;   // reads the text on its standard input
  std::vector<std::string> paste;  // writes the text on its standard output
};

// The tools of the graphical session named by the values of WAYLAND_DISPLAY
// and DISPLAY (null or empty: not set), or none.
std::optional<ClipboardTools> desktop_clipboard_tools(const char* wayland_display,
                                                      const char* display);

class TerminalClipboard {
 public:
  explicit TerminalClipboard(std::optional<ClipboardTools> tools) : tools_(std::move(tools)) {}

  // Text in Windows-1252. Copying always succeeds: the program keeps the
  // text itself as well, for when the desktop's tools fail.
  bool copy(std::string_view text);
  std::optional<std::string> text();

 private:
  std::optional<ClipboardTools> tools_;
  std::string own_;
};

}  // namespace zorave::platform
