// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/utts_teruna.h"

#include <cstring>

#include "mbrolavoice/voice_text.h"
#include "platform/paths.h"

namespace zorave::mbrolavoice {

namespace {

// Turns text into speech with the MBROLA library and plays the samples or writes them to a WAV
// file. voice_start comes first: it binds the library, opens the database and loads the tables,
// and voice_end undoes this. A text passes through the pipeline's stages into phoneme lines, which
// go to the library one at a time while its samples are read back into staging_. From there
// collect passes them to the output file if one is open, or gathers them in image_ for the player.
// The engine drives the voice and posts a WakeUp message after speaking, polling or silencing.
constexpr const char* kSection = "TERUNATTS";
constexpr const char* kDatabasesKey = "SOFTWARE\\TCTS\\Mbrola\\databases\\";
const std::string kPortugueseError = "Erro na base de dados de portugu\xEAs";
const std::string kAbbreviationError = "Erro no arquivo de abreviaturas";
const std::string kProsodyError =
    "Erro no arquivo de pros\xF3"
    "dia";
const std::string kOutputError =
    "Arquivo de sa\xED"
    "da n\xE3o pode ser criado";
const std::string kMessageTitle =
    "Pros\xF3"
    "dia";

std::string or_default(std::string value, const char* fallback) {
  return value.empty() ? fallback : value;
}

}  // namespace

VoiceDefaults installed_voice_defaults(platform::Installation& installation) {
  const std::string family = platform::with_trailing_separator(installation.family_directory());
  return {family + "terunatts/", family + "terunatts/br4"};
}

// A path that ends in a backslash asks for an empty value name, which in the Windows registry is
// the key's default value. A path without any backslash yields nothing.
std::optional<std::string> read_registry_text(platform::Registry& registry,
                                              const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return std::nullopt;
  return registry.read_machine_string(path.substr(0, slash), path.substr(slash + 1));
}

// A setting wins over the registry, and the registry over the defaults. The registry is asked only
// when DIR is empty.
VoiceFileSet resolve_voice_files(config::Configuration& configuration, platform::Registry& registry,
                                 const VoiceDefaults& defaults) {
  VoiceFileSet set;
  set.database = or_default(configuration.lookup(kSection, "MBROLA_DB"), "br4");
  set.directory = configuration.lookup(kSection, "DIR");
  if (set.directory.empty()) {
    const std::optional<std::string> database =
        read_registry_text(registry, std::string(kDatabasesKey) + "BR4\\");
    if (database) {
      // Drops the last three characters, the length of a name such as br4, to leave the directory:
      // C:\voices\br4 becomes C:\voices\. The min keeps the subtraction from wrapping around on a
      // shorter value, which ends up empty.
      set.directory = database->substr(0, database->size() - std::min<size_t>(3, database->size()));
    } else {
      set.directory = defaults.data_directory;
    }
  }
  set.base = or_default(configuration.lookup(kSection, "BASE"), "portug");
  set.directory = platform::with_trailing_separator(set.directory);
  const std::string stem = set.directory + set.base;
  set.rules = stem + ".nrl";
  set.exceptions = stem + ".exc";
  set.abbreviations = stem + ".abr";
  set.prosody = stem + ".pro";
  set.diphones = stem + ".dfn";
  return set;
}

// Stops at the first file that fails, so the ones after it are not read. Rules and exceptions
// share one error text, and so do prosody and diphones; failed_file_ tells which file it was.
std::string VoicePipeline::load(platform::FileSystem& files, const VoiceFileSet& set,
                                const ProsodyMessage& message) {
  release();
  exceptions_.clear();
  failed_file_.clear();
  const auto failed = [this](const std::string& path, const std::string& error) {
    failed_file_ = path;
    return error;
  };
  if (!rules_.load(files, set.rules)) return failed(set.rules, kPortugueseError);
  if (!exceptions_.load(files, set.exceptions)) return failed(set.exceptions, kPortugueseError);
  if (!abbreviations_.load(files, set.abbreviations)) {
    return failed(set.abbreviations, kAbbreviationError);
  }
  if (!prosody_.load(files, set.prosody, message)) return failed(set.prosody, kProsodyError);
  if (!diphones_.load(files, set.diphones)) return failed(set.diphones, kProsodyError);
  return {};
}

void VoicePipeline::release() {
  rules_.release();
  diphones_.release();
}

// A higher speed lowers the factor: 0 gives 0.8, 3 gives 0.6 and 12 gives 0, so it is positive
// only below 12.
double duration_factor_of_speed(int speed) {
  return 0.8 - speed / 15.0;
}

// Pitch 0 gives 1.0, 11 gives 2.0 and -11 gives 0. Dividing by 11.0 keeps the fraction, so 1 gives
// about 1.09.
double pitch_factor_of_pitch(int pitch) {
  return (pitch + 11) / 11.0;
}

// files_ is resolved from services_ and defaults_, so both must stay declared before it in the
// class. The paths are settled here, and later changes to the settings do not reach them.
TerunaVoice::TerunaVoice(VoiceServices services, VoiceDefaults defaults)
    : services_(std::move(services)),
      defaults_(std::move(defaults)),
      files_(resolve_voice_files(services_.configuration, services_.platform.registry, defaults_)),
      staging_(kStagingSamples),
      image_(audio::kWaveHeaderSize + kPlayImageBytes) {}

TerunaVoice::~TerunaVoice() {
  if (binding_.bound()) voice_end();
}

void TerunaVoice::set_error(std::string text) {
  if (text.size() > kErrorCapacity) text.resize(kErrorCapacity);
  last_error_ = std::move(text);
}

std::string TerunaVoice::library_error() const {
  char text[kErrorCapacity + 1] = {};
  binding_.functions().lastErrorStr_MBR(text, static_cast<int>(sizeof text));
  return text[0] == '\0' ? std::string() : std::string(": ") + text;
}

void TerunaVoice::show_message(const std::string& text) {
  services_.platform.message_box.show(kMessageTitle, text);
  if (services_.announce) services_.announce(text);
}

bool TerunaVoice::voice_start(std::string database, std::string rules, std::string exceptions,
                              std::string abbreviations, std::string prosody,
                              std::string diphones) {
  open_failure_.clear();
  output_failure_.clear();
  if (!binding_.bind(services_.platform.libraries)) {
    open_failure_ = binding_.failure();
    return false;
  }
  database = or_default(std::move(database), "br4");
  VoiceFileSet set = files_;
  set.rules = or_default(std::move(rules), "portug.nrl");
  set.exceptions = or_default(std::move(exceptions), "portug.exc");
  set.abbreviations = or_default(std::move(abbreviations), "portug.abr");
  set.prosody = or_default(std::move(prosody), "portug.pro");
  set.diphones = or_default(std::move(diphones), "portug.dfn");
  // A registry entry replaces the name with its text; without one the name itself goes to
  // init_MBR. An entry that exists but is empty leads to the default path below.
  if (const std::optional<std::string> path =
          read_registry_text(services_.platform.registry, kDatabasesKey + database + "\\")) {
    database = *path;
  }
  if (database.empty()) database = defaults_.database_path;
  const MbrolaFunctions& f = binding_.functions();
  // The library gets a writable, NUL-terminated copy of the path.
  std::vector<char> name(database.begin(), database.end());
  name.push_back('\0');
  if (f.init_MBR(name.data()) < 0) {
    // library_error calls into the library, so this text has to be built before unbind.
    open_failure_ = "the voice database " + database + " cannot be opened" + library_error();
    binding_.unbind();
    return false;
  }
  f.setNoError_MBR(1);
  const std::string failure = pipeline_.load(services_.platform.files, set,
                                             [this](const std::string& t) { show_message(t); });
  if (!failure.empty()) {
    set_error(failure);
    open_failure_ = "the voice's file " + pipeline_.failed_file() + " cannot be loaded";
    return false;
  }
  if (output_wave_file_.empty()) {
    output_.reset();
    return true;
  }
  return open_output_file();
}

bool TerunaVoice::open_output_file() {
  std::unique_ptr<platform::SeekableFile> file =
      services_.platform.files.create_seekable(output_wave_file_);
  // Set ahead of both failure returns below, and cleared once the header has been written.
  open_failure_ = "the output file " + output_wave_file_ + " cannot be written";
  if (file == nullptr) return false;
  output_ = std::make_unique<riff::WaveFileWriter>(std::move(file),
                                                   riff::PcmFormat{kSamplesPerSecond, 16, 1});
  output_failed_ = false;
  // The header is handed to the system at once: a file that cannot take
  // it (a full disk) is one the voice cannot write.
  if (!output_->start()) {
    set_error(kOutputError);
    // The writer owns the file, so it is finished and destroyed before the removal; Windows
    // normally refuses to delete a file that is still open.
    output_->finish();
    output_.reset();
    // Not left behind as a WAV without its header.
    platform::remove_failed_output(services_.platform.files, output_wave_file_);
    return false;
  }
  open_failure_.clear();
  return true;
}

// The sizes are written into the header in place; when that fails the
// audio stays in the file behind a header whose sizes are 0.
void TerunaVoice::finish_output_file() {
  // Keeps the first failure: a write error noted by collect is not replaced by a later one from
  // finish.
  if (!output_->finish() && output_failure_.empty()) output_failure_ = output_->failure();
  output_.reset();
}

// close_MBR is reached through the binding, so it must run before unbind. The checks let this run
// when no output is open or no library is bound.
void TerunaVoice::voice_end() {
  if (output_ != nullptr) finish_output_file();
  pipeline_.release();
  if (binding_.bound()) binding_.functions().close_MBR();
  binding_.unbind();
}

void TerunaVoice::set_voice_factors(double duration, double pitch) {
  duration_factor_ = duration;
  pitch_factor_ = pitch;
}

bool TerunaVoice::voice_playing() {
  return output_ == nullptr && services_.player.wave_playing();
}

void TerunaVoice::voice_stop() {
  if (output_ == nullptr) services_.player.stop_wave();
}

// Writes the header into the space reserved at the front of image_, with collected_ as the data
// size, and passes on only the filled part. Resetting collected_ starts the next image.
void TerunaVoice::play_collected() {
  audio::build_wave_header(image_.data(), static_cast<uint32_t>(collected_), kSamplesPerSecond, 1,
                           16);
  // The voice's sound is always played at its own rate and resolution.
  audio::Playback own_rate = services_.player.settings();
  own_rate.quick_playback = false;
  own_rate.period_cutting = false;
  services_.player.play_wave_image(
      std::span<const uint8_t>(image_.data(), audio::kWaveHeaderSize + collected_), own_rate);
  collected_ = 0;
}

void TerunaVoice::collect(size_t n) {
  const char* bytes = reinterpret_cast<const char*>(staging_.data());
  if (output_ != nullptr) {
    if (!output_->write(std::span(reinterpret_cast<const uint8_t*>(bytes), n))) {
      output_failed_ = true;
      if (output_failure_.empty()) output_failure_ = output_->failure();
    }
    return;
  }
  // An empty image (the first read of a text already fills half a second)
  // is not handed over.
  if (collected_ + n >= kPieceBytes && collected_ > 0) play_collected();
  // The copy fits: either the sum stayed below kPieceBytes or the image is empty, and n is at most
  // kPlayImageBytes. With 12000 bytes waiting and 6000 arriving, 18000 reaches the limit of 16000,
  // so the 12000 are played and the 6000 begin the next image.
  std::memcpy(image_.data() + audio::kWaveHeaderSize + collected_, bytes, n);
  collected_ += n;
}

// Blank text counts as success even without a bound library. A synthesizer error on one line makes
// the result false, but the remaining lines are still sent.
bool TerunaVoice::speak_with_voice(const std::string& text) {
  if (trimmed(text).empty()) return true;
  if (!binding_.bound()) return false;
  std::vector<std::string> lines = pipeline_.lines(
      pipeline_.phonemes(pipeline_.words(pipeline_.expand(text))), duration_factor_, pitch_factor_);
  const MbrolaFunctions& f = binding_.functions();
  f.reset_MBR();
  collected_ = 0;
  output_failed_ = false;
  bool result = true;
  // Returns the number of bytes now in staging_, two per sample, so 80 samples give 160. A
  // negative count ends the reading in either case, but fails the run only when lastError_MBR
  // reports an error.
  const auto read = [&]() -> size_t {
    const int samples = f.read_MBR(staging_.data(), static_cast<int>(kStagingSamples));
    if (samples < 0) {
      if (f.lastError_MBR() != 0) {
        f.reset_MBR();
        result = false;
      }
      return 0;
    }
    return 2 * static_cast<size_t>(std::min<int>(samples, static_cast<int>(kStagingSamples)));
  };
  std::vector<char> sent;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    // An empty last line is still sent, because the flush depends on reaching the last index;
    // skipping it could leave the final phonemes unspoken.
    if (lines[i].empty() && !last) continue;
    sent.assign(lines[i].begin(), lines[i].end());
    sent.insert(sent.end(), {'\r', '\n', '\0'});
    f.write_MBR(sent.data());
    if (f.lastError_MBR() != 0) {
      f.reset_MBR();
      result = false;
    }
    if (last) f.flush_MBR();
    // Takes out all samples that are ready before the next line is written, so input does not pile
    // up in the library.
    for (size_t n = read(); n > 0; n = read()) collect(n);
  }
  if (output_ == nullptr && collected_ > 0) {
    // Pads a short tail with zeros, which are silence in 16-bit samples: 100 bytes get 156 more to
    // reach 256. Without the memset, older audio left in image_ could be heard.
    if (collected_ < kShortestImage) {
      std::memset(image_.data() + audio::kWaveHeaderSize + collected_, 0,
                  kShortestImage - collected_);
      collected_ = kShortestImage;
    }
    play_collected();
  }
  return result && !output_failed_;
}

