// SPDX-License-Identifier: GPL-3.0-or-later
// zrfala: the family's command-line tool over the talking services.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/usage.h"
#include "app/user_settings.h"
#include "config/configuration.h"
#include "config/numbers.h"
#include "console/keys_command.h"
#include "mbrolavoice/voice_stages.h"
#include "platform/encoding.h"
#include "platform/host.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/profile_writer.h"
#include "riff/wave_file_writer.h"
#include "riff/wave_format.h"
#include "synth/output_buffer.h"
#include "synth/synthesizer.h"
#include "synth/text_translation.h"
#include "talk/number_words.h"
#include "talk/synthesizer_settings.h"
#include "tools/mbrola_render.h"

namespace {

using namespace zorave;
using Words = std::vector<std::string>;

constexpr int kUsageExitCode = 2;
constexpr int kFailureExitCode = 1;

constexpr char kUsageStart[] = "  config SECTION KEY      the value of KEY in SECTION of ";
constexpr char kUsageRest[] =
    ", as the programs read it\n"
    "                          (exit code 1 when the key is not there)\n"
    "  config SECTION KEY VALUE\n"
    "                          sets KEY in SECTION of the settings file the programs read to "
    "VALUE\n"
    "  number N                the words of the number N\n"
    "  phonemes TEXT           the phonemes the built-in synthesizer makes of TEXT\n"
    "  voice TEXT --stage expand|words|phonemes|lines [--engine-speed S] [--pitch P]\n"
    "                          that stage of the second voice's run over TEXT, one line a\n"
    "                          line, with the factors of engine speed S and pitch P (0, 0)\n"
    "  synth TEXT -o FILE.wav [--speed N]\n"
    "                          the built-in synthesizer's sound of TEXT, into a WAV file\n"
    "  mbrola FILE.pho -o FILE.wav [--database NAME]\n"
    "                          the phoneme lines of FILE.pho through the synthesizer library\n"
    "                          (database: MBROLA_DB of [TERUNATTS] unless given)\n"
    "  say TEXT [--speed N]    speaks TEXT as the programs do (engine or built-in synthesizer),\n"
    "                          at speed 1 to 5 (default: the speed of the settings)\n"
    "    [--engine TYPE [--voice N] [--engine-speed S] [--pitch P] [--engine-out FILE.wav]]\n"
    "                          through the speech engine of that TIPOSAPI type instead, with\n"
    "                          its voice, speed and pitch; --engine-out: into a WAV file\n"
    "  play FILE... [--quick] [--cut]\n"
    "                          plays WAV files (--quick: 1.5 times their rate; --cut: every\n"
    "                          other pitch period of mono sound dropped)\n"
    "  keys                    the code of every key typed, one key a line, until Esc\n"
    "  engines                 the voices of every speech engine, one a line: its TIPOSAPI\n"
    "                          type, its VOZ number, its name\n"
    "say and play need no window and no terminal (--window=none unless another is\n"
    "chosen) and end with 1 when the sound could not be played. Every word after --\n"
    "is an argument. -h or --help: this text.\n";

// The usage text, with the drivers of the driver tables and the settings
// file's name.
std::string usage_text() {
  Words synopsis = {"COMMAND", "[ARGUMENTS]", "[--headless]"};
  for (std::string& drivers : app::driver_synopsis()) synopsis.push_back(std::move(drivers));
  synopsis.insert(synopsis.end(), {"[--sound-log FILE]", "[--audio-out FILE.wav]"});
  return app::wrapped_lines("usage: zrfala ", synopsis) + kUsageStart + config::kSettingsFileName +
         kUsageRest + "--version: " + app::version_help("zrfala") + ".\n";
}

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
  // The machine's installation and files.
  std::unique_ptr<platform::Installation> own_installation = platform::make_host_installation();
  std::unique_ptr<platform::FileSystem> own_files = platform::make_host_files();
  platform::Installation& installation = *own_installation;
  platform::FileSystem& files = *own_files;
  platform::PrivateProfile profile{installation.system_directory()};
  config::Configuration configuration{profile, files,
                                      config::start_directory_from(files.current_directory()),
                                      config::installed_program_directory(installation)};
};

