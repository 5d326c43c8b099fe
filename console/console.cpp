// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zorave::console {
namespace {

using platform::Message;
using platform::MessageType;
namespace key = platform::key;

// Runs the program's text console: output goes to the screen buffer, input comes from a key queue,
// and the message pump links both to the platform. Reading a key, writing text and delays all end
// up in the pump, which passes messages to the keyboard, the window or registered callbacks.
// Handlers can therefore run inside any of these calls, and some of them pump again or end the
// program. The window is made on first need by ensure_window.
constexpr int kQuitExitCode = 255;
const char* const kEndedTitle = "Programa terminado";
// In milliseconds, for each tone. Switching a braille mode on plays two, so it takes at least 400
// ms.
constexpr uint32_t kToneLength = 200;

}  // namespace

Console::Console(platform::Platform& platform)
    : platform_(platform),
      window_(platform, screen_),
      tones_(platform.tone),
      self_(std::make_shared<Console*>(this)) {
  // The action holds a weak pointer because the process object may run it after this console is
  // gone; lock() then gives null and nothing is done.
  platform_.process.at_end([self = std::weak_ptr<Console*>(self_)] {
    if (const auto console = self.lock()) (*console)->at_program_end();
  });
}

Console::~Console() {
  // From here on the end-of-program action no longer finds the console, before its other members
  // are destroyed.
  self_.reset();
}

void Console::at_program_end() {
  if (!window_.created()) return;
  window_.set_title(kEndedTitle);
  keyboard_.set_break_checking(false);
}

void Console::ensure_window() {
  if (window_.created()) return;
  // After a failed creation nothing is remembered, so the next call that needs the window tries
  // again.
  if (!window_.create()) return;
  // Comes after creation because its tones run the message pump, whose handlers may come back here
  // and must find the window made.
  set_braille_mode(window_.settings().braille_mode);
}

void Console::write_text(std::string_view bytes) {
  ensure_window();
  // The platform hears of the raw bytes before the screen buffer handles them and calls back
  // through ScreenView.
  platform_.window.text_written(bytes);
  screen_.write(bytes, *this);
}

void Console::write(std::string_view text) {
  // The body runs at least once, so even an empty text makes the window and pumps messages. 300
  // characters go out as 128, 128 and 44.
  do {
    const std::string_view piece = text.substr(0, kOutputBuffer);
    text.remove_prefix(piece.size());
    write_text(piece);
    key_available();
  } while (!text.empty());
}

void Console::write_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  write(line);
}

void Console::clear_to_end_of_line() {
  ensure_window();
  screen_.clear_to_end_of_line(*this);
}

void Console::set_background_colour(int colour) {
  if (window_.settings().colours_fixed) return;
  // The low four bits hold the text colour and the high four the background: attribute 0x07 with
  // colour 1 becomes 0x17.
  const auto attribute =
      static_cast<uint8_t>((screen_.text_attribute() & 0x0F) | ((colour & 0x0F) << 4));
  screen_.set_text_attribute(attribute);
}

void Console::show_row_part(int row, int first, int last) {
  window_.draw_row_part(row, first, last);
}

void Console::copy_text_to_clipboard(std::string_view text) {
  // Without a zero byte, find gives npos and the whole text is copied.
  platform_.window.copy_to_clipboard(text.substr(0, text.find('\0')));
}

void Console::paste_text_from_clipboard(std::string& buffer, size_t capacity) {
  // Also keeps capacity - 1 below from wrapping round to a huge length.
  if (capacity == 0) return;
  const std::optional<std::string> text = platform_.window.clipboard_text();
  if (!text) return;
  const std::string_view plain = std::string_view(*text).substr(0, text->find('\0'));
  buffer.assign(plain.substr(0, capacity - 1));
}

bool Console::key_available() {
  ensure_window();
  // Key messages reach the queue only through the pump, so it runs before the queue is looked at.
  message_pump();
  return !queue_.empty();
}

