// zrfala: the family's command-line tool over the talking services.
//   zrfala config SECTION KEY   prints the value the settings lookup gives
#include <cstdio>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/private_profile.h"
#include "talk/config.h"

namespace {

using namespace zorave;

constexpr int kUsageExitCode = 2;

void print_usage() {
  std::fputs(
      "usage: zrfala config SECTION KEY\n"
      "  config  print the value of KEY in SECTION of ZORAVE.INI, as the programs read it\n",
      stderr);
}

int config_command(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) {
    print_usage();
    return kUsageExitCode;
  }
  platform::PosixFileSystem files;
  platform::PrivateProfile profile(platform::default_system_directory());
  talk::Configuration configuration(profile, files,
                                    talk::start_directory_from(files.current_directory()));
  const std::string value = configuration.lookup(platform::utf8_to_cp1252(arguments[0]),
                                                 platform::utf8_to_cp1252(arguments[1]));
  std::printf("%s\n", platform::cp1252_to_utf8(value).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    print_usage();
    return kUsageExitCode;
  }
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (words[0] == "config") return config_command(rest);
  std::fprintf(stderr, "zrfala: unknown command %s\n", words[0].c_str());
  print_usage();
  return kUsageExitCode;
}
