// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/zrsapi5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/speech/voice5_objects.h"
#include "riff/wave_format.h"
#include "sapi/sapi_backends.h"
#include "tests/sapi/recording_provider.h"
#include "tests/support/family_fixture.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace speech = platform::speech;
using talk::EngineKind;
using testing::RecordingProvider;

// Drives the ZrSapi5 engine, registered under two kinds with different class ids, against a
// recording speech provider in a simulated family. Tests speak through `engine()` and compare the
// recorded texts, the bytes heard and the simulated clock. Asking busy is not free of effects: a
// true answer moves the clock and posts a wake-up message, so the tests count both. The last test
// leaves the registered backends aside and builds an engine over a component system whose voice
// refuses to speak.
struct Sapi5Fixture {
  // Comes before `family`, because setup hands it to the backend factories while `family` is being
  // initialised.
  std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
  testing::VirtualFamily family{setup(provider)};

  static testing::FamilySetup setup(const std::shared_ptr<RecordingProvider>& provider) {
    testing::FamilySetup s;
    for (auto [kind, classes] : {std::pair{EngineKind::kSapi5, sapi::kSpeechLib},
                                 std::pair{EngineKind::kSapi54, sapi::kSpeechLib54}}) {
      // Copied: clang 14 cannot capture a structured binding.
      const auto ids = classes;
      // Holding the shared pointer by value keeps the provider alive for as long as the factory
      // exists.
      s.engine_backends.push_back({kind, [provider, ids](const app::EngineServices& services) {
                                     return sapi::make_sapi5(
                                         ids, {provider, speech::Synthesis::kInline},
                                         {services.platform, services.host, services.router});
                                   }});
    }
    return s;
  }
  // A kind that setup did not register makes `at` throw.
  talk::SpeechEngine& engine(EngineKind kind = EngineKind::kSapi5) {
    return *family->engines().backends().at(kind);
  }
  // The wake-up messages waiting; every other message is left in its place.
  int wake_ups() {
    std::vector<platform::Message> kept;
    int count = 0;
    platform::Message message;
    // Peek takes the message out of the queue, which is what ends this loop. The wake-ups counted
    // are therefore gone, and the next call counts only newer ones.
    while (family.simulation().events().peek(message)) {
      if (message.type == platform::MessageType::WakeUp) {
        ++count;
      } else {
        kept.push_back(message);
      }
    }
    // Posted back only after the queue is empty; doing so inside the loop would read the same
    // messages again without end. Their order among themselves is kept.
    for (const auto& m : kept) family.simulation().events().post(m);
    return count;
  }
  size_t heard_bytes() { return testing::heard_bytes(family.simulation().wave_out()); }
};

TEST(ZrSapi5, VoiceNumbersAndRates) {
  const int normal = 175;
  struct Case {
    int voice, speed;
    std::string chosen;
    int words_per_minute;
  } cases[] = {
      {2, 5, "beta", speech::words_per_minute_of_rate(normal, 5)},
      {3, -10, "gama", speech::words_per_minute_of_rate(normal, -10)},
      {4, 5, "alfa", normal},  // past the list: the first voice at rate 0
      {0, 5, "alfa", normal},  // below 1: the same
      {-3, 5, "alfa", normal},
      {1, 11, "alfa", normal},  // a rate the voice refuses leaves its rate
  };
  for (const Case& c : cases) {
    Sapi5Fixture f;
    // A voice number or rate that can't be used does not fail the open; it only changes which
    // voice and rate are used.
    ASSERT_TRUE(f.engine().open(c.voice, c.speed, 0, "")) << c.voice;
    f.engine().speak("oi");
    ASSERT_EQ(f.provider->spoken.size(), 1u);
    EXPECT_EQ(f.provider->spoken[0].voice, c.chosen) << c.voice << " " << c.speed;
    EXPECT_EQ(f.provider->spoken[0].words_per_minute, c.words_per_minute) << c.voice;
  }
  // Ties the helper that gives the expected values to fixed points: rate 0 keeps 175 words per
  // minute and rate 10 gives 525.
  EXPECT_EQ(speech::words_per_minute_of_rate(normal, 0), normal);
  EXPECT_EQ(speech::words_per_minute_of_rate(normal, 10), 3 * normal);
}

TEST(ZrSapi5, OpenFailsWithoutVoices) {
  Sapi5Fixture f;
  f.provider->voices_.clear();
  EXPECT_FALSE(f.family->engines().engine_open(1, 0, 0, "", 5));
  // Asking for the list of voices after the failed open gives an empty list.
  EXPECT_TRUE(f.engine().voices().empty());
}

