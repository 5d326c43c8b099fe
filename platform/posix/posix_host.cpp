// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's services on POSIX.
#include "platform/host.h"
#include "platform/posix/posix_event_queue.h"
#include "platform/posix/posix_services.h"
#include "platform/posix/system_clock.h"

namespace zorave::platform {

// Binds the platform's general factory functions to their POSIX classes, so that callers depend on
// the interfaces alone. Each factory makes a new object that the caller owns, and nothing is
// shared or cached here.
std::unique_ptr<HostServices> make_host_services() {
  return std::make_unique<HostServicesOf<PosixServices>>();
}

std::unique_ptr<FileSystem> make_host_files() {
  return std::make_unique<PosixFileSystem>();
}

std::unique_ptr<Installation> make_host_installation() {
  return std::make_unique<PosixInstallation>();
}

// The directory is searched before the system's own places; an empty one leaves only the system's
// search.
std::unique_ptr<Libraries> make_host_libraries(const std::string& library_directory) {
  return std::make_unique<PosixLibraries>(library_directory);
}

std::unique_ptr<Registry> make_host_registry() {
  // Each call gives a separate object, so callers that need one registry must pass it around.
  return std::make_unique<PosixRegistry>();
}

std::unique_ptr<EventQueue> make_host_event_queue() {
  return std::make_unique<PosixEventQueue>();
}

std::unique_ptr<Clock> make_host_clock() {
  return std::make_unique<SystemClock>();
}

std::string host_program_path() {
  return running_program_path();
}

std::string host_program_name() {
  return running_program_name();
}

}  // namespace zorave::platform