// Starts the built-in synthesizer at `speed` (0: the speed of the settings);
// false, with a line on standard error, when it cannot start.
bool start_built_in(synth::Synthesizer& synthesizer, config::Configuration& configuration,
                    platform::Profile& profile, platform::Installation& installation, int speed) {
  if (speed < 1) speed = config::lenient_number(configuration.lookup("TRADUTOR", "VELOCIDADE"));
  if (speed < 1 || speed > 5) speed = 3;
  synthesizer.apply_synthesizer_settings(talk::read_speed_settings(configuration, speed));
  if (const int started =
          synthesizer.start_synthesizer(talk::read_database_directories(profile, installation));
      started != 0) {
    failure("the synthesizer cannot start (" + std::to_string(started) + "); voice database " +
            synthesizer.database_name());
    return false;
  }
  return true;
}

// The section an empty section name stands for.
constexpr char kFamilySection[] = "ZORAVE";

// An argument in the system's text; false when it holds characters that
// text has not, which the programs would read as something else.
bool system_text(const std::string& utf8, std::string& text) {
  text = platform::utf8_to_cp1252(utf8);
  if (platform::cp1252_to_utf8(text) == utf8) return true;
  failure("\"" + utf8 + "\" holds characters the programs cannot read");
  return false;
}

int read_setting(Settings& settings, const std::string& section, const std::string& key) {
  const std::string file = settings.configuration.settings_file();
  if (settings.profile.get_string(section, key, platform::kNoProfileValue, file) ==
      platform::kNoProfileValue) {
    return failure(platform::cp1252_to_utf8(key) + " is not set in [" +
                   platform::cp1252_to_utf8(section) + "]");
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
  if (error == platform::ProfileWriteError::kFile) return failure(writer.failure());
  if (error != platform::ProfileWriteError::kNone) return failure(write_refusal(error));
  return 0;
}

int config_command(const Words& words) {
  Words arguments;
  std::string error = plain_arguments(words, 2, "config needs a section and a key", arguments);
  // A third argument is the value to write.
  if (error.starts_with("unexpected argument") && arguments.size() == 3) error.clear();
  if (!error.empty()) return usage_error(error);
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
// length. A value the words cannot say is refused with exit code 1.
int number_command(const Words& words) {
  Words arguments;
  const std::string error = plain_arguments(words, 1, "number needs a number", arguments);
  if (!error.empty()) return usage_error(error);
  const std::string& text = arguments[0];
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return failure("not a number: " + text);
  }
  const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const std::string largest = std::to_string(talk::kLargestWordNumber);
  if (digits.size() > largest.size()) {
    return failure("number out of range (at most " + largest + "): " + text);
  }
  const uint64_t number = digits.empty() ? 0 : std::stoull(digits);
  std::printf("%s\n", platform::cp1252_to_utf8(talk::number_to_words(number)).c_str());
  return 0;
}

int phonemes_command(const Words& words) {
  Words arguments;
  const std::string error = plain_arguments(words, 1, "phonemes needs a text", arguments);
  if (!error.empty()) return usage_error(error);
  Settings settings;
  synth::TextTranslation translation;
  const synth::DatabaseDirectories directories =
      talk::read_database_directories(settings.profile, settings.installation);
  if (!translation.load(settings.files, directories.diphones)) {
    return failure("the rules or the exceptions file cannot be read");
  }
  const std::string phonemes =
      translation.translate_text_to_phonemes(platform::utf8_to_cp1252(arguments[0]));
  std::printf("%s\n", platform::cp1252_to_utf8(phonemes).c_str());
  return 0;
}

// A whole number option; false when it is there without one.
bool take_number(Words& words, const std::string& option, int& number) {
  std::optional<std::string> text;
  if (!take_value(words, option, text)) return false;
  if (!text) return true;
  bool valid = false;
  const int64_t value = config::trimmed_number(*text, valid);
  if (!valid || value < -1000 || value > 1000) return false;
  number = static_cast<int>(value);
  return true;
}

// The second voice's stages need its data files only, no synthesizer
// library; the prosody loader's messages go to standard error.
int voice_command(Words words) {
  std::optional<std::string> stage_name;
  mbrolavoice::StageRequest request;
  if (!take_value(words, "--stage", stage_name) || !stage_name) {
    return usage_error("voice needs --stage expand|words|phonemes|lines");
  }
  const std::optional<mbrolavoice::VoiceStage> stage = mbrolavoice::voice_stage_named(*stage_name);
  if (!stage) return usage_error("not a stage: " + *stage_name);
  if (!take_number(words, "--engine-speed", request.engine_speed)) {
    return usage_error("--engine-speed needs a whole number");
  }
  if (!take_number(words, "--pitch", request.pitch)) {
    return usage_error("--pitch needs a whole number");
  }
  Words arguments;
  const std::string error = plain_arguments(words, 1, "voice needs a text", arguments);
  if (!error.empty()) return usage_error(error);
  if (!system_text(arguments[0], request.text)) return kFailureExitCode;
  request.stage = *stage;
  Settings settings;
  const std::unique_ptr<platform::Registry> registry = platform::make_host_registry();
  std::string voice_error;
  const auto lines = mbrolavoice::voice_stage_lines(
      settings.files, settings.configuration, *registry, settings.installation, request,
      [](const std::string& text) {
        std::fprintf(stderr, "%s\n", platform::cp1252_to_utf8(text).c_str());
      },
      voice_error);
  if (!lines) return failure(platform::cp1252_to_utf8(voice_error));
  for (const std::string& line : *lines) {
    std::printf("%s\n", platform::cp1252_to_utf8(line).c_str());
  }
  return 0;
}

// A WAV file written as its sound is made, through the platform's files.
class WaveOutputFile {
 public:
  // `path` in UTF-8.
  WaveOutputFile(platform::FileSystem& files, std::string path)
      : files_(files), path_(std::move(path)) {}

  // Creates the file and writes its header; false, with a line on standard
  // error, when it cannot be written (and then it is not left behind).
  bool open(const riff::PcmFormat& format) {
    std::string name;
    if (!system_text(path_, name)) return false;
    std::unique_ptr<platform::SeekableFile> file = files_.create_seekable(name);
    if (file == nullptr) {
      failure("cannot write " + path_);
      return false;
    }
    writer_ = std::make_unique<riff::WaveFileWriter>(std::move(file), format);
    if (writer_->start()) return true;
    report();
    writer_->finish();
    writer_.reset();
    platform::remove_failed_output(files_, name);
    return false;
  }
  bool write(std::span<const uint8_t> samples) { return writer_->write(samples); }
  // Writes the header's sizes and closes; false, with a line on standard
  // error, when anything was lost.
  bool finish() {
    if (writer_->finish()) return true;
    report();
    return false;
  }
  // Removes the file again.
  void discard() {
    writer_.reset();
    platform::remove_failed_output(files_, platform::utf8_to_cp1252(path_));
  }

 private:
  void report() {
    const std::string reason = platform::cp1252_to_utf8(writer_->failure());
    failure("cannot write " + path_ + (reason.empty() ? "" : ": " + reason));
  }

  platform::FileSystem& files_;
  std::string path_;
  std::unique_ptr<riff::WaveFileWriter> writer_;
};

// The built-in synthesizer's buffers, written into the file as they are
// made.
class SynthesizerFileOutput : public synth::SpeechOutput {
 public:
  explicit SynthesizerFileOutput(WaveOutputFile& file) : file_(file) {}
  void play_sound_and_wait(std::span<const uint8_t> image) override {
    if (image.size() > riff::kHeaderSize) file_.write(image.subspan(riff::kHeaderSize));
  }
  void wait_while_speech_busy() override {}
  void set_playback(const synth::PlaybackSwitches&) override {}
  void set_pause_lengths(const synth::PauseLengths&) override {}

 private:
  WaveOutputFile& file_;
};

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
  WaveOutputFile file(settings.files, *out);
  SynthesizerFileOutput output(file);
  synth::Synthesizer synthesizer({settings.files, output});
  if (!start_built_in(synthesizer, settings.configuration, settings.profile, settings.installation,
                      speed) ||
      !file.open({synth::OutputBuffer::kSamplesPerSecond, 8, 1})) {
    return kFailureExitCode;
  }
  const std::string text = platform::utf8_to_cp1252(arguments[0]);
  synthesizer.synthesize_phonemes(synthesizer.translate_to_phonemes(text), false);
  return file.finish() ? 0 : kFailureExitCode;
}

