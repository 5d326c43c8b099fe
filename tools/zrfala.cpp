// zrfala: the family's command-line tool over the talking services.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/user_settings.h"
#include "config/configuration.h"
#include "config/numbers.h"
#include "console/keys_command.h"
#include "platform/encoding.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/profile_writer.h"
#include "synth/text_translation.h"
#include "synth/wave_capture.h"
#include "synth/wave_rendering.h"
#include "talk/number_words.h"
#include "talk/synthesizer_settings.h"

namespace {

using namespace zorave;
using Words = std::vector<std::string>;

constexpr int kUsageExitCode = 2;
constexpr int kFailureExitCode = 1;

constexpr char kUsageStart[] =
    "usage: zrfala COMMAND [ARGUMENTS] [--headless] [--window=sdl|terminal|virtual]\n"
    "              [--audio=sdl|virtual|none] [--sound-log FILE] [--audio-out FILE.wav]\n"
    "  config SECTION KEY      the value of KEY in SECTION of ";
constexpr char kUsage[] =
    ", as the programs read it\n"
    "                          (exit code 1 when the key is not there)\n"
    "  config SECTION KEY VALUE\n"
    "                          sets KEY in SECTION of the settings file the programs read to "
    "VALUE\n"
    "  number N                the words of the number N\n"
    "  phonemes TEXT           the phonemes the built-in synthesizer makes of TEXT\n"
    "  synth TEXT -o FILE.wav [--speed N]\n"
    "                          the built-in synthesizer's sound of TEXT, into a WAV file\n"
    "  say TEXT [--speed N]    speaks TEXT as the programs do (engine or built-in synthesizer),\n"
    "                          at speed 1 to 5 (default: the speed of the settings)\n"
    "  play FILE... [--quick] [--cut]\n"
    "                          plays WAV files (--quick: 1.5 times their rate; --cut: every\n"
    "                          other pitch period of mono sound dropped)\n"
    "  keys                    the code of every key typed, one key a line, until Esc\n"
    "  engines                 the voices of every speech engine, one a line: its TIPOSAPI\n"
    "                          type, its VOZ number, its name\n";

int usage() {
  std::fputs(kUsageStart, stderr);
  std::fputs(config::kSettingsFileName.c_str(), stderr);
  std::fputs(kUsage, stderr);
  return kUsageExitCode;
}

// Takes a flag out of the words; true when it was there.
bool take_flag(Words& words, const std::string& flag) {
  for (auto word = words.begin(); word != words.end(); ++word) {
    if (*word == flag) {
      words.erase(word);
      return true;
    }
  }
  return false;
}

// Takes "OPTION VALUE" out of the words; false when the value is missing.
bool take_value(Words& words, const std::string& option, std::string& value) {
  for (size_t k = 0; k < words.size(); ++k) {
    if (words[k] != option) continue;
    if (k + 1 >= words.size()) return false;
    value = words[k + 1];
    words.erase(words.begin() + static_cast<long>(k), words.begin() + static_cast<long>(k) + 2);
    break;
  }
  return true;
}

struct Settings {
  platform::PosixFileSystem files;
  platform::PrivateProfile profile{platform::default_system_directory()};
  config::Configuration configuration{profile, files,
                                      config::start_directory_from(files.current_directory())};
};

// The section an empty section name stands for.
constexpr char kFamilySection[] = "ZORAVE";

// An argument in the system's text; false when it holds characters that
// text has not, which the programs would read as something else.
bool system_text(const std::string& utf8, std::string& text) {
  text = platform::utf8_to_cp1252(utf8);
  if (platform::cp1252_to_utf8(text) == utf8) return true;
  std::fprintf(stderr, "zrfala: \"%s\" holds characters the programs cannot read\n", utf8.c_str());
  return false;
}

int read_setting(Settings& settings, const std::string& section, const std::string& key) {
  const std::string file = settings.configuration.settings_file();
  if (settings.profile.get_string(section, key, platform::kNoProfileValue, file) ==
      platform::kNoProfileValue) {
    std::fprintf(stderr, "zrfala: %s is not set in [%s]\n", platform::cp1252_to_utf8(key).c_str(),
                 platform::cp1252_to_utf8(section).c_str());
    return kFailureExitCode;
  }
  const std::string value = settings.configuration.lookup(section, key);
  std::printf("%s\n", platform::cp1252_to_utf8(value).c_str());
  return 0;
}

const char* write_refusal(platform::ProfileWriteError error) {
  using Error = platform::ProfileWriteError;
  switch (error) {
    case Error::kBadSection:
      return "a section name cannot begin or end with a blank, or hold \"]\" or a line end";
    case Error::kBadKey:
      return "a key cannot be empty, begin or end with a blank, begin with \";\" or \"[\", or "
             "hold \"=\" or a line end";
    case Error::kBadValue:
      return "a value cannot hold a line end";
    case Error::kValueTooLong:
      return "the value is longer than the 254 characters the programs read";
    default:
      return "the value cannot be written";
  }
}

// Writes into the file the programs read; with none, a new one in the
// system directory.
int write_setting(Settings& settings, const std::string& section, const std::string& key,
                  const std::string& value) {
  std::string path = settings.profile.path_of(settings.configuration.settings_file());
  if (!settings.files.file_exists(path)) path = settings.profile.path_of(config::kSettingsFileName);
  platform::ProfileWriter writer;
  const platform::ProfileWriteError error = writer.write_string(section, key, value, path);
  if (error == platform::ProfileWriteError::kFile) {
    std::fprintf(stderr, "zrfala: %s\n", writer.failure().c_str());
    return kFailureExitCode;
  }
  if (error != platform::ProfileWriteError::kNone) {
    std::fprintf(stderr, "zrfala: %s\n", write_refusal(error));
    return kFailureExitCode;
  }
  return 0;
}

int config_command(const Words& arguments) {
  if (arguments.size() != 2 && arguments.size() != 3) return usage();
  std::vector<std::string> texts(arguments.size());
  for (size_t k = 0; k < arguments.size(); ++k) {
    if (!system_text(arguments[k], texts[k])) return kFailureExitCode;
  }
  if (texts[0].empty()) texts[0] = kFamilySection;
  Settings settings;
  if (texts.size() == 2) return read_setting(settings, texts[0], texts[1]);
  return write_setting(settings, texts[0], texts[1], texts[2]);
}

// A number is decimal digits only; leading zeros do not count towards its
// length.
int number_command(const Words& arguments) {
  if (arguments.size() != 1) return usage();
  const std::string& text = arguments[0];
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    std::fprintf(stderr, "zrfala: not a number: %s\n", text.c_str());
    return kFailureExitCode;
  }
  const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const std::string largest = std::to_string(talk::kLargestWordNumber);
  if (digits.size() > largest.size()) {
    std::fprintf(stderr, "zrfala: number out of range (at most %s): %s\n", largest.c_str(),
                 text.c_str());
    return kFailureExitCode;
  }
  const uint64_t number = digits.empty() ? 0 : std::stoull(digits);
  std::printf("%s\n", platform::cp1252_to_utf8(talk::number_to_words(number)).c_str());
  return 0;
}

