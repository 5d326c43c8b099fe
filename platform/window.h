// The console window as the core needs it: a grid of cells drawn in runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorave::platform {

class Window {
 public:
  virtual ~Window() = default;
  virtual bool create(const std::string& title, int columns, int rows) = 0;
  virtual void destroy() = 0;
  // Draws `chars` from (column, row), 0-based, all in one attribute
  // (foreground in bits 0-3, background in bits 4-7).
  virtual void draw_run(int column, int row, std::string_view chars, uint8_t attribute) = 0;
  // Asks for the whole client area to be painted again; a Paint message follows.
  virtual void invalidate() = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void beep() = 0;
  // Every byte the program writes to the console, before the screen rules;
  // front ends that show a text stream instead of the grid use it.
  virtual void text_written(std::string_view /*bytes*/) {}
};

}  // namespace zorave::platform
