// SPDX-License-Identifier: GPL-3.0-or-later
// The audio "waveout": the Windows sound device through the wave-out
// functions, and the system's simple sound player for the tones. The
// device tells finished buffers to the console window when the platform
// has one, else to a window of its own; a device that cannot be opened is
// told when a sound first needs it.
#include "app/drivers/audio_drivers.h"
#include "platform/win32/win32_event_queue.h"
#include "platform/win32/win32_tone.h"
#include "platform/win32/win32_wave_out.h"

namespace zorave::app {
namespace {

class WaveOutAudio : public platform::AudioDriver {
 public:
  explicit WaveOutAudio(platform::EventQueue& events)
      : wave_out_(events, platform::console_handle_of(events)) {}
  platform::WaveOut& wave_out() override { return wave_out_; }
  platform::TonePlayer& tone() override { return tone_; }
  void beep() override { tone_.beep(); }
  void close() override {
    wave_out_.close();
    tone_.stop();
  }

 private:
  platform::Win32WaveOut wave_out_;
  platform::Win32TonePlayer tone_;
};

platform::MakeAudioDriver make() {
  return [](platform::EventQueue& events) { return std::make_unique<WaveOutAudio>(events); };
}

}  // namespace

extern const AudioDriver kWaveOutAudio{
    .name = "waveout",
    .description = "the sound device",
    .time = DriverTime::kReal,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
