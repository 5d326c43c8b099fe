// SPDX-License-Identifier: GPL-3.0-or-later
// The whole letter dialogue with each file and device operation of the run
// failing in turn: a run with no fault counts the operations, then the
// dialogue runs once for every operation number up to that count with that
// operation failing (EIO). After each run: no partial letter and no
// temporary file in the outbox, a clear message for what was lost, the
// second voice's output file a whole WAV, no crash and no hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/remalot.h"
#include "audio/wave_player.h"
#include "mbrolavoice/mbrola.h"
#include "mbrolavoice/utts_teruna.h"
#include "platform/virtual/operation_faults.h"
#include "riff/little_endian.h"
#include "tests/mbrolavoice/fixtures/test_mbrola.h"
#include "tests/support/family_fixture.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

namespace fs = std::filesystem;
namespace tm = testing::mbrola;
using platform::Operation;
using platform::OperationFaults;

const std::string kKitVoice = std::string(ZORAVE_KIT_DIR) + "/terunatts";
constexpr platform::DateTime kStart{2009, 3, 5, 4, 9, 7, 3, 0};
// Virtual time a run may take beyond the run with no fault before it
// counts as hung: far more than any retry of the program waits.
constexpr uint64_t kHangMarginMs = 10 * 60 * 1000;
constexpr int kHung = testing::VirtualFamily::kOutOfTime;

const std::vector<std::string> kPeople = {"\"Ana Lima\" <ana@exemplo.br>", "bento@exemplo.br",
                                          "Carla <carla@exemplo.br>"};
const std::vector<std::string> kRecipients = {"<ana@exemplo.br>", "<bento@exemplo.br>",
                                              "<carla@exemplo.br>"};

// The second voice speaking into an output file: the settings give none,
// so the test's back-end hands the voice its file at every open. The voice
// is a base of its own so that it is made before the base that drives it.
struct OwnedVoice {
  mbrolavoice::TerunaEngine engine;
};
class VoiceIntoFile : private OwnedVoice, public testing::BorrowedEngine {
 public:
  VoiceIntoFile(const EngineServices& s, std::string path)
      : OwnedVoice{{{s.platform, s.configuration, s.player, s.host, s.announce},
                    {kKitVoice + "/", kKitVoice + "/zrbrasil"}}},
        BorrowedEngine(engine),
        path_(std::move(path)) {}
  bool open(int voice, int speed, int pitch, const std::string&) override {
    return BorrowedEngine::open(voice, speed, pitch, path_);
  }

 private:
  std::string path_;
};

// A short 8-bit recording of PCINIC.
std::string recording() {
  constexpr uint32_t kSamples = 3000;
  std::string image(audio::kWaveHeaderSize + kSamples, '\0');
  for (uint32_t k = 0; k < kSamples; ++k) {
    image[audio::kWaveHeaderSize + k] = static_cast<char>(k % 40 < 20 ? 100 : 156);
  }
  audio::build_wave_header(reinterpret_cast<uint8_t*>(image.data()), kSamples, 11025, 1, 8);
  return image;
}

// What one run left: how it ended, what it showed and wrote on standard
// error, the outbox, the voice's output file, and the operation that failed.
struct Outcome {
  int exit_code = -1;
  std::string screen;
  std::string errors;
  std::vector<std::string> message_boxes;
  std::map<std::string, std::string> outbox;
  std::optional<std::string> voice_output;
  bool voice_spoke = false;
  uint64_t operations = 0;
  uint64_t end_ms = 0;
  std::optional<OperationFaults::Failure> failure;
  // Where the run's outbox, voice output and built-in synthesizer's files
  // are, to tell which file a failure hit.
  std::string outbox_dir;
  std::string voice_file;
  std::string diphones;
};

