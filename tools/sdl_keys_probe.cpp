// SPDX-License-Identifier: GPL-3.0-or-later
// A console on the SDL platform for the platform's tests and benchmarks.
//   sdl_keys_probe keys     shows and prints the bytes of the keys typed,
//                           one key a line, until Escape (the keyboard check)
//   sdl_keys_probe screen   writes "AB" on row 1 and, on colour 1, "Cd" from
//                           row 2 column 3 to the end of the row; then
//                           waits for Escape
//   sdl_keys_probe scroll   writes the same, then a line feed on the last row,
//                           which scrolls the screen up by one row; then
//                           waits for Escape
// Before anything else it prints "cell W H" (the cell size in pixels) and
// "ready" once the window is shown.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/keys_command.h"
#include "platform/sdl/sdl_platform.h"

namespace {

using namespace zorave;

void print_line(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Row 1: "AB" in the configured colours; row 2 from column 3: "Cd" on
// colour 1, and colour 1 to the end of the row.
void write_screen(console::Console& console) {
  console.write("AB");
  console.go_to_position(3, 2);
  console.set_background_colour(1);
  console.write("Cd");
  console.clear_to_end_of_line();
}

// The screen above, scrolled up by one row from the last one.
void write_scrolled_screen(console::Console& console) {
  write_screen(console);
  console.set_background_colour(0);
  console.go_to_position(1, 25);
  console.write("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "keys";
  if (mode != "keys" && mode != "screen" && mode != "scroll") {
    std::fprintf(stderr, "usage: sdl_keys_probe keys|screen|scroll\n");
    return 2;
  }
  auto sdl = platform::SdlPlatform::open();
  if (!sdl) return 1;
  console::Console console(sdl->platform());
  console.key_available();
  const platform::FontMetrics metrics = sdl->platform().window.font_metrics();
  print_line("cell " + std::to_string(metrics.average_width) + " " +
             std::to_string(metrics.height + metrics.external_leading));
  if (mode == "screen") write_screen(console);
  if (mode == "scroll") write_scrolled_screen(console);
  sdl->window().show_drawing();
  print_line("ready");
  if (mode == "keys") console::run_keys_command(console, print_line);
  while (console.read_key() != 27) {
  }
  console.close_console();
}
