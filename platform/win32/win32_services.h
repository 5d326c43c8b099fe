// SPDX-License-Identifier: GPL-3.0-or-later
// The services every platform on Windows shares: the installation, real
// files, the settings file of the system directory, the running process,
// the shell, shared libraries and the registry. Each member is one service;
// swapping a service is a change of its line here. The component system's
// apartment is the first member, so that it is there for every other
// service and ends after them.
#pragma once

#include "platform/platform.h"
#include "platform/win32/win32_components.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_installation.h"
#include "platform/win32/win32_libraries.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_profile.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"

namespace zorave::platform {

struct Win32Services {
  // A platform of these services and the ones its window kind brings.
  Platform platform_with(EventQueue& events, Clock& clock, Window& window, TonePlayer& tone,
                         WaveOut& wave_out, MessageBox& message_box) {
    return Platform{events,   clock, window,    files,    profile,     process,     tone,
                    wave_out, shell, libraries, registry, message_box, installation};
  }

  Win32Components components;
  Win32Installation installation;
  Win32FileSystem files;
  Win32Profile profile{installation.system_directory()};
  Win32Process process;
  Win32Shell shell;
  Win32Libraries libraries{installation.library_directory()};
  Win32Registry registry;
};

}  // namespace zorave::platform