class Installation {
 public:
  Installation() {
    outbox_ = dir_.make_directory("saida");
    dir_.write("prompts/PCINIC.wav", recording());
    testing::write_installation(
        dir_,
        "[MENSIVO]\nNOMEUSUARIO=Secretaria\nENDERUSUARIO=secretaria@exemplo.br\nDIRENVIA=" +
            outbox_ + "\n[REMALOT]\nDIRREMALOT=" + dir_ / "prompts/" +
            "\n[SERVFALA]\nTIPOSAPI=3\n[TERUNATTS]\nDIR=" + kKitVoice + "\nMBROLA_DB=zrbrasil\n",
        "SAPI=S\n");
    std::string people;
    for (const std::string& person : kPeople) people += person + "\r\n";
    list_ = dir_.write("lista.txt", people);
    text_ = dir_.write("carta.txt", "Bom dia.\r\n.Ponto no come\xE7o\r\nAt\xE9 logo.\r\n");
  }

  Outcome run(uint64_t failing, uint64_t deadline_ms) {
    Outcome outcome;
    outcome.outbox_dir = outbox_;
    outcome.voice_file = dir_ / "voz.wav";
    outcome.diphones = dir_ / "difones";
    const auto faults = std::make_shared<OperationFaults>(failing);
    testing::FamilySetup setup;
    setup.script = list_ + "{Enter}" + text_ + "{Enter}Convite{Enter}";
    setup.system_directory = dir_ / "sys";
    setup.start = kStart;
    setup.faults = faults;
    setup.deadline_ms = deadline_ms;
    setup.engine_backends = {
        {talk::EngineKind::kMbrolaVoice, [path = outcome.voice_file](const EngineServices& s) {
           return std::make_unique<VoiceIntoFile>(s, path);
         }}};
    tm::control() = {};
    ::testing::internal::CaptureStderr();
    {
      testing::VirtualFamily family(std::move(setup));
      platform::VirtualPlatform& simulation = family.simulation();
      simulation.libraries().add(mbrolavoice::kMbrolaLibraryName, tm::symbols());
      LetterPreparer preparer(family.family());
      outcome.exit_code = family.end_code([&] { preparer.run(); });
      outcome.screen = simulation.window().dump_text();
      for (const auto& shown : simulation.message_box().shown()) {
        outcome.message_boxes.push_back(shown.text);
      }
      outcome.end_ms = simulation.clock().elapsed_ms();
    }
    outcome.errors = ::testing::internal::GetCapturedStderr();
    outcome.operations = faults->count();
    outcome.failure = faults->failure();
    for (const std::string& call : tm::control().calls) {
      outcome.voice_spoke = outcome.voice_spoke || call.starts_with("write_MBR");
    }
    for (const auto& entry : fs::directory_iterator(outbox_)) {
      const std::string name = entry.path().filename().string();
      outcome.outbox[name] = testing::read_file(entry.path().string());
      fs::remove(entry.path());
    }
    if (fs::exists(outcome.voice_file)) {
      outcome.voice_output = testing::read_file(outcome.voice_file);
      fs::remove(outcome.voice_file);
    }
    return outcome;
  }

 private:
  testing::TempDir dir_;
  std::string outbox_;
  std::string list_;
  std::string text_;
};

bool starts_with_path(const std::string& target, const std::string& directory) {
  return target == directory || target.starts_with(directory + "/");
}

// The letter of a person as the run with no fault wrote it, with its date
// line (which follows the virtual clock of each run) cut out.
struct LetterShape {
  std::string before_date;
  std::string after_date;
};

LetterShape shape_of(const std::string& letter) {
  const size_t date = letter.find("\r\nDate: ");
  const size_t after = letter.find("\r\n", date + 2);
  return {letter.substr(0, date + 2), letter.substr(after)};
}

bool fits(const std::string& letter, const LetterShape& shape) {
  static const std::regex kDateLine("Date: 5 Mar 2009 [0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}");
  if (!letter.starts_with(shape.before_date) || !letter.ends_with(shape.after_date)) return false;
  const size_t end = letter.size() - shape.after_date.size();
  if (end < shape.before_date.size()) return false;
  return std::regex_match(letter.substr(shape.before_date.size(), end - shape.before_date.size()),
                          kDateLine);
}

