// The window of the virtual platform: a grid of cells that holds what was
// drawn, and can be written out as text.
#pragma once

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/window.h"

namespace zorave::platform {

class VirtualWindow : public Window {
 public:
  // The grid exists from the start, so a dump is complete even when the
  // program never opened its window.
  VirtualWindow(EventQueue& events, int columns, int rows);

  bool create(const std::string& title, int columns, int rows) override;
  void destroy() override { created_ = false; }
  void draw_run(int column, int row, std::string_view chars, uint8_t attribute) override;
  void invalidate() override;
  void set_title(const std::string& title) override { title_ = title; }
  void beep() override { ++beeps_; }

  bool created() const { return created_; }
  const std::string& title() const { return title_; }
  int beeps() const { return beeps_; }
  char char_at(int column, int row) const;
  uint8_t attribute_at(int column, int row) const;
  // One row a line, trailing blanks removed, in UTF-8.
  std::string dump_text() const;

 private:
  EventQueue& events_;
  bool created_ = false;
  std::string title_;
  int beeps_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<char> chars_;
  std::vector<uint8_t> attributes_;
};

}  // namespace zorave::platform
