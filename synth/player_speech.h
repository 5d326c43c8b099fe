// The synthesizer heard through the wave player: the few waiting rules of
// the talking services that the synthesizer relies on, for programs that
// have the synthesizer without the talking services. A key waiting in the
// key queue silences the sound and ends every wait.
#pragma once

#include <cstdint>
#include <span>

#include "audio/wave_player.h"
#include "console/console.h"
#include "platform/events.h"
#include "synth/speech_output.h"

namespace zorave::synth {

class PlayerSpeech : public SpeechOutput {
 public:
  PlayerSpeech(console::Console& console, audio::WavePlayer& player, platform::EventQueue& events)
      : console_(console), player_(player), events_(events) {}

  // True while a sound plays; a waiting key stops it and gives false.
  bool speech_busy();
  // Stops the sound and wakes any wait for the next window message.
  void silence_speech();

  void play_sound_and_wait(std::span<const uint8_t> image) override;
  void wait_while_speech_busy() override;
  void set_playback(const PlaybackSwitches& switches) override;
  void set_pause_lengths(const PauseLengths& pauses) override { pauses_ = pauses; }

  const PauseLengths& pause_lengths() const { return pauses_; }

 private:
  console::Console& console_;
  audio::WavePlayer& player_;
  platform::EventQueue& events_;
  PauseLengths pauses_;
};

}  // namespace zorave::synth
