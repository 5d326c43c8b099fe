// zrfala: the family's command-line tool over the talking services.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/keys_command.h"
#include "platform/encoding.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/private_profile.h"
#include "synth/text_translation.h"
#include "synth/wave_capture.h"
#include "synth/wave_rendering.h"
#include "talk/config.h"
#include "talk/number_words.h"

namespace {

using namespace zorave;
using Words = std::vector<std::string>;

constexpr int kUsageExitCode = 2;
constexpr int kFailureExitCode = 1;

constexpr char kUsage[] =
    "usage: zrfala COMMAND [ARGUMENTS] [--headless] [--window=sdl|terminal|virtual|none]\n"
    "              [--audio=sdl|virtual|none] [--sound-log FILE] [--audio-out FILE.wav]\n"
    "  config SECTION KEY      the value of KEY in SECTION of ZORAVE.INI, as the programs read it\n"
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
    "                          type, its VOZ number, its name\n"
    "say and play need no window and no terminal (--window=none unless another is\n"
    "chosen) and end with 1 when the sound could not be played. Every word after --\n"
    "is an argument. -h or --help: this text.\n";

// A command line that cannot be used: one line naming what is wrong.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "zrfala: %s\n", message.c_str());
  return kUsageExitCode;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "zrfala: %s\n", message.c_str());
  return kFailureExitCode;
}

bool is_option(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

// The words before "--", where options are looked for.
Words::iterator options_end(Words& words) {
  return std::find(words.begin(), words.end(), "--");
}

// Takes a flag out of the words; true when it was there.
bool take_flag(Words& words, const std::string& flag) {
  const auto found = std::find(words.begin(), options_end(words), flag);
  if (found == options_end(words)) return false;
  words.erase(found);
  return true;
}

// Takes "OPTION VALUE" out of the words; false when the option is there
// without its value.
bool take_value(Words& words, const std::string& option, std::optional<std::string>& value) {
  const auto found = std::find(words.begin(), options_end(words), option);
  if (found == options_end(words)) return true;
  if (found + 1 == words.end()) return false;
  value = *(found + 1);
  words.erase(found, found + 2);
  return true;
}

// The arguments of a command that takes no options, `count` of them; a
// message naming what is wrong otherwise (`needs` says what a missing
// argument is).
std::string plain_arguments(const Words& words, size_t count, const std::string& needs,
                            Words& arguments) {
  bool options_ended = false;
  for (const std::string& word : words) {
    if (!options_ended && word == "--") {
      options_ended = true;
    } else if (!options_ended && is_option(word)) {
      return "unknown option: " + word;
    } else {
      arguments.push_back(word);
    }
  }
  if (arguments.size() < count) return needs;
  if (arguments.size() > count) return "unexpected argument: " + arguments[count];
  return "";
}

// The value of --speed: 1 to 5, or 0 when it is not given.
std::string take_speed(Words& words, int& speed) {
  std::optional<std::string> text;
  if (!take_value(words, "--speed", text)) return "--speed needs a number";
  speed = 0;
  if (!text) return "";
  if (text->size() != 1 || (*text)[0] < '1' || (*text)[0] > '5') {
    return "not a speed (1 to 5): " + *text;
  }
  speed = (*text)[0] - '0';
  return "";
}

struct Settings {
  platform::PosixFileSystem files;
  platform::PrivateProfile profile{platform::default_system_directory()};
  talk::Configuration configuration{profile, files,
                                    talk::start_directory_from(files.current_directory())};
};

// Starts the built-in synthesizer at `speed` (0: the speed of the settings);
// false, with a line on standard error, when it cannot start.
bool start_built_in(synth::Synthesizer& synthesizer, talk::Configuration& configuration,
                    int speed) {
  if (speed < 1) speed = talk::lenient_number(configuration.lookup("TRADUTOR", "VELOCIDADE"));
  if (speed < 1 || speed > 5) speed = 3;
  synthesizer.apply_synthesizer_settings(speed);
  if (const int started = synthesizer.start_synthesizer(); started != 0) {
    failure("the synthesizer cannot start (" + std::to_string(started) + "); voice database " +
            synthesizer.database_name());
    return false;
  }
  return true;
}

int config_command(const Words& words) {
  Words arguments;
  const std::string error =
      plain_arguments(words, 2, "config needs a section and a key", arguments);
  if (!error.empty()) return usage_error(error);
  Settings settings;
  const std::string value = settings.configuration.lookup(platform::utf8_to_cp1252(arguments[0]),
                                                          platform::utf8_to_cp1252(arguments[1]));
  std::printf("%s\n", platform::cp1252_to_utf8(value).c_str());
  return 0;
}

int number_command(const Words& words) {
  Words arguments;
  const std::string error = plain_arguments(words, 1, "number needs a number", arguments);
  if (!error.empty()) return usage_error(error);
  const std::string& digits = arguments[0];
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return usage_error("not a number: " + digits);
  }
  if (digits.size() > 9) return usage_error("out of range: " + digits);
  const auto number = static_cast<uint32_t>(std::stoul(digits));
  std::printf("%s\n", platform::cp1252_to_utf8(talk::number_to_words(number)).c_str());
  return 0;
}

