// SPDX-License-Identifier: GPL-3.0-or-later
// The window driver "none", for programs that only make sound: a window
// that draws nothing and has no keyboard, on real time, real files and the
// audio driver it is given. Nothing reaches standard output or the
// terminal.
//
// With no keyboard, a program that waits for a key would wait for ever; as
// when a key script is used up, the window is closed instead the first time
// the program waits for a key (the caret shows exactly then), and the
// program is told to quit the time after.
#pragma once

#include <functional>
#include <memory>

#include "platform/audio_driver.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/standard_error_message_box.h"

namespace zorave::platform {

class NoWindow : public Window {
 public:
  // `beep` sounds the warning beep (the audio driver's).
  NoWindow(EventQueue& events, std::function<void()> beep)
      : events_(events), beep_(std::move(beep)) {}

  DesktopMetrics desktop() override;
  bool create_font(const FontRequest&) override { return true; }
  FontMetrics font_metrics() override;
  // Gives the window the keyboard focus, as a desktop does with a new window.
  bool create(const std::string& title, Size size) override;
  void set_size_limits(Size, Size) override {}
  void show(ShowMode) override {}
  void destroy() override {}
  Rect window_rect() override { return Rect{0, 0, size_.width, size_.height}; }
  bool is_active() override { return true; }
  void set_title(const std::string&) override {}
  void beep() override { beep_(); }
  void draw_run(int, int, std::string_view, Rgb, Rgb) override {}
  void fill(const Rect&, Rgb) override {}
  void scroll_up(const Rect&, int) override {}
  void invalidate(std::optional<Rect>) override {}
  Rect begin_paint() override { return Rect{}; }
  void end_paint() override {}
  // The program waits for a key that cannot come: the window is closed.
  void show_caret(const Rect&) override;
  void remove_caret() override {}
  void begin_magnifier() override {}
  void show_magnified(const Rect&) override {}
  void end_magnifier() override {}
  bool copy_to_clipboard(std::string_view) override { return false; }
  std::optional<std::string> clipboard_text() override { return std::nullopt; }
  bool reports_key_up() override { return false; }

 private:
  void post(MessageType type);

  EventQueue& events_;
  std::function<void()> beep_;
  Size size_;
  int endings_sent_ = 0;
};

class NoWindowPlatform {
 public:
  explicit NoWindowPlatform(const MakeAudioDriver& make_audio);
  Platform& platform() { return platform_; }

 private:
  std::unique_ptr<EventQueue> events_ = make_host_event_queue();
  std::unique_ptr<Clock> clock_ = make_host_clock();
  std::unique_ptr<AudioDriver> audio_;
  NoWindow window_;
  StandardErrorMessageBox message_box_;
  std::unique_ptr<HostServices> host_ = make_host_services();
  Platform platform_;
};

}  // namespace zorave::platform
