// Starting a program of the family on the platform its command line asks for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/family.h"

namespace zorave::app {

// Builds the platform of the drivers the command line chooses, the family
// on it, and runs `body`. Returns the exit code for a command
// line that cannot be used; the body itself ends the program.
int run_program(const std::string& name, const std::vector<std::string>& words,
                const std::function<void(Family&, const CommandLine&)>& body);

}  // namespace zorave::app