int phonemes_command(const Words& words) {
  Words arguments;
  const std::string error = plain_arguments(words, 1, "phonemes needs a text", arguments);
  if (!error.empty()) return usage_error(error);
  Settings settings;
  synth::TextTranslation translation;
  if (!translation.load(settings.profile, settings.files)) {
    return failure("the rules or the exceptions file cannot be read");
  }
  const std::string phonemes =
      translation.translate_text_to_phonemes(platform::utf8_to_cp1252(arguments[0]));
  std::printf("%s\n", platform::cp1252_to_utf8(phonemes).c_str());
  return 0;
}

// Writes the sound into a file alone: no window, no audio device.
int synth_command(Words words) {
  std::optional<std::string> out;
  int speed = 0;
  if (!take_value(words, "-o", out) || (out && out->empty())) {
    return usage_error("-o needs a file name");
  }
  if (const std::string error = take_speed(words, speed); !error.empty()) {
    return usage_error(error);
  }
  Words arguments;
  const std::string error = plain_arguments(words, 1, "synth needs a text", arguments);
  if (!error.empty()) return usage_error(error);
  if (!out) return usage_error("synth needs -o FILE.wav");
  Settings settings;
  synth::WaveCapture capture;
  synth::Synthesizer synthesizer(
      {settings.files, settings.profile, settings.configuration, capture});
  if (!start_built_in(synthesizer, settings.configuration, speed)) return kFailureExitCode;
  const std::vector<uint8_t> image =
      synth::render_text(synthesizer, capture, platform::utf8_to_cp1252(arguments[0]));
  std::ofstream file(*out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  if (!file) return failure("cannot write " + *out);
  return 0;
}

// What say and play ask of their start: no window unless one is chosen.
app::ProgramSetup sound_setup(std::function<std::string(const app::CommandLine&)> check) {
  app::ProgramSetup setup;
  setup.usage = kUsage;
  setup.default_drivers = {{"window", "none"}};
  setup.check_arguments = std::move(check);
  return setup;
}

std::string one_text(const app::CommandLine& line) {
  if (line.arguments.empty()) return "say needs a text";
  if (line.arguments.size() > 1) return "unexpected argument: " + line.arguments[1];
  return "";
}

int say_command(Words words) {
  int speed = 0;
  if (const std::string error = take_speed(words, speed); !error.empty()) {
    return usage_error(error);
  }
  app::SoundDeviceWatch device;
  app::ProgramSetup setup = sound_setup(one_text);
  setup.device_watch = &device;
  return app::run_program(
      "zrfala", words, setup, [&](app::Family& family, const app::CommandLine& line) {
        platform::Process& process = family.platform().process;
        // The start-up would report a synthesizer that cannot start on the
        // console and wait for Enter; here it is said on standard error.
        if (!start_built_in(family.synthesizer(), family.configuration(), speed)) {
          process.end_program(kFailureExitCode);
        }
        family.synthesizer().release_synthesizer();
        family.speech().speech_start_up(speed, "");
        family.talk().speak_text(platform::utf8_to_cp1252(line.arguments[0]));
        family.speech().speech_shutdown();
        if (device.refusal() != 0) {
          failure("the sound device refused the sound (code " + std::to_string(device.refusal()) +
                  ")");
          process.end_program(kFailureExitCode);
        }
      });
}

int play_command(Words words) {
  const bool quick = take_flag(words, "--quick");
  const bool cut = take_flag(words, "--cut");
  const auto some_file = [](const app::CommandLine& line) {
    return line.arguments.empty() ? std::string("play needs a WAV file") : std::string();
  };
  return app::run_program(
      "zrfala", words, sound_setup(some_file),
      [&](app::Family& family, const app::CommandLine& line) {
        audio::WavePlayer& player = family.player();
        player.quick_playback = quick;
        player.period_cutting = cut;
        int exit_code = 0;
        for (const std::string& path : line.arguments) {
          const std::string name = platform::utf8_to_cp1252(path);
          const int result = player.play_wave_file(name);
          family.sound_log().wave(name, result);
          if (result == -1) {
            failure("cannot play " + path + ": missing, or not a WAV file");
            exit_code = kFailureExitCode;
          } else if (result != 0) {
            failure("the sound device refused " + path + " (code " + std::to_string(result) + ")");
            exit_code = kFailureExitCode;
          }
        }
        family.platform().process.end_program(exit_code);
      });
}

std::string no_arguments(const app::CommandLine& line) {
  return line.arguments.empty() ? "" : "unexpected argument: " + line.arguments[0];
}

int keys_command(const Words& words) {
  app::ProgramSetup setup;
  setup.usage = kUsage;
  setup.check_arguments = no_arguments;
  return app::run_program("zrfala", words, setup, [](app::Family& family, const app::CommandLine&) {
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
  if (!words.empty()) return usage_error("unexpected argument: " + words[0]);
  // Listing needs no window and no sound.
  app::ProgramSetup setup;
  setup.usage = kUsage;
  return app::run_program(
      "zrfala", {"--headless"}, setup, [](app::Family& family, const app::CommandLine&) {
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
  if (app::asks_for_help(words)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (words.empty()) return usage_error("no command given (zrfala --help lists the commands)");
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
  return usage_error("unknown command: " + command);
}
