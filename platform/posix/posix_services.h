// SPDX-License-Identifier: GPL-3.0-or-later
// The services every platform on POSIX shares: the installation, real
// files, the settings file of the system configuration directory, the
// running process and the shell's open operation (programs started without
// a shell).
#pragma once

#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_installation.h"
#include "platform/posix/posix_libraries.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/private_profile.h"

namespace zorave::platform {

struct PosixServices {
  explicit PosixServices(
      PosixShell::ChildErrors child_errors = PosixShell::ChildErrors::kProgramsOwn)
      : shell(child_errors) {}

  // A platform of these services and the ones its window kind brings.
  Platform platform_with(EventQueue& events, Clock& clock, Window& window, TonePlayer& tone,
                         WaveOut& wave_out, MessageBox& message_box) {
    return Platform{events,   clock, window,    files,    profile,     process,     tone,
                    wave_out, shell, libraries, registry, message_box, installation};
  }

  PosixInstallation installation;
  PosixFileSystem files;
  PrivateProfile profile{installation.system_directory()};
  PosixProcess process{running_program_path()};
  PosixShell shell;
  PosixLibraries libraries{installation.library_directory()};
  PosixRegistry registry;
};

}  // namespace zorave::platform