TEST(ZrSapi5, BusyWaitsTwentyMillisecondsAndPostsOneWakeUpPerTrue) {
  Sapi5Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  auto& clock = f.family.simulation().clock();
  // Nothing has been spoken, so the answer is false and no wake-up is posted.
  EXPECT_FALSE(f.engine().busy(false));
  EXPECT_EQ(f.wake_ups(), 0);
  f.engine().speak("uma frase de trinta caracteres");  // 300 ms
  // Lets the voice's events arrive before busy is asked and the clock is read.
  f.family->console().message_pump();
  const uint64_t before = clock.elapsed_ms();
  EXPECT_TRUE(f.engine().busy(false));
  EXPECT_EQ(clock.elapsed_ms() - before, 20u);
  // Counting also removes the wake-up, so the check after the next call sees only that call's
  // message.
  EXPECT_EQ(f.wake_ups(), 1);
  EXPECT_TRUE(f.engine().busy(true));  // the flag changes nothing
  EXPECT_EQ(f.wake_ups(), 1);
  // Together with the two waits of 20 ms this passes the 300 ms of the text, so the speech is
  // over.
  f.family->console().pumped_delay(400);
  EXPECT_FALSE(f.engine().busy(false));
  EXPECT_EQ(f.wake_ups(), 0);
  // All 30 characters were heard, so the waiting inside busy cut nothing off.
  EXPECT_EQ(f.heard_bytes(), 30 * RecordingProvider::kSamplesPerCharacter * 2);
}

TEST(ZrSapi5, SilenceStopsALongTextAtOnce) {
  Sapi5Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  f.engine().speak(std::string(500, 'a'));  // 5 s
  f.family->console().pumped_delay(300);
  EXPECT_TRUE(f.engine().busy(false));
  f.engine().silence();
  // The pump comes between silence and the question, so that the events of the stopped speech have
  // been delivered.
  f.family->console().message_pump();
  EXPECT_FALSE(f.engine().busy(false));
  // Gives leftover sound another second to show itself before the bytes are counted.
  f.family->console().pumped_delay(1000);
  // Half of the whole sound, since the two bytes per sample are left out; only about 320 ms of the
  // 5000 ms were played before the silence.
  EXPECT_LT(f.heard_bytes(), 500 * RecordingProvider::kSamplesPerCharacter);
  // The blank of the silence is not synthesized; the voice speaks again.
  f.engine().speak("de novo");
  EXPECT_EQ(f.provider->spoken.back().text, "de novo");
}

TEST(ZrSapi5, EmptyAndBinaryTexts) {
  Sapi5Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  f.engine().speak("");
  EXPECT_TRUE(f.provider->spoken.empty());
  // An empty text leaves nothing pending, so busy does not wait for it.
  EXPECT_FALSE(f.engine().busy(false));
  // The literal is split because b is a hex digit and would be read as part of the escape before
  // it. Each of the three control bytes becomes a space, and the byte E7 becomes the two UTF-8
  // bytes C3 A7.
  f.engine().speak(
      std::string("a\x01\x02\x1b"
                  "b\xe7",
                  6));
  ASSERT_EQ(f.provider->spoken.size(), 1u);
  EXPECT_EQ(f.provider->spoken[0].text, "a   b\xc3\xa7");
  // A beep is the sign of a failed speak, as the last test shows, so these bytes were accepted.
  EXPECT_EQ(f.family.simulation().window().beeps(), 0);
}

TEST(ZrSapi5, CloseWaitsInStepsUntilSpeechHasEnded) {
  Sapi5Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  f.engine().speak(std::string(100, 'a'));  // 1 s
  auto& clock = f.family.simulation().clock();
  const uint64_t before = clock.elapsed_ms();
  f.engine().close();
  // Each true answer of busy has waited 20 ms and is followed by 300 ms;
  // the last finds the voice done at once.
  EXPECT_EQ((clock.elapsed_ms() - before) % 320, 0u);
  // Steps of 320 ms give 320, 640 and 960, which are too short for 1 s of speech; 1280 is the
  // first that covers it.
  EXPECT_GE(clock.elapsed_ms() - before, 1000u);
  // Unlike silence, close lets the text play to its end.
  EXPECT_EQ(f.heard_bytes(), 100 * RecordingProvider::kSamplesPerCharacter * 2);
  // Close also gives the wave output back.
  EXPECT_FALSE(f.family.simulation().wave_out().is_open());
}

