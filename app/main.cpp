// remalot: the letter preparer.
#include <string>
#include <vector>

#include "app/program.h"
#include "app/remalot.h"
#include "app/user_settings.h"

int main(int argc, char** argv) {
  using namespace zorave;
  const std::vector<std::string> words(argv + 1, argv + argc);
  app::prepare_user_settings("remalot");
  return app::run_program("remalot", words, [](app::Family& family, const app::CommandLine&) {
    app::LetterPreparer preparer(family);
    preparer.run();
  });
}