// The data size a WAV's header gives; nothing for a file without one.
std::optional<uint32_t> header_data_size(const std::string& wave) {
  if (wave.size() < audio::kWaveHeaderSize || !wave.starts_with("RIFF")) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(wave.data());
  if (riff::read_u32(bytes + 4) != riff::read_u32(bytes + 40) + 36) return std::nullopt;
  return riff::read_u32(bytes + 40);
}

// A whole WAV: its header's sizes agree with the file's.
bool whole_wave(const std::string& wave) {
  return header_data_size(wave) == wave.size() - audio::kWaveHeaderSize;
}

// A WAV whose header is still the one written before the audio.
bool unfinished_wave(const std::string& wave) {
  return header_data_size(wave) == 0u;
}

// What the run with no fault made.
struct Reference {
  std::vector<LetterShape> letters;
  size_t voice_output_size = 0;
};

// True when the failure hit the voice's output file once all was spoken:
// the write of its header's sizes in place (the file then holds all the
// audio) or its close.
bool hit_finished_output(const Outcome& outcome, const Reference& reference) {
  const OperationFaults::Failure& failure = *outcome.failure;
  if (failure.target != outcome.voice_file || !outcome.voice_output) return false;
  return failure.operation == Operation::kClose ||
         (failure.operation == Operation::kWrite &&
          outcome.voice_output->size() == reference.voice_output_size);
}

std::string describe(const Outcome& outcome) {
  std::string text = "operation " + std::to_string(outcome.failure ? outcome.failure->number : 0);
  if (outcome.failure) {
    text += " (" + std::string(platform::operation_name(outcome.failure->operation)) + " of " +
            outcome.failure->target + ")";
  }
  return text + "\nscreen:\n" + outcome.screen + "\nstandard error:\n" + outcome.errors;
}

// Every check a run must pass, whatever failed in it.
void check(const Outcome& outcome, const Reference& reference) {
  const std::vector<LetterShape>& letters = reference.letters;
  SCOPED_TRACE(describe(outcome));
  const bool synthesizer_failed = outcome.screen.find("Erro de inicializa") != std::string::npos;
  ASSERT_NE(outcome.exit_code, kHung) << "the run did not end";
  EXPECT_EQ(outcome.exit_code, synthesizer_failed ? 1 : 0);

  // Only whole letters, each of its own person, in the order of the list.
  static const std::regex kLetterName("[1-9][0-9]*\\.CPR");
  std::vector<bool> written(kPeople.size(), false);
  size_t last_person = 0;
  for (const auto& entry : outcome.outbox) {
    const std::string& name = entry.first;
    const std::string& letter = entry.second;
    ASSERT_TRUE(std::regex_match(name, kLetterName)) << "left in the outbox: " << name;
    const auto person =
        std::find_if(letters.begin(), letters.end(),
                     [&letter](const LetterShape& shape) { return fits(letter, shape); });
    ASSERT_NE(person, letters.end()) << name << " is not a whole letter:\n" << letter;
    const auto index = static_cast<size_t>(person - letters.begin());
    EXPECT_FALSE(written[index]) << "a second letter for " << kPeople[index];
    EXPECT_GE(index, last_person) << name;
    written[index] = true;
    last_person = index;
  }

  // A letter that is missing has its reason said or written.
  const bool all_written = std::all_of(written.begin(), written.end(), [](bool w) { return w; });
  if (!all_written && !synthesizer_failed) {
    const bool dialogue_refused = outcome.screen.find("n\xC3\xA3o existe") != std::string::npos;
    const bool named =
        outcome.failure && outcome.errors.find(outcome.failure->target) != std::string::npos;
    EXPECT_TRUE(dialogue_refused || named) << "letters are missing without a word";
  }
  if (outcome.screen.find("Faltou espa\xC3\xA7o no disco") != std::string::npos) {
    EXPECT_NE(outcome.errors.find(outcome.failure ? outcome.failure->target : "?"),
              std::string::npos)
        << "the letter's failure names where it happened";
  }
  if (!outcome.failure) return;
  const std::string& target = outcome.failure->target;
  if (starts_with_path(target, outcome.outbox_dir) &&
      outcome.failure->operation != Operation::kOpen) {
    // A letter that failed to be written or completed: the spoken message
    // and the system's reason.
    EXPECT_NE(outcome.screen.find("Faltou espa\xC3\xA7o no disco"), std::string::npos);
    EXPECT_NE(outcome.errors.find("Input/output error"), std::string::npos);
  }
  if (starts_with_path(target, kKitVoice) && outcome.failure->operation == Operation::kRead) {
    EXPECT_FALSE(outcome.voice_spoke) << "the voice spoke with a data file read only in part";
  }
  if (target == kKitVoice + "/portug.pro") {
    // The prosody file is the one data file whose failures are shown.
    EXPECT_EQ(outcome.message_boxes, std::vector<std::string>{"Configura\xE7\xE3o da pros\xF3"
                                                              "dia n\xE3o foi achada"});
  }
  if (starts_with_path(target, outcome.diphones)) {
    EXPECT_TRUE(synthesizer_failed || outcome.failure->operation == Operation::kOpen)
        << "the built-in synthesizer started with a file read only in part";
  }
  if (outcome.voice_output) {
    const std::string& wave = *outcome.voice_output;
    // Audio lost in speaking is the voice's failure to speak; once all is
    // spoken, nothing of it may be lost.
    const bool finished = hit_finished_output(outcome, reference);
    EXPECT_TRUE(whole_wave(wave) || (finished && unfinished_wave(wave)))
        << "the voice's output file is not a WAV (" << wave.size() << " bytes)";
    if (finished) {
      EXPECT_EQ(wave.size(), reference.voice_output_size) << "audio was lost";
    }
  }
  if (outcome.failure->operation == Operation::kDeviceOpen) {
    EXPECT_NE(outcome.errors.find("no sound device: Input/output error"), std::string::npos);
  }
}

