// SPDX-License-Identifier: GPL-3.0-or-later
// What the line editor hears and starts, through the talking services.
#pragma once

#include "console/line_editor.h"
#include "console/screen_review.h"
#include "talk/help_opener.h"
#include "talk/speech.h"
#include "talk/speech_control.h"
#include "talk/spoken_numbers.h"
#include "talk/touch_tones.h"

namespace zorave::talk {

// The services the editor reaches beyond speaking: touch tones, the link
// and help opener, and the screen review.
struct EditorTools {
  TouchTones& tones;
  HelpOpener& opener;
  console::ScreenReview& review;
};

// What the editor and the screen review hear, through the talking services.
class EditorSpeechServices : public console::EditorSpeech {
 public:
  EditorSpeechServices(TalkingServices& talk, SpokenNumbers& numbers, SpeechControl& speech,
                       EditorTools tools)
      : talk_(talk), numbers_(numbers), speech_(speech), tools_(tools) {}

  void play_character(uint8_t code) override { talk_.play_character(code); }
  void play_prompt(std::string_view name) override { talk_.play_prompt(name); }
  void speak_text(std::string_view text) override { talk_.speak_text(text); }
  void spell(std::string_view text) override { talk_.spell(text); }
  void tick() override { talk_.tick(); }
  void error_beep() override { talk_.error_beep(); }
  bool speech_busy() override { return talk_.speech_busy(); }
  bool engine_active() override { return talk_.engine_active(); }
  void silence_speech() override { talk_.silence_speech(); }
  uint8_t read_key_and_speak() override { return talk_.read_key_and_speak(); }
  void change_speed(int speed) override { speech_.change_speed(speed); }
  void speak_current_time() override { numbers_.speak_current_time(); }
  void speak_current_date() override { numbers_.speak_current_date(); }
  void play_touch_tones(std::string_view text) override { tools_.tones.play_touch_tones(text); }
  void open_link_or_help(std::string_view word) override { tools_.opener.open_link_or_help(word); }
  void screen_review() override { tools_.review.screen_review(); }

 private:
  TalkingServices& talk_;
  SpokenNumbers& numbers_;
  SpeechControl& speech_;
  EditorTools tools_;
};

}  // namespace zorave::talk
