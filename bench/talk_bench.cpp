// SPDX-License-Identifier: GPL-3.0-or-later
// Latency of the talking services, in wall-clock time:
//   key to sound: from a character key entering the event queue to the first
//     sample of its echo being queued on the wave-out device, over 1000 keys,
//     on the virtual platform and on SDL's audio device (dummy driver);
//   start to first prompt: from the start of the family (settings, speech
//     start-up with 15,000 exceptions and the rules) to the first sample of
//     the first prompt's recording being queued.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/family.h"
#include "app/prompts.h"
#include "config/configuration.h"
#include "platform/posix/posix_event_queue.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_installation.h"
#include "platform/posix/posix_libraries.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_wave_out.h"
#include "platform/virtual/virtual_message_box.h"
#include "platform/virtual/virtual_platform.h"
#include "riff/wave_format.h"

namespace {

namespace fs = std::filesystem;
using namespace zorave;
using WallClock = std::chrono::steady_clock;

constexpr int kKeys = 1000;

// Passes everything to the real device and notes when the first buffer
// after `arm()` was queued.
class TimedWaveOut : public platform::WaveOut {
 public:
  explicit TimedWaveOut(platform::WaveOut& real) : real_(real) {}
  void arm() { first_write_.reset(); }
  std::optional<WallClock::time_point> first_write() const { return first_write_; }
  int open(const platform::WaveFormat& format) override { return real_.open(format); }
  int write(const uint8_t* data, size_t length, uintptr_t tag) override {
    if (!first_write_) first_write_ = WallClock::now();
    return real_.write(data, length, tag);
  }
  void reset() override { real_.reset(); }
  void close() override { real_.close(); }

 private:
  platform::WaveOut& real_;
  std::optional<WallClock::time_point> first_write_;
};

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string recording(size_t samples) {
  const std::vector<uint8_t> image =
      riff::wave_image(std::vector<uint8_t>(samples, 0x64),
                       {.samples_per_second = 11025, .bits_per_sample = 8, .channels = 1});
  return std::string(image.begin(), image.end());
}

// An installation with a rules file, 15,000 exceptions, a small unit
// database, the recording of "x" and of the first prompt.
fs::path prepare() {
  const fs::path dir = fs::temp_directory_path() / ("talk-bench-" + std::to_string(getpid()));
  std::string rules = "[A]\nA=a\n[B]\nB=b\n";
  std::string exceptions;
  for (int k = 0; k < 15000; ++k) exceptions += "palavra" + std::to_string(k) + "=pa la vra\n";
  write_file(dir / "difones/regras.rgr", rules);
  write_file(dir / "difones/portug.exc", exceptions);
  write_file(dir / "difones/TESTE.IND", "");
  write_file(dir / "difones/TESTE.DIF", "");
  write_file(dir / "letras/_120.wav", recording(256));
  write_file(dir / "prompts/PCINIC.wav", recording(2205));
  write_file(dir / config::kSettingsFileName, "[TRADUTOR]\nDIRLETRAS=" + (dir / "letras").string() +
                                                  "\nDIRDIFONES=" + (dir / "difones").string() +
                                                  "\n[SINTETIZADOR]\nDIFONES3=TESTE\n");
  return dir;
}

struct Summary {
  double median_ms;
  double max_ms;
};

Summary summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.back()};
}

// One character key after another, each echoed as the line editor does.
Summary key_to_sound(platform::Platform& base) {
  TimedWaveOut timed(base.wave_out);
  platform::Platform platform = platform::with_service<platform::WaveOut>(base, timed);
  app::Family family(platform);
  family.speech().speech_start_up(3, "");
  std::vector<double> samples;
  for (int k = 0; k < kKeys; ++k) {
    platform::Message key;
    key.type = platform::MessageType::Char;
    key.code = 'x';
    timed.arm();
    const auto pressed = WallClock::now();
    platform.events.post(key);
    const uint8_t code = family.console().read_key();
    family.talk().silence_speech();
    family.talk().play_character(code);
    if (timed.first_write()) {
      samples.push_back(
          std::chrono::duration<double, std::milli>(*timed.first_write() - pressed).count());
    }
  }
  family.speech().speech_shutdown();
  return summarise(samples);
}

double start_to_first_prompt(platform::Platform& base, const fs::path& dir) {
  TimedWaveOut timed(base.wave_out);
  platform::Platform platform = platform::with_service<platform::WaveOut>(base, timed);
  const auto start = WallClock::now();
  app::Family family(platform);
  family.speech().speech_start_up(0, (dir / "prompts").string());
  app::Prompts prompts(family.console(), family.talk());
  prompts.say_prompt("PCINIC", 2);
  const double ms =
      timed.first_write()
          ? std::chrono::duration<double, std::milli>(*timed.first_write() - start).count()
          : -1;
  family.speech().speech_shutdown();
  return ms;
}

}  // namespace

int main() {
  const fs::path dir = prepare();
  setenv("ZORAVE_SYSDIR", dir.c_str(), 1);
  {
    platform::VirtualOptions options;
    options.system_directory = dir.string();
    options.throw_at_end = true;
    platform::VirtualPlatform virtual_platform(std::move(options));
    const Summary keys = key_to_sound(virtual_platform.platform());
    std::printf("virtual: key to sound, %d keys: median %.3f ms, max %.3f ms (target < 5 ms)\n",
                kKeys, keys.median_ms, keys.max_ms);
  }
  {
    platform::VirtualOptions options;
    options.system_directory = dir.string();
    options.throw_at_end = true;
    platform::VirtualPlatform virtual_platform(std::move(options));
    std::printf("virtual: start to first prompt sample: %.1f ms (target < 100 ms)\n",
                start_to_first_prompt(virtual_platform.platform(), dir));
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // Real time, the real event queue and SDL's audio device; the window is
    // the virtual grid, since no display is needed to measure sound.
    platform::PosixEventQueue events;
    platform::SystemClock clock;
    platform::VirtualWindow window(events, 80, 25);
    platform::PosixFileSystem files;
    platform::PrivateProfile profile(dir.string());
    platform::PosixProcess process("talk_bench");
    platform::VirtualClock tone_clock({2000, 1, 1, 6, 0, 0, 0, 0});
    platform::VirtualTonePlayer tone(tone_clock);
    platform::SdlWaveOut wave_out(events);
    platform::PosixShell shell;
    platform::PosixInstallation installation;
    platform::PosixLibraries libraries(installation.library_directory());
    platform::PosixRegistry registry;
    platform::VirtualMessageBox message_box;
    platform::Platform sdl{events,   clock, window,    files,    profile,     process,     tone,
                           wave_out, shell, libraries, registry, message_box, installation};
    const Summary keys = key_to_sound(sdl);
    std::printf("SDL dummy: key to sound, %d keys: median %.3f ms, max %.3f ms (target < 5 ms)\n",
                kKeys, keys.median_ms, keys.max_ms);
    std::printf("SDL dummy: start to first prompt sample: %.1f ms (target < 100 ms)\n",
                start_to_first_prompt(sdl, dir));
  }
  fs::remove_all(dir);
  return 0;
}