// The library's samples, written into the file as they come; the file is
// made once the library is ready.
class MbrolaFileTarget : public tools::SampleTarget {
 public:
  explicit MbrolaFileTarget(WaveOutputFile& file) : file_(file) {}
  bool begin(int rate) override {
    opened_ = file_.open({static_cast<uint32_t>(rate), 16, 1});
    return opened_;
  }
  bool take(std::span<const int16_t> samples) override {
    any_ = true;
    return file_.write({reinterpret_cast<const uint8_t*>(samples.data()), samples.size_bytes()});
  }
  bool opened() const { return opened_; }
  bool any() const { return any_; }

 private:
  WaveOutputFile& file_;
  bool opened_ = false;
  bool any_ = false;
};

// Phoneme lines through the synthesizer library alone, into a WAV file.
int mbrola_command(Words words) {
  std::optional<std::string> out;
  std::optional<std::string> database;
  if (!take_value(words, "-o", out) || (out && out->empty()))
    return usage_error("-o needs a file name");
  if (!take_value(words, "--database", database) || (database && database->empty()))
    return usage_error("--database needs a name");
  Words arguments;
  const std::string error =
      plain_arguments(words, 1, "mbrola needs a file of phoneme lines", arguments);
  if (!error.empty()) return usage_error(error);
  if (!out) return usage_error("mbrola needs -o FILE.wav");
  std::ifstream input(arguments[0], std::ios::binary);
  if (!input) return failure("cannot read " + arguments[0]);
  const std::string lines((std::istreambuf_iterator<char>(input)),
                          std::istreambuf_iterator<char>());
  if (!database) {
    Settings settings;
    database = settings.configuration.lookup("TERUNATTS", "MBROLA_DB");
    if (database->empty()) database = "br4";
  }
  const std::unique_ptr<platform::Libraries> libraries =
      platform::make_host_libraries(platform::make_host_installation()->library_directory());
  const std::unique_ptr<platform::FileSystem> files = platform::make_host_files();
  WaveOutputFile file(*files, *out);
  MbrolaFileTarget target(file);
  std::string render_error;
  const bool rendered =
      tools::render_phoneme_lines(*libraries, *database, lines, target, render_error);
  if (!target.opened()) return rendered ? kFailureExitCode : failure(render_error);
  if (!rendered && !target.any()) {
    // Nothing to keep: no file, as for a database that cannot be found.
    file.discard();
    return failure(render_error);
  }
  if (!rendered) std::fprintf(stderr, "zrfala: %s\n", render_error.c_str());
  const bool written = file.finish();
  return rendered && written ? 0 : kFailureExitCode;
}

