// SPDX-License-Identifier: GPL-3.0-or-later
// The window "virtual": the simulation the tests run on, in virtual time,
// with a scripted keyboard, a recorded screen and, unless another audio
// driver is given, its own recording sound devices. The scripted keyboard
// takes the settings' second combinations as the desktop's keyboards do.
#include "app/drivers/window_drivers.h"
#include "platform/host.h"
#include "platform/virtual/key_script.h"
#include "platform/virtual/virtual_platform.h"

namespace zorave::app {
namespace {

std::unique_ptr<PlatformParts> make(const WindowRequest& request, std::string& error) {
  const CommandLine& line = request.line;
  platform::VirtualOptions options;
  if (!line.keys_file.empty()) {
    platform::KeyScriptError bad;
    if (!platform::load_key_script(line.keys_file, options.keys, bad)) {
      error = line.keys_file + ":" + std::to_string(bad.line) + ":" + std::to_string(bad.column) +
              ": " + bad.text;
      return nullptr;
    }
  }
  options.screen_out = line.screen_out;
  options.audio_out = line.audio_out;
  options.installation = platform::make_host_installation();
  options.program_path = platform::host_program_path();
  options.audio = request.audio;
  // A program run headless loads the installation's shared libraries, as
  // it would on the desktop; only the tests answer from a table.
  options.libraries = platform::make_host_libraries(options.installation->library_directory());
  return hold(with_second_keys(std::make_unique<platform::VirtualPlatform>(std::move(options))));
}

}  // namespace

extern const WindowDriver kVirtualWindow{
    .name = "virtual",
    .description = "virtual time, a scripted keyboard and a recorded screen",
    .time = DriverTime::kVirtual,
    .named_only = true,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
