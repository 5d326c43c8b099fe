// SPDX-License-Identifier: GPL-3.0-or-later
// The window "terminal": the screen drawn in the text terminal, its keys
// read from it.
#include "app/drivers/window_drivers.h"
#include "platform/term/term_platform.h"

namespace zorave::app {
namespace {

std::unique_ptr<PlatformParts> make(const WindowRequest& request, std::string&) {
  return hold(with_second_keys(std::make_unique<platform::TermPlatform>(request.audio)));
}

}  // namespace

extern const WindowDriver kTerminalWindow{
    .name = "terminal",
    .description = "the text terminal",
    .time = DriverTime::kReal,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
