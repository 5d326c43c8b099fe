// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display drivers: each gives the display the console is shown
// on, made over the platform already built (whose event queue a display
// wakes and whose settings name the display's server).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/drivers/driver.h"
#include "platform/braille.h"
#include "platform/platform.h"

namespace zorave::app {

// The settings of the display, section BRAILLE of the settings file.
struct BrailleSettings {
  std::string device;  // DISPOSITIVO: a driver's name; empty: the default
  std::string host;    // HOST: the display's server; empty: the driver's default
};

// Reads DISPOSITIVO and HOST from the system copy of the settings file.
BrailleSettings read_braille_settings(platform::Profile& profile);

struct BrailleRequest {
  platform::Platform& platform;
  const BrailleSettings& settings;
};

// The display; nullptr for no display at all.
using MakeBraille = std::unique_ptr<platform::BrailleDisplay>(const BrailleRequest& request);
using BrailleDriver = Driver<MakeBraille>;

inline constexpr std::string_view kBrailleService = "braille";
// What --help says of the default (each platform's table says it).
extern const std::string_view kBrailleDefault;

// Every braille driver built for this platform, in the table file of the
// platform; the default is the first whose display answers.
DriverTable<MakeBraille> braille_drivers();

}  // namespace zorave::app
