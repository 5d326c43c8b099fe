// SPDX-License-Identifier: GPL-3.0-or-later
// The services of the machine the programs are built for, made by that
// platform's own directory (posix/ or win32/; the build chooses which):
// real files, the settings file of the system directory, the running
// process, the shell, shared libraries, the registry and the installation,
// with the machine's own event queue and clock. The core and the virtual
// platform reach the machine through these, never through one platform's
// classes.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zorave::platform {

// One set of the machine's services, kept together.
class HostServices {
 public:
  virtual ~HostServices() = default;
  virtual FileSystem& files() = 0;
  virtual Profile& profile() = 0;
  virtual Process& process() = 0;
  virtual Shell& shell() = 0;
  virtual Libraries& libraries() = 0;
  virtual Registry& registry() = 0;
  virtual Installation& installation() = 0;

  // A platform of these services and the ones a window kind brings.
  Platform platform_with(EventQueue& events, Clock& clock, Window& window, TonePlayer& tone,
                         WaveOut& wave_out, MessageBox& message_box) {
    return Platform{events,   clock,   window,      files(),    profile(),   process(),     tone,
                    wave_out, shell(), libraries(), registry(), message_box, installation()};
  }
};

// The host services of a platform's composition (PosixServices,
// Win32Services), whose members are named for the services.
template <typename Services>
class HostServicesOf : public HostServices {
 public:
  FileSystem& files() override { return services_.files; }
  Profile& profile() override { return services_.profile; }
  Process& process() override { return services_.process; }
  Shell& shell() override { return services_.shell; }
  Libraries& libraries() override { return services_.libraries; }
  Registry& registry() override { return services_.registry; }
  Installation& installation() override { return services_.installation; }

 private:
  Services services_;
};

std::unique_ptr<HostServices> make_host_services();
std::unique_ptr<FileSystem> make_host_files();
// The installation of the running program.
std::unique_ptr<Installation> make_host_installation();
// The machine's shared libraries, the installation's own in `library_directory`.
std::unique_ptr<Libraries> make_host_libraries(const std::string& library_directory);
// The machine-wide settings store.
std::unique_ptr<Registry> make_host_registry();
// The event queue of a platform of real time without a window of its own.
std::unique_ptr<EventQueue> make_host_event_queue();
std::unique_ptr<Clock> make_host_clock();
// The full path of the running program (Windows-1252).
std::string host_program_path();
// The running program's name, as its messages on standard error begin.
std::string host_program_name();

}  // namespace zorave::platform
