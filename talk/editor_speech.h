// What the line editor hears and starts, through the talking services.
#pragma once

#include "console/line_editor.h"
#include "talk/speech.h"
#include "talk/speech_control.h"
#include "talk/spoken_numbers.h"

namespace zorave::talk {

class EditorSpeechServices : public console::EditorSpeech {
 public:
  EditorSpeechServices(TalkingServices& talk, SpokenNumbers& numbers, SpeechControl& speech)
      : talk_(talk), numbers_(numbers), speech_(speech) {}

  void play_character(uint8_t code) override { talk_.play_character(code); }
  void play_prompt(std::string_view name) override { talk_.play_prompt(name); }
  void speak_text(std::string_view text) override { talk_.speak_text(text); }
  void spell(std::string_view text) override { talk_.spell(text); }
  void tick() override { talk_.tick(); }
  void error_beep() override { talk_.error_beep(); }
  void silence_speech() override { talk_.silence_speech(); }
  uint8_t read_key_and_speak() override { return talk_.read_key_and_speak(); }
  void change_speed(int speed) override { speech_.change_speed(speed); }
  void speak_current_time() override { numbers_.speak_current_time(); }
  void speak_current_date() override { numbers_.speak_current_date(); }
  // Touch tones, the link opener and the screen review are not part of
  // this system yet: the editor answers them with the error beep.
  void play_touch_tones(std::string_view) override { talk_.error_beep(); }
  void open_link_or_help(std::string_view) override { talk_.error_beep(); }
  void screen_review() override { talk_.error_beep(); }

 private:
  TalkingServices& talk_;
  SpokenNumbers& numbers_;
  SpeechControl& speech_;
};

}  // namespace zorave::talk
