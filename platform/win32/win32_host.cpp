// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's services on Windows.
#include "platform/host.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_event_queue.h"
#include "platform/win32/win32_services.h"

namespace zorave::platform {

// Binds the platform-neutral factory functions to their Windows classes. Each factory returns a
// newly made object that the caller owns, so two calls share no instance. The program's path and
// name are asked of the system at each call.
std::unique_ptr<HostServices> make_host_services() {
  return std::make_unique<HostServicesOf<Win32Services>>();
}

std::unique_ptr<FileSystem> make_host_files() {
  return std::make_unique<Win32FileSystem>();
}

std::unique_ptr<Installation> make_host_installation() {
  return std::make_unique<Win32Installation>();
}

// The type is taken from the Win32Services member, so changing that member's type changes this
// factory too.
std::unique_ptr<Libraries> make_host_libraries(const std::string& library_directory) {
  return std::make_unique<decltype(Win32Services::libraries)>(library_directory);
}

std::unique_ptr<Registry> make_host_registry() {
  return std::make_unique<decltype(Win32Services::registry)>();
}

std::unique_ptr<EventQueue> make_host_event_queue() {
  return std::make_unique<Win32EventQueue>();
}

std::unique_ptr<Clock> make_host_clock() {
  return std::make_unique<Win32Clock>();
}

std::string host_program_path() {
  return module_program_path();
}

std::string host_program_name() {
  return program_name_of(module_program_path());
}

}  // namespace zorave::platform
