// SPDX-License-Identifier: GPL-3.0-or-later
// remalot: the letter preparer.
#include <string>
#include <vector>

#include "app/drivers/window_drivers.h"
#include "app/program.h"
#include "app/remalot.h"
#include "app/usage.h"
#include "app/user_settings.h"

namespace {

// The shorthand for the text terminal, where the platform has one.
constexpr char kTerminalForm[] = "       remalot --terminal [--sound-log FILE]\n";
constexpr char kTerminalOption[] = "  --terminal        --window=terminal\n";
constexpr char kUsageForms[] =
    "       remalot --headless [--keys FILE] [--screen-out FILE] [--audio-out FILE.wav]\n"
    "               [--sound-log FILE]\n"
    "Asks for a list of people, a text file and a subject, and writes one letter\n"
    "per person into the outbox of the mail program.\n";
constexpr char kUsageOptions[] =
    "  --headless        --window=virtual --audio=virtual\n"
    "  --keys FILE       the key script typed on the virtual window\n"
    "  --screen-out FILE the screen at the end, one row a line\n"
    "  --audio-out FILE  everything heard, as one WAV file (virtual audio)\n"
    "  --sound-log FILE  one line for everything said, with its time\n"
    "  -h, --help        this text\n"
    "  --version         ";

// The usage, with the drivers of the driver tables.
std::string usage_text() {
  std::vector<std::string> first = zorave::app::driver_synopsis();
  first.push_back("[--sound-log FILE]");
  const bool terminal =
      zorave::app::find_driver(zorave::app::window_drivers(), "terminal") != nullptr;
  return zorave::app::wrapped_lines("usage: remalot ", first) + (terminal ? kTerminalForm : "") +
         kUsageForms + zorave::app::driver_help() + (terminal ? kTerminalOption : "") +
         kUsageOptions + zorave::app::version_help("remalot") + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zorave;
  const std::vector<std::string> words(argv + 1, argv + argc);
  // The user's own settings are made on the first run (not for --help or
  // --version).
  if (!app::asks_for_help(words) && !app::asks_for_version(words)) {
    // Comes before run_program parses the words, so a command line refused later has still been
    // through this step.
    app::prepare_user_settings("remalot");
  }
  app::ProgramSetup setup;
  setup.usage = usage_text();
  // A non-empty result makes run_program exit with 2 before any platform is built; for "a b" only
  // "a" is named.
  setup.check_arguments = [](const app::CommandLine& line) {
    return line.arguments.empty() ? std::string() : "unexpected argument: " + line.arguments[0];
  };
  return app::run_program("remalot", words, setup,
                          [](app::Family& family, const app::CommandLine&) {
                            // The preparer is destroyed when this body returns, before run_family
                            // ends the program with 0.
                            app::LetterPreparer preparer(family);
                            preparer.run();
                          });
}