int phonemes_command(const Words& arguments) {
  if (arguments.size() != 1) return usage();
  Settings settings;
  synth::TextTranslation translation;
  if (!translation.load(settings.files,
                        talk::read_database_directories(settings.profile).diphones)) {
    std::fputs("zrfala: the rules or the exceptions file cannot be read\n", stderr);
    return kFailureExitCode;
  }
  const std::string phonemes =
      translation.translate_text_to_phonemes(platform::utf8_to_cp1252(arguments[0]));
  std::printf("%s\n", platform::cp1252_to_utf8(phonemes).c_str());
  return 0;
}

int synth_command(Words arguments) {
  std::string out;
  std::string speed_text = "0";
  if (!take_value(arguments, "-o", out) || !take_value(arguments, "--speed", speed_text) ||
      out.empty() || arguments.size() != 1) {
    return usage();
  }
  Settings settings;
  synth::WaveCapture capture;
  synth::Synthesizer synthesizer({settings.files, capture});
  int speed = config::lenient_number(speed_text);
  if (speed < 1)
    speed = config::lenient_number(settings.configuration.lookup("TRADUTOR", "VELOCIDADE"));
  if (speed < 1 || speed > 5) speed = 3;
  synthesizer.apply_synthesizer_settings(talk::read_speed_settings(settings.configuration, speed));
  if (const int started =
          synthesizer.start_synthesizer(talk::read_database_directories(settings.profile));
      started != 0) {
    std::fprintf(stderr, "zrfala: the synthesizer cannot start (%d); voice database %s\n", started,
                 synthesizer.database_name().c_str());
    return kFailureExitCode;
  }
  const std::vector<uint8_t> image =
      synth::render_text(synthesizer, capture, platform::utf8_to_cp1252(arguments[0]));
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  if (!file) {
    std::fprintf(stderr, "zrfala: cannot write %s\n", out.c_str());
    return kFailureExitCode;
  }
  return 0;
}