TEST(DialogueFaults, EveryFileAndDeviceOperationFailsInTurn) {
  ASSERT_TRUE(fs::is_regular_file(kKitVoice + "/portug.nrl")) << "the voice kit is not built";
  Installation installation;
  const Outcome clean = installation.run(0, UINT64_MAX);
  ASSERT_EQ(clean.exit_code, 0) << describe(clean);
  ASSERT_EQ(clean.outbox.size(), kPeople.size()) << describe(clean);
  ASSERT_TRUE(clean.voice_spoke);
  ASSERT_TRUE(clean.voice_output && whole_wave(*clean.voice_output));
  ASSERT_GT(clean.voice_output->size(), audio::kWaveHeaderSize);
  ASSERT_TRUE(clean.errors.empty()) << clean.errors;
  Reference reference;
  reference.voice_output_size = clean.voice_output->size();
  for (size_t k = 0; k < kPeople.size(); ++k) {
    const std::string& letter = clean.outbox.at(std::to_string(k + 1) + ".CPR");
    ASSERT_NE(letter.find("RCPT TO:" + kRecipients[k] + "\r\n"), std::string::npos) << letter;
    reference.letters.push_back(shape_of(letter));
  }

  std::map<Operation, int> kinds;
  for (uint64_t failing = 1; failing <= clean.operations; ++failing) {
    const Outcome outcome = installation.run(failing, clean.end_ms + kHangMarginMs);
    ASSERT_TRUE(outcome.failure.has_value()) << "operation " << failing << " never came";
    ++kinds[outcome.failure->operation];
    check(outcome, reference);
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::printf("%llu operations, each failed in turn:",
              static_cast<unsigned long long>(clean.operations));
  for (const auto& [kind, count] : kinds) {
    std::printf(" %d %s;", count, std::string(platform::operation_name(kind)).c_str());
  }
  std::printf("\n");
  // The run has operations of every kind the platform counts.
  EXPECT_EQ(kinds.size(), 6u);
}

}  // namespace
}  // namespace zorave::app
