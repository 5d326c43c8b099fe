// SPDX-License-Identifier: GPL-3.0-or-later
// The talking services: named prompt recordings, character recordings and
// spelling, text spoken by the engine or by the built-in synthesizer, the
// tick and the error beep, and the rule that any key cuts every sound.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "audio/wave_player.h"
#include "console/console.h"
#include "platform/platform.h"
#include "synth/speech_output.h"
#include "talk/engine_dispatch.h"
#include "talk/sound_log.h"

namespace zorave::talk {

// Speaks a run of words (letters and blanks) with the built-in synthesizer
// and returns when it has been heard.
class BuiltInVoice {
 public:
  virtual ~BuiltInVoice() = default;
  virtual void speak_words(std::string_view run) = 0;
};

// Speaks the words of a number from word recordings.
class NumberSpeaker {
 public:
  virtual ~NumberSpeaker() = default;
  virtual void speak_number_words(std::string_view words, bool feminine) = 0;
};

class TalkingServices : public synth::SpeechOutput {
 public:
  TalkingServices(platform::Platform& platform, console::Console& console,
                  audio::WavePlayer& player, EngineDispatch& engines, SoundLog& log);

  void set_builtin_voice(BuiltInVoice* voice) { voice_ = voice; }
  void set_number_speaker(NumberSpeaker* numbers) { numbers_ = numbers; }

  // State set up by speech start-up.
  std::string prompt_directory;   // empty or ending in "/"
  std::string letters_directory;  // ending in "/"; prompts whose names begin with "_"
  // The built-in synthesizer's copy of the same setting: character
  // recordings and word recordings come from it.
  std::string character_directory;
  synth::PauseLengths pauses;

  // Whether text goes to the engine opened at start-up rather than to the
  // built-in synthesizer.
  bool engine_active() const { return engines_.engine_active(); }

  std::string prompt_file(std::string_view name) const;
  std::string character_file(uint8_t code) const;

  void wait_for_engine_speech();
  bool speech_busy();
  void wait_while_speech_busy() override;
  void silence_speech();
  void play_prompt(std::string_view name);
  bool prompt_exists(std::string_view name);
  void play_character(uint8_t code);
  void spell(std::string_view text);
  void speak_text(std::string_view text);
  void speak_punctuation(std::string_view text);
  void pause(int milliseconds);
  void tick();
  void error_beep();
  void play_sound_and_wait(std::span<const uint8_t> image) override;
  void set_playback(const synth::PlaybackSwitches& switches) override;
  void set_pause_lengths(const synth::PauseLengths& lengths) override { pauses = lengths; }
  void write_and_speak(std::string_view text);
  void write_and_speak_number(int32_t number);
  uint8_t read_key_and_speak();

 private:
  static constexpr size_t kClickSamples = 256;
  static constexpr size_t kBeepSamples = 512;
  static constexpr size_t kWordRunLimit = 999;

  void speak_with_engine(std::string_view text);
  void speak_built_in(std::string_view text);
  // Each hears the run at the front of `text` and takes it off.
  void speak_digits(std::string_view& text);
  void speak_word_run(std::string_view& text);
  void speak_symbol(std::string_view& text, char& last_symbol, int& repeats);
  void make_click();
  void play_file(const std::string& path);

  platform::Platform& platform_;
  console::Console& console_;
  // Set by silence_speech, cleared when the built-in speaking of a text
  // begins.
  bool stop_request_ = false;
  audio::WavePlayer& player_;
  EngineDispatch& engines_;
  SoundLog& log_;
  BuiltInVoice* voice_ = nullptr;
  NumberSpeaker* numbers_ = nullptr;
  std::array<uint8_t, audio::kWaveHeaderSize + kClickSamples> click_{};
  std::array<uint8_t, audio::kWaveHeaderSize + kBeepSamples> beep_{};
};

}  // namespace zorave::talk
