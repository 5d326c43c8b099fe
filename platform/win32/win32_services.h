// The services every platform on Windows shares: the installation, real
// files, the settings file of the system directory, the running process,
// the shell, shared libraries and the registry. Each member is one service;
// swapping a service is a change of its line here.
//
// For now the settings are read by the portable profile reader, the
// registry finds nothing, no shared library loads and the shell opens
// nothing (it answers that it could not).
#pragma once

#include "platform/platform.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/private_profile.h"
#include "platform/virtual/virtual_libraries.h"
#include "platform/virtual/virtual_shell.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_installation.h"
#include "platform/win32/win32_process.h"

namespace zorave::platform {

struct Win32Services {
  Win32Services() { shell.set_result(false); }

  // A platform of these services and the ones its window kind brings.
  Platform platform_with(EventQueue& events, Clock& clock, Window& window, TonePlayer& tone,
                         WaveOut& wave_out, MessageBox& message_box) {
    return Platform{events,   clock, window,    files,    profile,     process,     tone,
                    wave_out, shell, libraries, registry, message_box, installation};
  }

  Win32Installation installation;
  Win32FileSystem files;
  PrivateProfile profile{installation.system_directory()};
  Win32Process process;
  VirtualShell shell;
  VirtualLibraries libraries;
  PosixRegistry registry;
};

}  // namespace zorave::platform