// The output name has to be set first, since voice_start chooses between file and player by it.
// The factors are stored even when the start fails.
bool TerunaEngine::open(int, int speed, int pitch, const std::string& output_wave_file) {
  voice_.set_output_wave_file(output_wave_file);
  const VoiceFileSet& set = voice_.voice_files();
  const bool started = voice_.voice_start(set.database, set.rules, set.exceptions,
                                          set.abbreviations, set.prosody, set.diphones);
  voice_.set_voice_factors(duration_factor_of_speed(speed), pitch_factor_of_pitch(pitch));
  return started;
}

// Waits for playback to end, checking every 500 ms. A key press cuts the wait short, because busy
// then silences the voice and reports false.
void TerunaEngine::close() {
  while (busy(false)) services_.host.pumped_delay(500);
  silence();
  voice_.voice_end();
}

void TerunaEngine::speak(const std::string& text) {
  voice_.speak_with_voice(text);
  wake_up();
}

// More than a query: a waiting key stops the voice. While an output file is open voice_playing is
// false, so this reports false too.
bool TerunaEngine::busy(bool) {
  bool result = voice_.voice_playing();
  if (services_.host.key_available()) {
    silence();
    result = false;
  }
  wake_up();
  return result;
}

void TerunaEngine::silence() {
  voice_.voice_stop();
  wake_up();
}

void TerunaEngine::wake_up() {
  platform::Message wake;
  wake.type = platform::MessageType::WakeUp;
  services_.platform.events.post(wake);
}

}  // namespace zorave::mbrolavoice
