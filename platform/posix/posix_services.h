// The services every platform on POSIX shares: real files, the settings
// file of the system configuration directory, the running process and the
// shell's open operation (programs started without a shell).
#pragma once

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_libraries.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/standard_directories.h"

namespace zorave::platform {

struct PosixServices {
  explicit PosixServices(
      PosixShell::ChildErrors child_errors = PosixShell::ChildErrors::kProgramsOwn)
      : shell(child_errors) {}

  PosixFileSystem files;
  PrivateProfile profile{default_system_directory()};
  PosixProcess process{running_program_path()};
  PosixShell shell;
  PosixLibraries libraries{installation_library_directory()};
  PosixRegistry registry;
};

}  // namespace zorave::platform
