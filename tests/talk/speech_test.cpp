// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/speech.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/wave_player.h"
#include "platform/virtual/virtual_platform.h"
#include "talk/number_words.h"
#include "talk/spoken_numbers.h"
#include "tests/support/family_fixture.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

using testing::read_file;
using testing::TempDir;

// A WAV file of `samples` bytes of 8-bit mono sound at 11025 Hz.
std::string recording(size_t samples, uint8_t value = 100) {
  // The whole image is filled with the value first and the header is then written over its front,
  // so each byte past kWaveHeaderSize is one sample of that value. Tests tell recordings apart by
  // it.
  std::string image(audio::kWaveHeaderSize + samples, static_cast<char>(value));
  audio::build_wave_header(reinterpret_cast<uint8_t*>(image.data()), static_cast<uint32_t>(samples),
                           11025, 1, 8);
  return image;
}

// Remembers the runs of words handed to the synthesizer; each takes
// `milliseconds` of virtual time to be heard.
struct RecordingVoice : BuiltInVoice {
  RecordingVoice(console::Console& on, SoundLog& into) : console(on), log(into) {}
  void speak_words(std::string_view run) override {
    log.synth(run);
    // Time passes in slices of 10 ms through the console, so scripted keys can arrive while a run
    // is being heard. With milliseconds left at 0 a run takes no time; 1000 makes 100 slices.
    for (uint32_t t = 0; t < milliseconds; t += 10) console.pumped_delay(10);
  }
  console::Console& console;
  SoundLog& log;
  uint32_t milliseconds = 0;
};

// Speaks for 500 ms of virtual time and wakes waits when it is done, as the
// engines' wake-up message does.
struct FakeEngine : SpeechEngine {
  FakeEngine(platform::VirtualClock& time, platform::EventQueue& queue)
      : clock(time), events(queue) {}
  bool open(int, int, int, const std::string&) override { return true; }
  void close() override {}
  void speak(const std::string& text) override {
    spoken += text;
    busy_until = clock.elapsed_ms() + 500;
    // busy() compares with less-than, so at the moment this wake-up is posted the engine already
    // counts as idle and a wait woken by it can end. The callback uses this engine, which must
    // still exist when the clock gets there.
    clock.schedule_at(busy_until, [this] {
      platform::Message wake;
      wake.type = platform::MessageType::WakeUp;
      events.post(wake);
    });
  }
  bool busy(bool) override { return clock.elapsed_ms() < busy_until; }
  void silence() override { busy_until = 0; }
  std::vector<std::string> voices() override { return {"Teste"}; }
  platform::VirtualClock& clock;
  platform::EventQueue& events;
  std::string spoken;
  uint64_t busy_until = 0;
};

// The talking services on the virtual platform with a letters directory of
// recordings; what they say is read back from the sound log.
class SpeechTest : public ::testing::Test {
 protected:
  void start(const std::string& script = "") {
    testing::FamilySetup setup;
    setup.script = script;
    setup.sound_log = dir_ / "sound.log";
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    virtual_ = &family_->simulation();
    console_ = &family_->family().console();
    engines_ = &family_->family().engines();
    log_ = &family_->family().sound_log();
    talk_ = &family_->family().talk();
    numbers_ = &family_->family().numbers();
    // Made after the family, because it keeps references to that family's console and sound log.
    voice_ = std::make_unique<RecordingVoice>(*console_, *log_);
    talk_->set_builtin_voice(voice_.get());
    // The directories end in a slash because file names are appended to them as they stand: a
    // comma becomes letras/_44.wav.
    talk_->letters_directory = talk_->character_directory = dir_.make_directory("letras") + "/";
    talk_->prompt_directory = dir_.make_directory("prompts") + "/";
    // Nothing has been handed to an engine yet.
    talk_->wait_for_engine_speech();
  }