// What say and play ask of their start: no window unless one is chosen.
app::ProgramSetup sound_setup(std::function<std::string(const app::CommandLine&)> check) {
  app::ProgramSetup setup;
  setup.usage = usage_text();
  setup.default_drivers = {{"window", "none"}};
  setup.check_arguments = std::move(check);
  return setup;
}

std::string one_text(const app::CommandLine& line) {
  if (line.arguments.empty()) return "say needs a text";
  if (line.arguments.size() > 1) return "unexpected argument: " + line.arguments[1];
  return "";
}

// The engine say speaks through, when --engine names one.
struct EngineChoice {
  std::optional<int> type;
  int voice = 0;
  int speed = 0;
  int pitch = 0;
  std::string out;  // UTF-8; empty: the sound device
};

// The whole-number value of `option`, left as it is when not given.
std::string take_number(Words& words, const std::string& option, int& number, bool& given) {
  std::optional<std::string> text;
  if (!take_value(words, option, text)) return option + " needs a number";
  given = text.has_value();
  if (!text) return "";
  const char* end = text->data() + text->size();
  const auto [at, error] = std::from_chars(text->data(), end, number);
  if (error != std::errc() || at != end) return "not a number for " + option + ": " + *text;
  return "";
}

std::string take_engine(Words& words, EngineChoice& engine) {
  int type = 0;
  bool given = false;
  bool tuned = false;
  for (const auto& [option, value] : {std::pair<std::string, int*>{"--voice", &engine.voice},
                                      {"--engine-speed", &engine.speed},
                                      {"--pitch", &engine.pitch}}) {
    bool this_one = false;
    if (std::string error = take_number(words, option, *value, this_one); !error.empty()) {
      return error;
    }
    tuned = tuned || this_one;
  }
  std::optional<std::string> out;
  if (!take_value(words, "--engine-out", out) || (out && out->empty())) {
    return "--engine-out needs a file name";
  }
  if (std::string error = take_number(words, "--engine", type, given); !error.empty()) return error;
  if (given) engine.type = type;
  if (out) engine.out = *out;
  if (!given && (tuned || out))
    return "--voice, --engine-speed, --pitch and --engine-out need --engine";
  return "";
}

// Opens the engine say was asked for in place of the one of the settings;
// false, with a line on standard error that says why, when it cannot be
// opened.
bool open_chosen_engine(app::Family& family, const EngineChoice& engine) {
  talk::EngineDispatch& engines = family.engines();
  if (engines.engine_active()) engines.engine_close();
  return family.speech().open_engine(engine.voice, engine.speed, engine.pitch,
                                     platform::utf8_to_cp1252(engine.out), *engine.type);
}

