// SPDX-License-Identifier: GPL-3.0-or-later
// Assembles the platform a program runs on from a driver for each service,
// as the command line chooses them, out of the services' driver tables
// (app/drivers/).
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/drivers/window_drivers.h"
#include "platform/braille.h"
#include "platform/platform.h"
#include "platform/speech/voice_channel.h"

namespace zorave::app {

// A platform and everything it is made of, and how the speech engines
// synthesize on it.
class BuiltPlatform {
 public:
  BuiltPlatform(std::unique_ptr<PlatformParts> parts, platform::speech::Synthesis engine_synthesis)
      : parts_(std::move(parts)), engine_synthesis_(engine_synthesis) {}
  platform::Platform& platform() { return parts_->platform(); }
  // The braille display the console is shown on; nullptr for none.
  platform::BrailleDisplay* braille() { return braille_.get(); }
  void set_braille(std::unique_ptr<platform::BrailleDisplay> display) {
    braille_ = std::move(display);
  }
  // On the program's own thread where time is virtual (it runs only while
  // the program sleeps), else on a worker thread.
  platform::speech::Synthesis engine_synthesis() const { return engine_synthesis_; }

 private:
  std::unique_ptr<PlatformParts> parts_;
  platform::speech::Synthesis engine_synthesis_;
  // Goes before the parts, whose event queue it may wake.
  std::unique_ptr<platform::BrailleDisplay> braille_;
};

// The drivers of `line`, with the defaults for the services it leaves out:
// the window on SDL when a display can be opened, else the terminal; the
// audio that goes with the window (virtual with the virtual window, else
// SDL's). The window "none" draws nothing and reads no keys. The braille
// display named, else the one DISPOSITIVO of the settings' BRAILLE section
// names, else BRLTTY's when its server answers and the window runs in real
// time (never for the window "none", which shows nothing). Nothing, with a
// one-line message, when the platform cannot be built (a bad key script, no
// display for --window=sdl, a braille display of another time).
std::unique_ptr<BuiltPlatform> build_platform(const CommandLine& line, std::string& error);

}  // namespace zorave::app
