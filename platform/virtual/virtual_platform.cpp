// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_platform.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zorave::platform {

// Joins the virtual clock, event queue, devices and real files into one Platform, and sees to it
// that the outputs are written when the program ends. The constructor settles from the options
// which implementation stands behind each service, and registers the screen and sound dumps as end
// actions. end_program keeps the exit code and runs those actions first, then throws or exits, so
// the dumps are made either way.
void VirtualProcess::end_program(int exit_code) {
  exit_code_ = exit_code;
  end_actions_.run_all();
  if (throw_at_end_) throw ProgramEnded{exit_code};
  std::fflush(stdout);
  std::exit(exit_code);
}

// Members are built in the order the class declares them, not the order written here, and several
// initialisers depend on it. profile_ asks installation(), which reads machine_installation_; the
// fault injectors need audio_ and faults_ through device(); platform_ comes last because it takes
// what the chosen_ methods pick.
VirtualPlatform::VirtualPlatform(VirtualOptions options)
    : clock_(options.start.value_or(make_host_clock()->local_time())),
      events_(clock_),
      wave_out_(clock_, events_),
      window_(events_, kColumns, kRows),
      installation_({options.family_directory, options.library_directory, options.system_directory,
                     options.user_settings_directory, options.user_data_directory}),
      machine_installation_(std::move(options.installation)),
      profile_(installation().system_directory()),
      process_(options.program_path, host_program_name(), options.throw_at_end),
      tone_(clock_),
      keyboard_(clock_, events_, std::move(options.keys)),
      audio_(options.audio ? options.audio(events_) : nullptr),
      machine_libraries_(std::move(options.libraries)),
      faults_(std::move(options.faults)),
      faulty_files_(faults_ ? std::make_unique<FaultInjectingFileSystem>(*files_, *faults_)
                            : nullptr),
      faulty_wave_out_(faults_ ? std::make_unique<FaultInjectingWaveOut>(device(), *faults_)
                               : nullptr),
      platform_{events_,
                clock_,
                window_,
                chosen_files(),
                profile_,
                process_,
                audio_ ? audio_->tone() : tone_,
                chosen_wave_out(),
                shell_,
                machine_libraries_ ? *machine_libraries_ : libraries_,
                registry_,
                message_box_,
                installation()} {
  events_.set_idle_source(&keyboard_);
  // A scripted change of focus is the window's as well.
  keyboard_.set_observer([this](const Message& message) {
    if (message.type == MessageType::FocusGained) window_.set_active(true);
    if (message.type == MessageType::FocusLost) window_.set_active(false);
  });
  if (!options.screen_out.empty()) {
    process_.at_end([this, path = options.screen_out] { write_screen(path); });
  }
  // The recorder is attached only when a sound file is asked for; write_audio relies on that,
  // since it uses recorder_ without a check.
  if (!options.audio_out.empty()) {
    recorder_ = std::make_unique<AudioRecorder>(options.audio_out);
    wave_out_.set_listener(recorder_.get());
    process_.at_end([this, path = options.audio_out] { write_audio(path); });
  }
}

WaveOut& VirtualPlatform::device() {
  if (audio_) return audio_->wave_out();
  return wave_out_;
}

FileSystem& VirtualPlatform::chosen_files() {
  if (faulty_files_) return *faulty_files_;
  return *files_;
}

// The injector wraps device(), so faults reach the device of another audio driver as well as the
// virtual one.
WaveOut& VirtualPlatform::chosen_wave_out() {
  if (faulty_wave_out_) return *faulty_wave_out_;
  return device();
}

void VirtualPlatform::write_screen(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << window_.dump_text();
  if (!out) std::fprintf(stderr, "remalot: cannot write the screen to %s\n", path.c_str());
}

// Buffers still queued have not reached the recorder through the listener yet, so they are handed
// over here with the time of the end.
void VirtualPlatform::write_audio(const std::string& path) {
  if (!recorder_->finish(wave_out_.queued_sounds(), clock_.elapsed_ms())) {
    std::fprintf(stderr, "remalot: cannot write the sound to %s\n", path.c_str());
  }
}

}  // namespace zorave::platform