  // The log without its times.
  std::vector<std::string> said() {
    std::vector<std::string> lines;
    std::string text = read_file(dir_ / "sound.log");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      // Cuts at the first space only, so "100 pause 150" becomes "pause 150" and spaces inside or
      // at the end of a spoken run are kept for the comparison.
      lines.push_back(line.substr(line.find(' ') + 1));
      at = end + 1;
    }
    return lines;
  }
  std::string letters(const std::string& name) const { return dir_ / "letras/" + name; }

  TempDir dir_;
  // Declared before family_ and so destroyed after it: the talking services are given only a bare
  // pointer to this voice.
  std::unique_ptr<RecordingVoice> voice_;
  std::unique_ptr<testing::VirtualFamily> family_;
  platform::VirtualPlatform* virtual_ = nullptr;
  console::Console* console_ = nullptr;
  EngineDispatch* engines_ = nullptr;
  SoundLog* log_ = nullptr;
  TalkingServices* talk_ = nullptr;
  SpokenNumbers* numbers_ = nullptr;
};

TEST_F(SpeechTest, TextIsCutIntoNumbersWordsAndSymbols) {
  using Said = std::vector<std::string>;
  struct Case {
    std::string text;
    Said said;
  };
  start();
  const std::string L = letters("");
  // Symbols and spelled digits are named by character code: _49 is the digit 1, _45 the hyphen.
  // The -1 marks a recording that is not there, since the letters directory is empty. Six digits
  // are read as one number, seven are spelled. A space closes the text, so the last run is "chuva
  // " or, after a number or full stop, the space alone; WwW, spelled with its case kept, has no
  // such run.
  const Case cases[] = {
      {"007",
       {"wave " + L + "_zero.wav -1", "wave " + L + "_zero.wav -1", "words sete", "synth  "}},
      {"123456", {"words cento e vinte e tres mil e quatrocentos e cinquenta e seis", "synth  "}},
      {"1234567",
       {"wave " + L + "_49.wav -1", "wave " + L + "_50.wav -1", "wave " + L + "_51.wav -1",
        "wave " + L + "_52.wav -1", "wave " + L + "_53.wav -1", "wave " + L + "_54.wav -1",
        "wave " + L + "_55.wav -1", "synth  "}},
      {"1-2",
       {"wave " + L + "_49.wav -1", "wave " + L + "_45.wav -1", "wave " + L + "_50.wav -1",
        "synth  "}},
      {"-5", {"wave " + L + "_MENOS.wav -1", "words cinco", "synth  "}},
      {"guarda-chuva", {"synth guarda", "synth chuva "}},
      {"WwW",
       {"wave " + L + "_87.wav -1", "wave " + L + "_119.wav -1", "wave " + L + "_87.wav -1"}},
      {"wwwx", {"synth wwwx "}},
      {"casa, rua.",
       {"synth casa", "wave " + L + "_44.wav -1", "pause 150", "synth  rua",
        "wave " + L + "_46.wav -1", "pause 250", "synth  "}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    talk_->speak_text(c.text);
    const Said all = said();
    // The log keeps growing over the cases, so only the lines added since the previous case are
    // compared.
    EXPECT_EQ(Said(all.begin() + static_cast<long>(seen), all.end()), c.said) << c.text;
    seen = all.size();
  }
}

TEST_F(SpeechTest, RepeatedSymbolsBecomeTicksAndAddressesAreSpelled) {
  start();
  // Of six equal marks the first four are played as recordings and the other two become ticks; the
  // closing space makes the seventh line.
  talk_->speak_text("!!!!!!");
  const std::string bang = "wave " + letters("_33.wav") + " -1";
  EXPECT_EQ(said(), (std::vector<std::string>{bang, bang, bang, bang, "tick", "tick", "synth  "}));
  talk_->speak_text("http://x");
  const auto all = said();
  // Skips the seven lines of the first text. The colon and both slashes are named one by one,
  // without the pause that a comma brings.
  EXPECT_EQ(std::vector<std::string>(all.begin() + 7, all.end()),
            (std::vector<std::string>{"synth http", "wave " + letters("_58.wav") + " -1",
                                      "wave " + letters("_47.wav") + " -1",
                                      "wave " + letters("_47.wav") + " -1", "synth x "}));
}

TEST_F(SpeechTest, NumberWordsAreJoinedIntoOneSound) {
  start();
  dir_.write("letras/_vinte.wav", recording(3000, 90));
  dir_.write("letras/_e.wav", recording(1000, 91));
  dir_.write("letras/_uma.wav", recording(2000, 92));
  // With true the words are feminine, so 21 needs _vinte, _e and _uma; _um is not recorded here.
  numbers_->speak_number_words(number_to_words(21), true);
  const auto& played = virtual_->wave_out().played();
  ASSERT_FALSE(played.empty());
  size_t total = 0;
  for (const auto& buffer : played) total += buffer.bytes.size();
  EXPECT_EQ(played.size(), 1u);
  EXPECT_EQ(total, 6000u);
  // The three sample values show the order and the joints: 3000 bytes of 90, then 1000 of 91 from
  // offset 3000, then 2000 of 92 from offset 4000, with nothing put in between.
  EXPECT_EQ(played.front().bytes[2999], 90);
  EXPECT_EQ(played.front().bytes[3000], 91);
  EXPECT_EQ(played.front().bytes[4000], 92);
}

TEST_F(SpeechTest, MoreThanTheSoundAreaIsHeardInPieces) {
  start();
  dir_.write("letras/_mil.wav", recording(20000));
  dir_.write("letras/_e.wav", recording(20000));
  dir_.write("letras/_um.wav", recording(20000));
  numbers_->speak_number_words("mil e um", false);
  size_t sounds = 0;
  // Adds one for each buffer long enough to hold a whole recording. Had two of the three been
  // joined, the count would be below 3.
  for (const auto& buffer : virtual_->wave_out().played()) sounds += buffer.bytes.size() >= 20000;
  EXPECT_EQ(sounds, 3u);
}

TEST_F(SpeechTest, TimeAndDatePrompts) {
  start();
  numbers_->speak_time(21, 30);
  numbers_->speak_date(1, 3, 2009);
  const std::string L = letters("");
  // The f after the hours marks the feminine form, which the minutes do not take. 1 March 2009 was
  // a Sunday, and the first of a month is said with _primeir instead of a number. The year is
  // split around _e.
  EXPECT_EQ(said(), (std::vector<std::string>{
                        "words vinte e um f", "wave " + L + "_horas.wav -1", "words trinta",
                        "wave " + L + "_minutos.wav -1", "wave " + L + "_Domingo.wav -1",
                        "wave " + L + "_primeir.wav -1", "wave " + L + "_de.wav -1",
                        "wave " + L + "_Marco.wav -1", "wave " + L + "_de.wav -1",
                        "words dois mil ", "wave " + L + "_e.wav -1", "words nove"}));
  // Sunday is day 0: 15 October 2000 was one.
  EXPECT_EQ(day_of_week(15, 10, 2000), 0);
}

TEST_F(SpeechTest, AKeyDuringALongTextStopsItAndStaysQueued) {
  start("{+100}x");
  voice_->milliseconds = 1000;
  // The key arrives at 100 ms, within the 1000 ms that the first run takes. The comma, its pause
  // and the second run are then left out.
  talk_->speak_text("um texto, longo");
  EXPECT_EQ(said().front(), "synth um texto");
  EXPECT_EQ(said().size(), 2u);  // the run, then the silence the key made
  EXPECT_EQ(said().back(), "silence");
  EXPECT_EQ(console_->read_key(), 'x');
}

TEST_F(SpeechTest, PausesPassAtOnceWhenAKeyWaits) {
  start("{+120}x");
  talk_->pause(1000);
  // The key comes at 120 ms and the pause ends at 150, far short of 1000. The exact figure depends
  // on how often pause looks for a key, so changing that step changes it.
  EXPECT_EQ(virtual_->clock().elapsed_ms(), 150u);
}

TEST_F(SpeechTest, EngineSpeechReturnsAtOnceAndPromptsWaitForIt) {
  start();
  FakeEngine engine(virtual_->clock(), virtual_->events());
  engines_->register_backend(EngineKind::kSapi5, engine);
  // Type 5 selects the back-end registered just above; opening fails for a kind that has none, as
  // type 3 shows at the end.
  ASSERT_TRUE(engines_->engine_open(0, 0, 0, "", 5));
  EXPECT_TRUE(talk_->engine_active());
  talk_->speak_text("ola");
  // The clock has not moved, so speak_text handed the text over without waiting for the 500 ms it
  // takes to be heard.
  EXPECT_EQ(virtual_->clock().elapsed_ms(), 0u);
  EXPECT_EQ(engine.spoken, "ola");
  talk_->play_prompt("_de");
  EXPECT_GE(virtual_->clock().elapsed_ms(), 500u);
  EXPECT_EQ(engines_->engine_open(0, 0, 0, "", 3), false);  // no voice of that kind
}

TEST(EngineKinds, TypesSelectBackEnds) {
  EXPECT_EQ(engine_kind_of_type(3), EngineKind::kMbrolaVoice);
  EXPECT_EQ(engine_kind_of_type(5), EngineKind::kSapi5);
  EXPECT_EQ(engine_kind_of_type(54), EngineKind::kSapi54);
  EXPECT_EQ(engine_kind_of_type(4), EngineKind::kSapi4);
  // Any type other than 3, 5 and 54 tried here falls back to kSapi4, including 0.
  EXPECT_EQ(engine_kind_of_type(7), EngineKind::kSapi4);
  EXPECT_EQ(engine_kind_of_type(0), EngineKind::kSapi4);
}

// Notes the most sound the device held whenever a sound came back.
struct HeldWatch : platform::SoundListener {
  explicit HeldWatch(const platform::VirtualWaveOut& watched) : device(watched) {}
  void heard(const platform::HeardSound& sound) override {
    ++sounds;
    heard_bytes += sound.size;
    // The device is measured inside the callback, so the peak is sampled at each returning sound
    // and not between two of them.
    most_held = std::max(most_held, device.held_bytes());
  }
  const platform::VirtualWaveOut& device;
  size_t sounds = 0;
  size_t heard_bytes = 0;
  size_t most_held = 0;
};

TEST_F(SpeechTest, ALongTextHoldsNoMoreSoundThanAShortOne) {
  start();
  dir_.write("letras/_35.wav", recording(3000));
  dir_.write("letras/_64.wav", recording(2000));
  platform::VirtualWaveOut& device = virtual_->wave_out();
  // The longer text plays 10,000,000 bytes, which need not be kept for this test.
  device.keep_played = false;
  std::vector<size_t> most_held;
  for (const size_t pairs : {10, 2000}) {
    HeldWatch watch(device);
    device.set_listener(&watch);
    std::string text;
    // The two symbols alternate because a long row of the same one would turn into ticks, and the
    // counts below would no longer hold.
    for (size_t k = 0; k < pairs; ++k) text += "#@";
    talk_->speak_text(text);
    // The watch ends with this pass of the loop, so the device must let go of it first.
    device.set_listener(nullptr);
    // Every symbol was heard in full.
    EXPECT_EQ(watch.sounds, 2 * pairs);
    EXPECT_EQ(watch.heard_bytes, 5000 * pairs);
    most_held.push_back(watch.most_held);
  }
  // At most one pair, 3000 + 2000 bytes, is held at a time. The equal peak for 200 times the text
  // shows that the amount does not grow with length.
  EXPECT_LE(most_held[0], 5000u);
  EXPECT_EQ(most_held[1], most_held[0]);
  EXPECT_EQ(device.held_bytes(), 0u);
}

}  // namespace
}  // namespace zorave::talk
