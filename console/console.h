// SPDX-License-Identifier: GPL-3.0-or-later
// The console: the window with its text screen, the key queue, and every
// wait of the program. Waits run the message pump, so painting, keys, focus
// changes and close requests are handled inside them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/player_host.h"
#include "console/console_window.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/tone.h"
#include "platform/platform.h"

namespace zorave::console {

// The console is the wave player's host: its key queue, pump and delays.
class Console final : public audio::PlayerHost, private ScreenView {
 public:
  using WaveDoneHook = audio::PlayerHost::WaveDoneHook;

  // Takes over the platform's window; the window itself is made by the
  // first operation that writes, draws or waits for input.
  explicit Console(platform::Platform& platform);
  // The running program's name, as its messages on standard error begin.
  std::string program_name() const { return platform_.process.program_name(); }
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes bytes at the cursor (creating the window first if needed).
  void write_text(std::string_view bytes);
  // One write statement of the program's standard output: handed to
  // write_text in pieces of at most 128 characters, with one message pump
  // after each piece.
  void write(std::string_view text) override;
  void write_line(std::string_view text = {});

  void go_to_position(int column, int row) { screen_.go_to_position(column, row); }
  int current_column() const { return screen_.current_column(); }
  int current_row() const { return screen_.current_row(); }
  void clear_to_end_of_line();
  // Sets the background of the current attribute, unless the settings fix
  // the colours.
  void set_background_colour(int colour);
  uint8_t text_attribute() const { return screen_.text_attribute(); }
  void set_text_attribute(uint8_t attribute) { screen_.set_text_attribute(attribute); }
  uint8_t character_at(int row, int column) const { return screen_.character_at(row, column); }
  uint8_t attribute_at(int row, int column) const { return screen_.attribute_at(row, column); }
  const ScreenBuffer& screen() const { return screen_; }

  // The clipboard's plain text. Copying takes the text up to a zero byte;
  // pasting stores at most capacity - 1 characters in `buffer`, and leaves
  // it as it was when the capacity is 0 or the clipboard cannot be had.
  void copy_text_to_clipboard(std::string_view text);
  void paste_text_from_clipboard(std::string& buffer, size_t capacity);

  // Runs the message pump; true when a key byte is waiting.
  bool key_available() override;
  // On unless set off.
  // Waits for a key byte and removes it; an extended key takes two calls.
  // The caret shows under the cursor while the window has the focus.
  uint8_t read_key();
  // The program's standard line input: echoed typing with Backspace, ended
  // by Enter; stores the text, then CR and LF, and returns the length.
  size_t plain_line_input(std::string& line, size_t capacity = 128) override;
  KeyQueue& key_queue() { return queue_; }
  // The modifiers held when the key of the byte read last was typed.
  uint8_t held_modifiers() const { return queue_.last_modifiers(); }
  // Told of every byte read_key returns (the sound log lists them).
  void set_key_observer(std::function<void(uint8_t)> observer) {
    key_observer_ = std::move(observer);
  }
  // Called when a key reader waits with nothing queued after a character
  // that cannot be typed (outside the character set) arrived: the talking
  // services sound the error beep there, in the program's own course
  // rather than inside the message handling.
  void set_untypable_hook(std::function<void()> hook) { untypable_hook_ = std::move(hook); }
  // Blocks until the next message arrives (it is left for the pump).
  void wait_message() {
    ensure_window();
    platform_.events.wait();
  }
  Keyboard& keyboard() { return keyboard_; }

  // Braille mode 0 (off), 1 or 2 (a larger value means 1), announced by
  // its tones. A platform without key-up events keeps mode 0 and says so
  // once on standard error.
  void set_braille_mode(int mode);
  int braille_mode() const { return keyboard_.braille().mode(); }
  void sound_tone(int frequency) { tones_.sound_tone(frequency); }
  void stop_tone() { tones_.stop_tone(); }

  void message_pump() override;
  void pumped_delay(uint32_t milliseconds) override;
  // Drains the key queue, destroys the window and ends the program with
  // `exit_code` (0 after a normal end).
  [[noreturn]] void close_console(int exit_code = 0);

  platform::DateTime get_date_time() const { return platform_.clock.local_time(); }
  void set_wave_out_done_hook(WaveDoneHook hook) override { wave_done_hook_ = std::move(hook); }
  // Engine objects registered for their notifications: each hears the
  // EngineNotify messages posted to its id and every wave-out buffer that
  // comes back (the wave player's hook hears them too).
  using NotifyTarget = std::function<void(uintptr_t event)>;
  using BufferTarget = std::function<void(uintptr_t tag)>;
  uintptr_t add_notify_target(NotifyTarget on_notify, BufferTarget on_buffer);
  void remove_notify_target(uintptr_t id);
  bool window_created() const { return window_.created(); }

  // Whose cursor the console cursor stands for while keys are read: the
  // line editor's or the screen review's. A braille display's routing keys
  // move that cursor; they do nothing while it is no one's.
  enum class CursorOwner { kNone, kLineEditor, kScreenReview };
  CursorOwner cursor_owner() const { return cursor_owner_; }
  // True while a reader waits in read_key for a key to come.
  bool awaiting_key() const { return awaiting_key_; }
  // Gives the cursor to `owner` for the life of the scope.
  class CursorOwnerScope {
   public:
    CursorOwnerScope(Console& console, CursorOwner owner)
        : console_(console), previous_(console.cursor_owner_) {
      console_.cursor_owner_ = owner;
    }
    ~CursorOwnerScope() { console_.cursor_owner_ = previous_; }
    CursorOwnerScope(const CursorOwnerScope&) = delete;
    CursorOwnerScope& operator=(const CursorOwnerScope&) = delete;

   private:
    Console& console_;
    CursorOwner previous_;
  };

 private:
  static constexpr size_t kOutputBuffer = 128;

  void ensure_window();
  void dispatch(const platform::Message& message);
  void on_key_down(const platform::Message& message);
  void on_system_key_down(const platform::Message& message);
  void on_key_up(const platform::Message& message);
  // Runs the untypable hook once for the characters that came since.
  void report_untypable();
  void act_on(Keyboard::Outcome outcome);
  void on_focus(bool gained);
  void on_destroy();
  [[noreturn]] void end_with_quit();
  [[noreturn]] void end_program(int exit_code);
  void sound_for(int frequency, uint32_t milliseconds);
  // What is left to do when the program ends with the window still there.
  void at_program_end();
  // ScreenView
  void show_row_part(int row, int first, int last) override;
  void scrolled() override { window_.scrolled(); }
  void bell() override { platform_.window.beep(); }

  platform::Platform& platform_;
  ScreenBuffer screen_;
  ConsoleWindow window_;
  KeyQueue queue_;
  Keyboard keyboard_{queue_};
  ToneSounder tones_;
  WaveDoneHook wave_done_hook_;
  struct Target {
    uintptr_t id;
    NotifyTarget on_notify;
    BufferTarget on_buffer;
  };
  std::vector<Target> notify_targets_;
  uintptr_t next_target_ = 0;
  std::function<void(uint8_t)> key_observer_;
  std::function<void()> untypable_hook_;
  bool untypable_typed_ = false;
  bool awaiting_key_ = false;
  bool has_focus_ = false;
  bool closing_ = false;
  CursorOwner cursor_owner_ = CursorOwner::kNone;
  // The user was told that braille modes need key-up events.
  bool told_no_braille_ = false;
  // Lets the end-of-program action know whether this console still exists.
  std::shared_ptr<Console*> self_;
};

}  // namespace zorave::console
