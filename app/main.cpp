// remalot: the letter preparer.
#include <string>
#include <vector>

#include "app/program.h"
#include "app/remalot.h"

int main(int argc, char** argv) {
  using namespace zorave;
  const std::vector<std::string> words(argv + 1, argv + argc);
  return app::run_program("remalot", words, [](app::Family& family, const app::CommandLine&) {
    app::LetterPreparer preparer(family);
    preparer.run();
  });
}
