// SPDX-License-Identifier: GPL-3.0-or-later
// The platform services whose driver the command line chooses, as
// --SERVICE=DRIVER, as their driver tables list them: what the command
// line accepts, which drivers can run together, and what --help says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorave::app {

struct DriverInfo {
  std::string_view name;
  std::string_view description;
};

struct ChoosableService {
  std::string_view name;
  std::vector<DriverInfo> drivers;  // in the order of the service's table
  std::string_view default_note;    // what --help says of the default; empty: nothing
};

// The window, the audio, then the braille display.
std::vector<ChoosableService> choosable_services();

// "" when the window and audio drivers (either may be "": its default) can
// run together; else a line that names the driver of a time of its own and
// the drivers it goes with, as "--audio=virtual works only with
// --window=virtual".
std::string time_disagreement(std::string_view window, std::string_view audio);

}  // namespace zorave::app
