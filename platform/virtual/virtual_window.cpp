#include "platform/virtual/virtual_window.h"

#include "platform/encoding.h"

namespace zorave::platform {

VirtualWindow::VirtualWindow(EventQueue& events, int columns, int rows)
    : events_(events),
      columns_(columns),
      rows_(rows),
      chars_(static_cast<size_t>(columns * rows), ' '),
      attributes_(chars_.size(), 0) {}

bool VirtualWindow::create(const std::string& title, int columns, int rows) {
  if (columns_ != columns || rows_ != rows) {
    columns_ = columns;
    rows_ = rows;
    chars_.assign(static_cast<size_t>(columns * rows), ' ');
    attributes_.assign(chars_.size(), 0);
  }
  title_ = title;
  created_ = true;
  return true;
}

void VirtualWindow::draw_run(int column, int row, std::string_view chars, uint8_t attribute) {
  if (row < 0 || row >= rows_ || column < 0) return;
  for (size_t k = 0; k < chars.size() && column + static_cast<int>(k) < columns_; ++k) {
    const size_t cell = static_cast<size_t>(row * columns_ + column) + k;
    chars_[cell] = chars[k];
    attributes_[cell] = attribute;
  }
}

void VirtualWindow::invalidate() {
  Message paint;
  paint.type = MessageType::Paint;
  events_.post(paint);
}

char VirtualWindow::char_at(int column, int row) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return ' ';
  return chars_[static_cast<size_t>(row * columns_ + column)];
}

uint8_t VirtualWindow::attribute_at(int column, int row) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return 0;
  return attributes_[static_cast<size_t>(row * columns_ + column)];
}

std::string VirtualWindow::dump_text() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string line(chars_.begin() + row * columns_, chars_.begin() + (row + 1) * columns_);
    const size_t last = line.find_last_not_of(' ');
    line.erase(last == std::string::npos ? 0 : last + 1);
    out += cp1252_to_utf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace zorave::platform
