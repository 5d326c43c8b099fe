// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term/terminal_message_box.h"

#include <algorithm>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

// Wraps a message to the terminal's width, draws it with a title and an OK line inside a frame,
// and holds the caller until a key or a closing message ends the box. show runs the steps in
// order: wrap_message_text makes the lines, draw composes the whole box as one string and writes
// it in a single call, and wait_for_dismissal drains the event queue and posts back what belongs
// to the program. Text is one byte to a column, so byte counts serve as widths until shown turns a
// line into UTF-8.
constexpr int kGridColumns = 80;
constexpr int kGridRows = 25;
constexpr size_t kLongestTextLine = 60;
// Frame and one blank on either side of the text.
constexpr int kSideWidth = 2;
// The top frame, the blank line above OK, the OK line, the bottom frame.
constexpr int kFrameRows = 4;
constexpr std::string_view kColours = "\x1b[0;30;47m";

void wrap_paragraph(std::string_view paragraph, size_t width, std::vector<std::string>& lines) {
  // The body runs once even for an empty paragraph, so a blank line in the text stays a blank line
  // in the box.
  do {
    if (paragraph.size() <= width) {
      lines.emplace_back(paragraph);
      return;
    }
    // The search includes index `width` itself, so a word ending exactly at the edge stays whole:
    // at width 5, "hello world" is cut at 5 into "hello" and "world". A blank at index 0 does not
    // count, as it would give an empty line.
    size_t cut = paragraph.rfind(' ', width);
    const bool at_blank = cut != std::string_view::npos && cut > 0;
    if (!at_blank) cut = width;
    lines.emplace_back(paragraph.substr(0, cut));
    paragraph.remove_prefix(at_blank ? cut + 1 : cut);
  } while (!paragraph.empty());
}

// The UTF-8 of a line of the system's text; control bytes, and the five
// bytes Windows-1252 leaves undefined, show as blanks.
std::string shown(std::string_view line) {
  std::string text(line);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool undefined =
        byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    // A byte is replaced, not removed, so the padding that framed works out from the line's size
    // still fits.
    if (byte < 32 || byte == 127 || undefined) c = ' ';
  }
  return cp1252_to_utf8(text);
}

std::string repeated(std::string_view piece, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += piece;
  return out;
}

std::string move_to(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

std::vector<std::string> wrap_message_text(std::string_view text, size_t width) {
  // With a width of 0, wrap_paragraph would cut nothing off and never end.
  width = std::max<size_t>(width, 1);
  std::vector<std::string> lines;
  for (;;) {
    const size_t end = text.find('\n');
    std::string_view paragraph = text.substr(0, end);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    wrap_paragraph(paragraph, width, lines);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

void TerminalMessageBox::show(const std::string& title, const std::string& text) {
  const Size terminal = device_.size();
  const int columns = std::clamp(terminal.width, 1, kGridColumns);
  const size_t width = std::min<size_t>(kLongestTextLine,
                                        static_cast<size_t>(std::max(columns - 2 * kSideWidth, 1)));
  draw(title, wrap_message_text(text, width));
  wait_for_dismissal();
  window_.redraw();
}

void TerminalMessageBox::draw(const std::string& title, const std::vector<std::string>& lines) {
  const Size terminal = device_.size();
  const int columns = std::clamp(terminal.width, 1, kGridColumns);
  const int rows = std::clamp(terminal.height, 1, kGridRows);
  // Lines that do not fit are left out: 25 rows leave room for 21.
  const int shown_lines = std::min(static_cast<int>(lines.size()), std::max(rows - kFrameRows, 0));
  // The title sits in the top frame, cut to what fits in it.
  const std::string heading =
      title.empty()
          ? std::string()
          : std::string(" ")
                .append(title, 0, static_cast<size_t>(std::max(columns - 2 * kSideWidth - 2, 0)))
                .append(" ");
  // The widest of title, shown lines and "OK" sets the width. For the title "Note" and the text
  // "Hi", heading is 6 with its blanks, so inner is 6, width 10 and inside 8; on 80 columns the
  // box starts at column 35.
  size_t inner = std::max<size_t>(heading.size(), 2);
  for (int k = 0; k < shown_lines; ++k)
    inner = std::max(inner, lines[static_cast<size_t>(k)].size());
  const int width = static_cast<int>(inner) + 2 * kSideWidth;
  const int height = shown_lines + kFrameRows;
  const int left = std::max((columns - width) / 2, 0);
  const int top = std::max((rows - height) / 2, 0);
  const int inside = width - 2;

  const auto framed = [&](std::string_view line) {
    const int pad = inside - 2 - static_cast<int>(line.size());
    return "\xE2\x94\x82 " + shown(line) + std::string(static_cast<size_t>(std::max(pad, 0)), ' ') +
           " \xE2\x94\x82";
  };
  std::string out(kColours);
  out += move_to(left, top) + "\xE2\x94\x8C" + shown(heading) +
         repeated("\xE2\x94\x80", inside - static_cast<int>(heading.size())) + "\xE2\x94\x90";
  int row = top + 1;
  for (int k = 0; k < shown_lines; ++k) {
    out += move_to(left, row++) + framed(lines[static_cast<size_t>(k)]);
  }
  out += move_to(left, row++) + framed("");
  const std::string ok = std::string(static_cast<size_t>((inside - 2 - 2) / 2), ' ') + "OK";
  out += move_to(left, row++) + framed(ok);
  // row is not advanced here, so row - 1 below is still the OK line.
  out += move_to(left, row) + "\xE2\x94\x94" + repeated("\xE2\x94\x80", inside) + "\xE2\x94\x98";
  // The cursor waits on the OK.
  out += "\x1b[0m" + move_to(left + 2 + static_cast<int>(ok.size()) - 2, row - 1);
  device_.write(out);
}

void TerminalMessageBox::wait_for_dismissal() {
  // Messages for the program are held here, since posting them at once would bring them back to
  // the next peek.
  std::vector<Message> kept;
  uint32_t typed = 0;  // the character the dismissing key types, once known
  bool dismissed = false;
  while (!dismissed) {
    events_.wait();
    Message message;
    while (!dismissed && events_.peek(message)) {
      switch (message.type) {
        case MessageType::KeyDown:
          if (message.code == key::kEnter || message.code == key::kEscape) {
            dismissed = true;
            typed = message.code == key::kEnter ? 13 : 27;
          }
          break;
        case MessageType::SysKeyDown:
        case MessageType::KeyUp:
        case MessageType::Char:
          break;
        case MessageType::Close:
        case MessageType::Destroy:
        case MessageType::Quit:
          kept.push_back(message);
          dismissed = true;
          break;
        default:
          kept.push_back(message);
          break;
      }
    }
  }
  // The character of the dismissing key comes right after it and belongs
  // to the box too; whatever else came meanwhile is the program's.
  Message message;
  while (events_.peek(message)) {
    if (typed != 0 && message.type == MessageType::Char && message.code == typed) {
      // One character is swallowed at most; a second one like it goes to the program.
      typed = 0;
      continue;
    }
    kept.push_back(message);
  }
  // The queue has been emptied by now, so posting in this order keeps the messages as they came.
  for (const Message& waiting : kept) events_.post(waiting);
}

}  // namespace zorave::platform