uint8_t Console::read_key() {
  // A byte already queued is returned at once, without pumping.
  if (queue_.empty()) {
    ensure_window();
    // Tells on_focus to show the caret if the focus arrives during the wait.
    awaiting_key_ = true;
    if (has_focus_) window_.show_caret();
    report_untypable();
    while (queue_.empty()) {
      platform_.events.wait();
      key_available();
      // If a key came in the same pump, the report is put off until a reader next has to wait.
      if (queue_.empty()) report_untypable();
    }
    window_.remove_caret();
    awaiting_key_ = false;
  }
  const uint8_t key = queue_.pop();
  if (key_observer_) key_observer_(key);
  return key;
}

size_t Console::plain_line_input(std::string& line, size_t capacity) {
  line.clear();
  for (;;) {
    const uint8_t code = read_key();
    if (code == 13) break;
    if (code == 8) {
      if (!line.empty()) {
        line.pop_back();
        write_text("\b");
      }
    } else if (code >= 32 && line.size() + 2 < capacity) {
      line.push_back(static_cast<char>(code));
      write_text(std::string_view(line).substr(line.size() - 1));
    }
  }
  line += "\r\n";
  write_text("\r\n");
  return line.size();
}

void Console::set_braille_mode(int mode) {
  // Also makes the "next mode" key cycle: 2 + 1 is out of range and becomes 1, so stepping on
  // never leads back to off.
  if (mode < 0 || mode > 2) mode = 1;
  // The chords are typed on key-ups, which some platforms never report.
  if (mode != 0 && !platform_.window.reports_key_up()) {
    if (!told_no_braille_) {
      std::fprintf(stderr,
                   "%s: braille modes are not available in a text terminal"
                   " (it reports no key-up events)\n",
                   program_name().c_str());
    }
    told_no_braille_ = true;
    // The mode stays as it was.
    return;
  }
  BrailleKeys& braille = keyboard_.braille();
  if (mode == 0) {
    const bool was_on = braille.on();
    braille.reset();
    // Switching off is heard only when a mode was on, so starting with mode 0 is silent.
    if (was_on) sound_for(100, kToneLength);
  } else {
    sound_for(800, kToneLength);
    // The second tone tells the modes apart: it rises to 1600 for mode 1 and falls to 400 for mode
    // 2.
    sound_for(mode == 1 ? 1600 : 400, kToneLength);
  }
  // Set after the tones, so keys handled by the pump meanwhile still follow the previous mode.
  braille.set_mode(mode);
}

void Console::sound_for(int frequency, uint32_t milliseconds) {
  sound_tone(frequency);
  pumped_delay(milliseconds);
  stop_tone();
}

void Console::message_pump() {
  Message message;
  while (platform_.events.peek(message)) dispatch(message);
}

void Console::pumped_delay(uint32_t milliseconds) {
  // Sleeps the full time first; messages that arrive meanwhile are handled only afterwards.
  platform_.clock.sleep(milliseconds);
  message_pump();
}

void Console::dispatch(const Message& message) {
  switch (message.type) {
    case MessageType::Char:
      // Only noted here; read_key calls the hook later, outside message handling.
      if (message.code == platform::kUntypable) untypable_typed_ = true;
      keyboard_.on_char(message);
      break;
    case MessageType::KeyDown:
      on_key_down(message);
      break;
    case MessageType::SysKeyDown:
      on_system_key_down(message);
      break;
    case MessageType::KeyUp:
      on_key_up(message);
      break;
    case MessageType::Paint:
      window_.paint();
      break;
    case MessageType::FocusGained:
    case MessageType::FocusLost:
      on_focus(message.type == MessageType::FocusGained);
      break;
    case MessageType::Close:
      // close_console pumps while it drains the keys, so another close request must not start it
      // again.
      if (!closing_) close_console();
      break;
    case MessageType::Destroy:
      on_destroy();
      break;
    case MessageType::Quit:
      // Does not return, so no break is needed.
      end_with_quit();
    case MessageType::MouseMove:
      window_.on_mouse_move(message.x, message.y);
      break;
    case MessageType::RightButtonDown:
      window_.on_right_button_down(message.x, message.y);
      break;
    case MessageType::RightButtonUp:
      window_.on_right_button_up();
      break;
    case MessageType::WaveDone:
      if (wave_done_hook_) wave_done_hook_(message.param1, message.param2);
      for (size_t k = 0; k < notify_targets_.size(); ++k)
        notify_targets_[k].on_buffer(message.param1);
      break;
    case MessageType::EngineNotify:
      for (size_t k = 0; k < notify_targets_.size(); ++k) {
        // A notification goes to the one target with its id, whereas a returned buffer above is
        // announced to each target.
        if (notify_targets_[k].id == message.param1) notify_targets_[k].on_notify(message.param2);
      }
      break;
    default:
      break;
  }
}

