// SPDX-License-Identifier: GPL-3.0-or-later
// The deterministic simulation every test and `remalot --headless` runs on:
// virtual time, a scripted keyboard, a recorded screen, real files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_driver.h"
#include "platform/end_actions.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/posix/private_profile.h"
#include "platform/virtual/audio_recording.h"
#include "platform/virtual/fault_injecting_files.h"
#include "platform/virtual/fault_injecting_wave_out.h"
#include "platform/virtual/key_script.h"
#include "platform/virtual/operation_faults.h"
#include "platform/virtual/scripted_keyboard.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_events.h"
#include "platform/virtual/virtual_installation.h"
#include "platform/virtual/virtual_libraries.h"
#include "platform/virtual/virtual_message_box.h"
#include "platform/virtual/virtual_registry.h"
#include "platform/virtual/virtual_shell.h"
#include "platform/virtual/virtual_tone.h"
#include "platform/virtual/virtual_wave_out.h"
#include "platform/virtual/virtual_window.h"

namespace zorave::platform {

// Thrown instead of exiting when a virtual platform is told so, so that a
// test can watch the program end inside its own process.
struct ProgramEnded {
  int exit_code;
};

class VirtualProcess : public Process {
 public:
  // `program_name` is the running program's: its messages are written as
  // the program's own.
  VirtualProcess(std::string program_path, std::string program_name, bool throw_at_end)
      : program_path_(std::move(program_path)),
        program_name_(std::move(program_name)),
        throw_at_end_(throw_at_end) {}
  void at_end(std::function<void()> action) override { end_actions_.add(std::move(action)); }
  [[noreturn]] void end_program(int exit_code) override;
  std::string program_path() override { return program_path_; }
  std::string program_name() override { return program_name_; }
  std::optional<int> exit_code() const { return exit_code_; }

 private:
  std::string program_path_;
  std::string program_name_;
  bool throw_at_end_;
  std::optional<int> exit_code_;
  EndActions end_actions_;
};

struct VirtualOptions {
  std::vector<ScriptedKey> keys;
  std::string screen_out;         // UTF-8 path; empty: no dump
  std::string audio_out;          // UTF-8 path of a WAV of all that was heard; empty: none
  std::optional<DateTime> start;  // default: the machine's local time
  std::string system_directory;
  std::string program_path = "/usr/local/bin/remalot";
  // The rest of the installation's layout, beside the system directory:
  // where its data and shared libraries are, and the user's own settings
  // and data directories (UTF-8); each empty unless a test chooses it (no
  // user directories: as for a user without a home, or a system directory
  // named for the programs).
  std::string family_directory;
  std::string library_directory;
  std::string user_settings_directory;
  std::string user_data_directory;
  // The installation the running program belongs to in place of the layout
  // above, its system directory included (a headless run of a program finds
  // its data and settings where the installation has them); empty: the
  // layout.
  std::shared_ptr<Installation> installation;
  bool throw_at_end = false;
  // Another audio driver in place of the virtual wave-out device and tone
  // player (which then hear nothing); empty: the virtual ones.
  MakeAudioDriver audio;
  // The machine's shared libraries in place of the table of loadable ones
  // (a headless run of a program loads the libraries an installation
  // has); empty: the table, which tests fill.
  std::shared_ptr<Libraries> libraries;
  // When set, every file and device operation of the run is counted there,
  // and the one it names fails (the files and the wave-out device of the
  // platform go through its fault injectors); empty: nothing is counted
  // and nothing fails.
  std::shared_ptr<OperationFaults> faults;
};

class VirtualPlatform {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit VirtualPlatform(VirtualOptions options);

  Platform& platform() { return platform_; }
  VirtualClock& clock() { return clock_; }
  VirtualEvents& events() { return events_; }
  VirtualWaveOut& wave_out() { return wave_out_; }
  VirtualWindow& window() { return window_; }
  VirtualTonePlayer& tone() { return tone_; }
  VirtualProcess& process() { return process_; }
  FileSystem& files() { return *files_; }
  VirtualShell& shell() { return shell_; }
  VirtualLibraries& libraries() { return libraries_; }
  VirtualRegistry& registry() { return registry_; }
  VirtualMessageBox& message_box() { return message_box_; }
  // The scripted keyboard's second combinations, as the desktop's take them.
  void set_second_keys(SecondKeys keys) { keyboard_.set_second_keys(std::move(keys)); }
  // The layout of the options, or the installation given in its place.
  Installation& installation() {
    return machine_installation_ ? *machine_installation_ : installation_;
  }
  // The count of operations and the failure of a run with faults; null
  // without.
  OperationFaults* faults() { return faults_.get(); }

 private:
  void write_screen(const std::string& path) const;
  void write_audio(const std::string& path);
  // The wave-out device of the chosen audio driver.
  WaveOut& device();
  // The services the platform hands out: the fault injectors when the run
  // has faults, else the files and the device themselves.
  FileSystem& chosen_files();
  WaveOut& chosen_wave_out();

  VirtualClock clock_;
  VirtualEvents events_;
  // Takes what the wave-out device makes heard into the --audio-out file
  // as it is played; declared before the device, so that it outlives it.
  std::unique_ptr<AudioRecorder> recorder_;
  VirtualWaveOut wave_out_;
  VirtualWindow window_;
  VirtualInstallation installation_;
  std::shared_ptr<Installation> machine_installation_;
  // The machine's real files.
  std::unique_ptr<FileSystem> files_ = make_host_files();
  PrivateProfile profile_;
  VirtualProcess process_;
  VirtualTonePlayer tone_;
  ScriptedKeyboard keyboard_;
  VirtualShell shell_;
  VirtualLibraries libraries_;
  VirtualRegistry registry_;
  VirtualMessageBox message_box_;
  std::unique_ptr<AudioDriver> audio_;
  std::shared_ptr<Libraries> machine_libraries_;
  std::shared_ptr<OperationFaults> faults_;
  std::unique_ptr<FaultInjectingFileSystem> faulty_files_;
  std::unique_ptr<FaultInjectingWaveOut> faulty_wave_out_;
  Platform platform_;
};

}  // namespace zorave::platform