int say_command(Words words) {
  std::string speed_text = "0";
  if (!take_value(words, "--speed", speed_text)) return usage();
  const int speed = config::lenient_number(speed_text);
  if (speed < 0 || speed > 5) return usage();
  return app::run_program("zrfala", words, [&](app::Family& family, const app::CommandLine& line) {
    if (line.arguments.size() != 1) {
      usage();
      family.platform().process.end_program(kUsageExitCode);
    }
    family.speech().speech_start_up(speed, "");
    family.talk().speak_text(platform::utf8_to_cp1252(line.arguments[0]));
    family.speech().speech_shutdown();
  });
}

int play_command(Words words) {
  const bool quick = take_flag(words, "--quick");
  const bool cut = take_flag(words, "--cut");
  return app::run_program("zrfala", words, [&](app::Family& family, const app::CommandLine& line) {
    if (line.arguments.empty()) {
      usage();
      family.platform().process.end_program(kUsageExitCode);
    }
    audio::WavePlayer& player = family.player();
    player.quick_playback = quick;
    player.period_cutting = cut;
    int exit_code = 0;
    for (const std::string& path : line.arguments) {
      const int result = player.play_wave_file(platform::utf8_to_cp1252(path));
      if (result == -1) {
        std::fprintf(stderr, "zrfala: cannot play %s\n", path.c_str());
        exit_code = kFailureExitCode;
      } else if (result != 0) {
        std::fprintf(stderr, "zrfala: the sound device refused %s (code %d)\n", path.c_str(),
                     result);
        exit_code = kFailureExitCode;
      }
    }
    family.platform().process.end_program(exit_code);
  });
}

int keys_command(const Words& words) {
  return app::run_program("zrfala", words, [](app::Family& family, const app::CommandLine&) {
    // A window cannot be read from outside, so when standard output goes to
    // a pipe or a file the lines go there as well; on a terminal it is the
    // screen itself.
    if (isatty(STDOUT_FILENO)) console::run_keys_command(family.console());
    console::run_keys_command(family.console(), [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
  });
}

int engines_command(const Words& words) {
  if (!words.empty()) return usage();
  // Listing needs no window and no sound.
  return app::run_program(
      "zrfala", {"--headless"}, [](app::Family& family, const app::CommandLine&) {
        const std::vector<std::string> lines = app::engine_voice_lines(family.engines());
        for (const std::string& line : lines) {
          std::printf("%s\n", platform::cp1252_to_utf8(line).c_str());
        }
        if (lines.empty()) std::printf("no speech engine voices are installed\n");
        family.platform().process.end_program(0);
      });
}

}  // namespace

int main(int argc, char** argv) {
  const Words words(argv + 1, argv + argc);
  if (words.empty()) return usage();
  app::prepare_user_settings("zrfala");
  const Words rest(words.begin() + 1, words.end());
  const std::string& command = words[0];
  if (command == "config") return config_command(rest);
  if (command == "number") return number_command(rest);
  if (command == "phonemes") return phonemes_command(rest);
  if (command == "synth") return synth_command(rest);
  if (command == "say") return say_command(rest);
  if (command == "play") return play_command(rest);
  if (command == "keys") return keys_command(rest);
  if (command == "engines") return engines_command(rest);
  std::fprintf(stderr, "zrfala: unknown command %s\n", command.c_str());
  return usage();
}