uintptr_t Console::add_notify_target(NotifyTarget on_notify, BufferTarget on_buffer) {
  // Ids start at 1 and are not reused after a removal, so a late message for a removed target
  // matches no newer one.
  notify_targets_.push_back({++next_target_, std::move(on_notify), std::move(on_buffer)});
  return next_target_;
}

void Console::remove_notify_target(uintptr_t id) {
  std::erase_if(notify_targets_, [id](const Target& target) { return target.id == id; });
}

void Console::report_untypable() {
  if (!untypable_typed_) return;
  // Cleared before the hook runs, so a hook that waits for keys is not called again for the same
  // character. Several such characters before a report give one call.
  untypable_typed_ = false;
  if (untypable_hook_) untypable_hook_();
}

void Console::on_key_down(const Message& message) {
  act_on(keyboard_.on_key_down(message));
}

void Console::on_system_key_down(const Message& message) {
  const Keyboard::Outcome outcome = keyboard_.on_system_key_down(message);
  // Alt+F4 closes the console only when the keyboard has not claimed the key itself.
  if (outcome != Keyboard::Outcome::kDefault) return act_on(outcome);
  // The platform's default for Alt+F4 is a close request.
  if (message.code == key::function_key(4) && message.has(platform::kAlt)) close_console();
}

void Console::act_on(Keyboard::Outcome outcome) {
  switch (outcome) {
    case Keyboard::Outcome::kBreak:
      window_.remove_caret();
      // Ends at once with code 255, without draining the keys or destroying the window as
      // close_console does.
      end_program(kQuitExitCode);
    case Keyboard::Outcome::kBrailleOff:
      set_braille_mode(0);
      break;
    case Keyboard::Outcome::kBrailleNext:
      set_braille_mode(braille_mode() + 1);
      break;
    default:
      break;
  }
}

void Console::on_key_up(const Message& message) {
  // A key released while Alt alone is held, and F10, is a system key-up,
  // which has only the default handling.
  const bool system = (message.has(platform::kAlt) && !message.has(platform::kCtrl)) ||
                      message.code == key::function_key(10);
  if (!system) keyboard_.on_key_up(message);
}

void Console::on_focus(bool gained) {
  // Remembered even when no key is awaited, since read_key uses it to decide whether to show the
  // caret.
  has_focus_ = gained;
  if (gained && awaiting_key_) window_.show_caret();
  if (!gained) window_.remove_caret();
}

void Console::end_with_quit() {
  if (awaiting_key_ && has_focus_) window_.remove_caret();
  end_program(kQuitExitCode);
}

void Console::end_program(int exit_code) {
  platform_.process.end_program(exit_code);
  std::abort();  // not reached: ending the program does not return
}

void Console::on_destroy() {
  window_.forget();
  screen_.go_to_position(1, 1);
  Message quit;
  quit.type = MessageType::Quit;
  // The end is only queued here; when the pump takes the Quit message, the program ends with code
  // 255.
  platform_.events.post(quit);
}

void Console::close_console(int exit_code) {
  // Must be set before the drain below, which can dispatch a second close request.
  closing_ = true;
  // Waiting keys are taken through read_key, so the key observer still hears of them. Since
  // key_available has just found a byte, read_key does not block.
  if (window_.created()) {
    while (key_available()) read_key();
    window_.destroy();
  }
  // Follows directly with the caller's exit code, without waiting for a Quit message.
  end_program(exit_code);
}

}  // namespace zorave::console
