// Assembles the platform a program runs on from a driver for each service,
// as the command line chooses them.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/platform.h"

namespace zorave::app {

// A platform and everything it is made of, kept alive together.
class BuiltPlatform {
 public:
  virtual ~BuiltPlatform() = default;
  virtual platform::Platform& platform() = 0;
};

// The drivers of `line`, with the defaults for the services it leaves out:
// the window on SDL when a display can be opened, else the terminal; the
// audio that goes with the window (virtual with the virtual window, else
// SDL's). The window "none" draws nothing and reads no keys. Nothing, with a one-line message, when
// the platform cannot be built (a bad key script, no display for --window=sdl).
std::unique_ptr<BuiltPlatform> build_platform(const CommandLine& line, std::string& error);

}  // namespace zorave::app