TEST(ZrSapi5, FileModeWritesTheVoicesOwnFormat) {
  testing::TempDir dir;
  for (EngineKind kind : {EngineKind::kSapi5, EngineKind::kSapi54}) {
    // The fixture is new for each kind but the file name is the same, so the second round finds
    // the first round's file. The exact size below shows that it is replaced, not added to.
    Sapi5Fixture f;
    const std::string file = dir / "fala.wav";
    ASSERT_TRUE(f.engine(kind).open(1, 0, 0, file));
    f.engine(kind).speak("quatorze chars");
    // Close waits for the speech to end, so no pump is needed before the file is read.
    f.engine(kind).close();
    const std::string bytes = testing::read_file(file);
    // The text has 14 characters, each giving the same number of samples at two bytes a sample.
    ASSERT_EQ(bytes.size(), riff::kHeaderSize + 14 * RecordingProvider::kSamplesPerCharacter * 2);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(f.heard_bytes(), 0u);  // nothing went to the device
    EXPECT_FALSE(f.engine(kind).open(1, 0, 0, dir / "no/such/dir/fala.wav"));
  }
}

// A voice whose every speaking fails.
class RefusingVoice final : public speech::RefCounted<speech::SpeechVoice> {
 public:
  // Takes the real voice, to which the other methods pass their calls, so open works as usual and
  // only speaking fails.
  explicit RefusingVoice(speech::SpeechVoice* voice) : voice_(voice) {}
  speech::Result set_event_interests(int32_t i) override { return voice_->set_event_interests(i); }
  int32_t event_interests() override { return voice_->event_interests(); }
  speech::Result get_voices(std::string_view r, std::string_view o,
                            speech::SpeechObjectTokens** out) override {
    return voice_->get_voices(r, o, out);
  }
  speech::Result set_voice(speech::SpeechObjectToken* t) override { return voice_->set_voice(t); }
  speech::Result set_rate(int32_t rate) override { return voice_->set_rate(rate); }
  int32_t rate() override { return voice_->rate(); }
  // Returns without calling the real voice, so nothing is synthesized and no event can follow.
  speech::Result speak(std::string_view, int32_t) override { return speech::result::kFail; }
  speech::SpeakCompleteHandle* speak_complete_event() override {
    return voice_->speak_complete_event();
  }
  speech::Result set_audio_output_stream(speech::SpeechFileStream* s) override {
    return voice_->set_audio_output_stream(s);
  }

 private:
  speech::Ref<speech::SpeechVoice> voice_;
};

TEST(ZrSapi5, AFailingSpeakBeepsOnceAndUnknownClassesAreNotMade) {
  Sapi5Fixture f;
  auto& platform = f.family->platform();
  speech::MessageRouter& router = f.family->message_router();
  speech::ComponentSystem components({*f.provider, platform.events, platform.clock,
                                      platform.wave_out, router, platform.files,
                                      speech::Synthesis::kInline});
  void* made = nullptr;
  // The class id was never added, which is reported apart from a known class asked for the wrong
  // interface, checked next.
  EXPECT_EQ(components.create_instance(speech::guid("{00000000-1111-2222-3333-444444444444}"), 7,
                                       speech::sapi5::kVoiceInterface, &made),
            speech::result::kClassNotRegistered);
  EXPECT_EQ(components.create_instance(speech::sapi5::kVoiceClass, 7,
                                       speech::sapi5::kFileStreamInterface, &made),
            speech::result::kNoInterface);
  // Neither failure wrote an object to the caller's pointer.
  EXPECT_EQ(made, nullptr);
  // The voice class is already known to the system, as the missing interface above shows; this
  // entry takes its place for the engine made below.
  components.add_class(
      speech::sapi5::kVoiceClass, speech::sapi5::kVoiceInterface,
      [](const speech::SpeechServices& s) -> void* {
        // Converted to the interface type before it becomes a void pointer, so the receiver gets
        // the address of that interface.
        return static_cast<speech::SpeechVoice*>(new RefusingVoice(speech::make_voice(s)));
      });
  sapi::ZrSapi5 engine(sapi::kSpeechLib, components, platform, f.family->console());
  ASSERT_TRUE(engine.open(1, 0, 0, ""));
  engine.speak("perdido");
  EXPECT_EQ(f.family.simulation().window().beeps(), 1);
  // The failed text is not counted as pending, so the close that follows has no speech to wait
  // for.
  EXPECT_FALSE(engine.busy(false));
  engine.close();
}

}  // namespace
}  // namespace zorave