// Why the engine say spoke through did not write all of its output file,
// asked once it is closed; empty when it did.
std::string engine_output_failure(app::Family& family, const EngineChoice& engine) {
  if (!engine.type || engine.out.empty()) return "";
  const auto& backends = family.engines().backends();
  const auto found = backends.find(talk::engine_kind_of_type(*engine.type));
  return found == backends.end() ? "" : found->second->output_failure();
}

int say_command(Words words) {
  int speed = 0;
  if (const std::string error = take_speed(words, speed); !error.empty()) {
    return usage_error(error);
  }
  EngineChoice engine;
  if (const std::string error = take_engine(words, engine); !error.empty()) {
    return usage_error(error);
  }
  app::SoundDeviceWatch device;
  app::ProgramSetup setup = sound_setup(one_text);
  setup.device_watch = &device;
  return app::run_program(
      "zrfala", words, setup, [&](app::Family& family, const app::CommandLine& line) {
        platform::Platform& services = family.platform();
        platform::Process& process = services.process;
        // The start-up would report a synthesizer that cannot start on the
        // console and wait for Enter; here it is said on standard error.
        if (!start_built_in(family.synthesizer(), family.configuration(), services.profile,
                            services.installation, speed)) {
          process.end_program(kFailureExitCode);
        }
        family.synthesizer().release_synthesizer();
        family.speech().speech_start_up(speed, "");
        if (engine.type && !open_chosen_engine(family, engine)) {
          process.end_program(kFailureExitCode);
        }
        family.talk().speak_text(platform::utf8_to_cp1252(line.arguments[0]));
        family.speech().speech_shutdown();
        if (const std::string lost = engine_output_failure(family, engine); !lost.empty()) {
          failure("cannot write " + engine.out + ": " + platform::cp1252_to_utf8(lost));
          process.end_program(kFailureExitCode);
        }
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
        audio::Playback how = player.settings();
        how.quick_playback = quick;
        how.period_cutting = cut;
        int exit_code = 0;
        for (const std::string& path : line.arguments) {
          const std::string name = platform::utf8_to_cp1252(path);
          const int result = player.play_wave_file(name, how);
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
  setup.usage = usage_text();
  setup.check_arguments = no_arguments;
  return app::run_program("zrfala", words, setup, [](app::Family& family, const app::CommandLine&) {
    // A window cannot be read from outside, so when standard output goes to
    // a pipe or a file the lines go there as well; on a terminal it is the
    // screen itself.
    if (isatty(STDOUT_FILENO)) console::run_keys_command(family.console());
    console::run_keys_command(family.console(), [&family](const std::string& line) {
      std::printf("%s\n", line.c_str());
      // Keys whose lines cannot be written are not read on.
      if (std::fflush(stdout) != 0) {
        family.platform().process.end_program(app::finish_output("zrfala", 0));
      }
    });
  });
}

int engines_command(const Words& words) {
  if (!words.empty()) return usage_error("unexpected argument: " + words[0]);
  // Listing needs no window and no sound.
  app::ProgramSetup setup;
  setup.usage = usage_text();
  return app::run_program(
      "zrfala", {"--headless"}, setup, [](app::Family& family, const app::CommandLine&) {
        const std::vector<std::string> lines = app::engine_voice_lines(family.engines());
        for (const std::string& line : lines) {
          std::printf("%s\n", platform::cp1252_to_utf8(line).c_str());
        }
        if (lines.empty()) std::printf("no speech engine voices are installed\n");
        family.platform().process.end_program(app::finish_output("zrfala", 0));
      });
}

// The command's exit code, once what it wrote on standard output is out.
int run_command(const std::string& command, const Words& rest) {
  if (command == "config") return config_command(rest);
  if (command == "number") return number_command(rest);
  if (command == "phonemes") return phonemes_command(rest);
  if (command == "synth") return synth_command(rest);
  if (command == "mbrola") return mbrola_command(rest);
  if (command == "voice") return voice_command(rest);
  if (command == "say") return say_command(rest);
  if (command == "play") return play_command(rest);
  if (command == "keys") return keys_command(rest);
  if (command == "engines") return engines_command(rest);
  return usage_error("unknown command: " + command);
}

}  // namespace

int main(int argc, char** argv) {
  const Words words(argv + 1, argv + argc);
  if (app::asks_for_help(words)) {
    std::fputs(usage_text().c_str(), stdout);
    return app::finish_output("zrfala", 0);
  }
  if (app::asks_for_version(words)) return app::show_version("zrfala");
  if (words.empty()) return usage_error("no command given (zrfala --help lists the commands)");
  app::prepare_user_settings("zrfala");
  const Words rest(words.begin() + 1, words.end());
  return app::finish_output("zrfala", run_command(words[0], rest));
}
