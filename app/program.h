// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a program of the family on the platform its command line asks for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/family.h"
#include "app/sound_device_watch.h"

namespace zorave::app {

// What a program asks of its start besides its command line.
struct ProgramSetup {
  // Printed on standard output for --help or -h (--version prints the
  // program's name and version).
  std::string usage;
  // The drivers of the services the command line leaves out.
  DriverChoice default_drivers;
  // Looks at the arguments left after the options: a message that names a
  // bad one, or "" when they will do.
  std::function<std::string(const CommandLine&)> check_arguments;
  // When given, the family's sound device goes through it.
  SoundDeviceWatch* device_watch = nullptr;
};

// Builds the platform of the drivers the command line chooses, the family
// on it, and runs `body`. Returns the exit code for a command line that
// cannot be used (2, with a line on standard error naming what is wrong:
// among others a sound log, --screen-out or --audio-out file that cannot
// be written, checked before the run, and a file made only by that check
// removed again) and for --help (0, with the usage on standard output, or
// as finish_output says) and for --version (the same, with the version
// line); otherwise the body itself ends the program, with
// 0 when it returns.
int run_program(const std::string& name, const std::vector<std::string>& words,
                const ProgramSetup& setup,
                const std::function<void(Family&, const CommandLine&)>& body);

// The exit code of a program that has written to standard output: its own,
// once all of it is out; 1 (a code of its own kept), with a line on
// standard error, when some could not be written (a full disk).
int finish_output(const std::string& name, int exit_code);

// Prints the version line of the program `name` on standard output; the
// exit code is finish_output's of 0.
int show_version(const std::string& name);

}  // namespace zorave::app
