// The console: the window with its text screen, the key queue, and every
// wait of the program. Waits run the message pump, so painting, keys and
// close requests are handled inside them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "platform/platform.h"

namespace zorave::console {

class Console : private ScreenView {
 public:
  using WaveDoneHook = std::function<void(uintptr_t, uintptr_t)>;

  explicit Console(platform::Platform& platform);

  // Writes bytes at the cursor (creating the window first if needed).
  void write_text(std::string_view bytes);
  // One write statement of the program's standard output: handed to
  // write_text in pieces of at most 128 characters, with one message pump
  // after each piece.
  void write(std::string_view text);
  void write_line(std::string_view text = {});

  void go_to_position(int column, int row) { screen_.go_to_position(column, row); }
  int current_column() const { return screen_.current_column(); }
  int current_row() const { return screen_.current_row(); }
  void clear_to_end_of_line();
  uint8_t character_at(int row, int column) const { return screen_.character_at(row, column); }
  uint8_t attribute_at(int row, int column) const { return screen_.attribute_at(row, column); }
  const ScreenBuffer& screen() const { return screen_; }

  // Runs the message pump; true when a key byte is waiting.
  bool key_available();
  // Waits for a key byte and removes it; an extended key takes two calls.
  uint8_t read_key();
  // The program's standard line input: echoed typing with Backspace, ended
  // by Enter; stores the text, then CR and LF, and returns the length.
  size_t plain_line_input(std::string& line, size_t capacity = 128);
  KeyQueue& key_queue() { return queue_; }
  Keyboard& keyboard() { return keyboard_; }

  void message_pump();
  void pumped_delay(uint32_t milliseconds);
  [[noreturn]] void close_console();

  platform::DateTime get_date_time() const { return platform_.clock.local_time(); }
  void set_wave_out_done_hook(WaveDoneHook hook) { wave_done_hook_ = std::move(hook); }
  bool window_created() const { return created_; }

 private:
  static constexpr size_t kOutputBuffer = 128;
  static constexpr size_t kTitleLimit = 79;

  void ensure_window();
  void dispatch(const platform::Message& message);
  void on_destroy();
  void paint_all();
  // ScreenView
  void show_row_part(int row, int first, int last) override;
  void scrolled() override { paint_all(); }
  void bell() override { platform_.window.beep(); }

  platform::Platform& platform_;
  ScreenBuffer screen_;
  KeyQueue queue_;
  Keyboard keyboard_{queue_};
  WaveDoneHook wave_done_hook_;
  bool created_ = false;
  bool closing_ = false;
};

}  // namespace zorave::console
