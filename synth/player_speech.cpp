/*
 * Plays a WAV image and sleeps on the event queue until the sound ends; each turn of the wait loop
 * also checks for a waiting key, which stops the player.
 */
#include "synth/player_speech.h"

namespace zorave::synth {

bool PlayerSpeech::speech_busy() {
  if (console_.key_available()) {
    silence_speech();
    return false;
  }
  return player_.wave_playing();
}

void PlayerSpeech::silence_speech() {
  player_.stop_wave();
  // Without a posted message, a loop already sleeping in events_.wait() might not notice the stop.
  platform::Message wake;
  wake.type = platform::MessageType::SilenceWake;
  events_.post(wake);
}

void PlayerSpeech::play_sound_and_wait(std::span<const uint8_t> image) {
  if (image.size() <= audio::kWaveHeaderSize) return;
  player_.play_wave_image(image.data());
  wait_while_speech_busy();
}

void PlayerSpeech::wait_while_speech_busy() {
  while (speech_busy()) events_.wait();
}

void PlayerSpeech::set_playback(const PlaybackSwitches& switches) {
  player_.period_cutting = switches.period_cutting;
  player_.quick_playback = switches.quick_playback;
}

}  // namespace zorave::synth
