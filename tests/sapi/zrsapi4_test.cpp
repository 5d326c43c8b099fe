// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/zrsapi4.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/speech/engine4_objects.h"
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

// Drives the ZrSapi4 engine against a recording speech provider inside a simulated family of
// console, clock, wave output and message router. Tests speak through `engine()`, then compare
// what the provider recorded, how far the simulated clock moved and how many bytes were heard. A
// text is recorded by the time speak returns, but its notifications arrive only when the console
// pumps messages, so the order of speak, pump and busy matters. The last two tests build the
// engine over their own component system, whose enumerator hands out engines that refuse a
// registration or a later text.
struct Sapi4Fixture {
  // Declared before `family`, whose initializer passes it to setup; members are initialised in the
  // order of declaration.
  std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
  testing::VirtualFamily family{setup(provider)};

  static testing::FamilySetup setup(const std::shared_ptr<RecordingProvider>& provider) {
    testing::FamilySetup s;
    s.engine_backends.push_back(
        {EngineKind::kSapi4, [provider](const app::EngineServices& e) {
           // The flag is read through the player at each call, not copied here, so a test can
           // change `stop_on_key` after the fixture is built.
           return sapi::make_sapi4(
               {provider, speech::Synthesis::kInline},
               {e.platform, e.host, e.router, [&player = e.player] { return player.stop_on_key; }});
         }});
    return s;
  }
  talk::SpeechEngine& engine() { return *family->engines().backends().at(EngineKind::kSapi4); }
  uint64_t now() { return family.simulation().clock().elapsed_ms(); }
  // Puts the character in the simulated event queue, where it waits until something reads it. The
  // cast through uint8_t keeps a character above 127 from becoming a negative code.
  void type_key(char c) {
    platform::Message key;
    key.type = platform::MessageType::Char;
    key.code = static_cast<uint8_t>(c);
    family.simulation().events().post(key);
  }
  size_t heard_bytes() { return testing::heard_bytes(family.simulation().wave_out()); }
};

// Voice numbers count from 1 and are held inside the list: 0 and -2 give the first mode, 5 gives
// the last.
TEST(ZrSapi4, VoiceNumberSpeedAndPitch) {
  struct Case {
    int voice, speed, pitch;
    std::string chosen;
  } cases[] = {
      {0, 0, 0, "alfa"},     {1, 0, 0, "alfa"},
      {3, 200, 140, "gama"}, {5, 0, 0, "gama"},  // past the list: the last mode listed
      {-2, 0, 0, "alfa"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so the provider's record starts empty and the count of 1 below
    // holds.
    Sapi4Fixture f;
    ASSERT_TRUE(f.engine().open(c.voice, c.speed, c.pitch, "")) << c.voice;
    f.engine().speak("oi");
    ASSERT_EQ(f.provider->spoken.size(), 1u);
    EXPECT_EQ(f.provider->spoken[0].voice, c.chosen) << c.voice;
    // Zeros leave the engine's own settings; other values go unchanged.
    EXPECT_EQ(f.provider->spoken[0].words_per_minute, c.speed);
    EXPECT_EQ(f.provider->spoken[0].pitch_hz, c.pitch);
  }
  Sapi4Fixture none;
  // The list is emptied after the backend was made, so the open has to ask the provider at that
  // moment in order to fail.
  none.provider->voices_.clear();
  EXPECT_FALSE(none.engine().open(1, 0, 0, ""));
}

// A lone digit gets a full stop, a text of blanks sends nothing, blanks and control bytes at the
// ends are cut, and a long text is shortened to one byte less than the copy buffer.
TEST(ZrSapi4, WhatSpeakHandsToTheEngine) {
  struct Case {
    std::string text;
    std::vector<std::string> sent;
  } cases[] = {
      {"7", {"7."}},
      {"   ", {}},
      {"\t oi\x01 ", {"oi"}},
      {std::string(100000, 'a'), {std::string(sapi::ZrSapi4::kCopyBufferSize - 1, 'a')}},
  };
  for (const Case& c : cases) {
    Sapi4Fixture f;
    ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
    f.engine().speak(c.text);
    // Comparing the whole list checks the number of texts as well as their content; an empty list
    // means that speak never reached the provider.
    std::vector<std::string> sent;
    for (const auto& u : f.provider->spoken) sent.push_back(u.text);
    EXPECT_EQ(sent, c.sent) << c.text.substr(0, 10);
  }
  Sapi4Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  // The key is already waiting when speak is called, and `stop_on_key` is left as the fixture has
  // it, so the text is dropped.
  f.type_key('x');
  f.engine().speak("nada");
  EXPECT_TRUE(f.provider->spoken.empty());
}

// A key waiting drops the text only where keys stop sound; elsewhere the
// key is left for the program.
TEST(ZrSapi4, AWaitingKeyIsLeftAloneWhereKeysDoNotStopSound) {
  Sapi4Fixture f;
  f.family->player().stop_on_key = false;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  f.type_key('x');
  f.engine().speak("tudo");
  ASSERT_EQ(f.provider->spoken.size(), 1u);
  EXPECT_EQ(f.provider->spoken[0].text, "tudo");
  // The key can still be read, so speak looked at the flag without taking the key from the queue.
  EXPECT_TRUE(f.family->console().key_available());
}

// With true, busy answers only for the text; with false it also counts sound that is still
// playing.
TEST(ZrSapi4, BusyWithAndWithoutTheTextOnlyFlag) {
  Sapi4Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  f.engine().speak("dez chars.");  // 100 ms
  // Nothing has been told yet.
  EXPECT_FALSE(f.engine().busy(true));
  // The pump delivers the engine's notifications, which is how busy learns that sound has started.
  f.family->console().message_pump();
  // The text is done with, its sound still plays.
  EXPECT_FALSE(f.engine().busy(true));
  EXPECT_TRUE(f.engine().busy(false));
  // 150 ms is more than the 100 ms of sound, so the end of the audio is reached and told within
  // this delay.
  f.family->console().pumped_delay(150);
  EXPECT_FALSE(f.engine().busy(false));
  // One character gives a fixed number of samples and each sample takes two bytes, so the full
  // text has been heard.
  EXPECT_EQ(f.heard_bytes(), 10 * RecordingProvider::kSamplesPerCharacter * 2);
}

TEST(ZrSapi4, SilenceWithAndWithoutAudioPlaying) {
  Sapi4Fixture f;
  ASSERT_TRUE(f.engine().open(1, 0, 0, ""));
  uint64_t before = f.now();
  f.engine().silence();
  EXPECT_EQ(f.now(), before);               // nothing playing: only the counters
  f.engine().speak(std::string(300, 'a'));  // 3 s
  // Lets the start of the audio be told; without it silence would take the same short way as
  // above, with no waiting.
  f.family->console().pumped_delay(100);
  ASSERT_TRUE(f.engine().busy(false));
  before = f.now();
  f.engine().silence();
  // The clock is simulated, so the time can be compared exactly.
  EXPECT_EQ(f.now() - before, 200u);  // 50 ms, the reset, 150 ms
  EXPECT_FALSE(f.engine().busy(false));
  // The factor of two bytes per sample is left out, so this limit is half of the whole sound.
  // About 150 ms of the 3000 ms play before the reset.
  EXPECT_LT(f.heard_bytes(), 300 * RecordingProvider::kSamplesPerCharacter);
  f.engine().close();
}

TEST(ZrSapi4, FileModeWritesTheEnginesSoundIntoTheFile) {
  testing::TempDir dir;
  Sapi4Fixture f;
  const std::string file = dir / "fala.wav";
  ASSERT_TRUE(f.engine().open(1, 0, 0, file));
  f.engine().speak("doze chars..");
  f.family->console().message_pump();
  // The file is closed before it is read, so the size checked is that of the finished file.
  f.engine().close();
  const std::string bytes = testing::read_file(file);
  // The text has 12 characters, so the header is followed by 12 times the samples of one
  // character, at two bytes each.
  EXPECT_EQ(bytes.size(), riff::kHeaderSize + 12 * RecordingProvider::kSamplesPerCharacter * 2);
  EXPECT_EQ(f.heard_bytes(), 0u);
  // Remembered because a failed open must leave the current directory as it was.
  const std::string directory = f.family->platform().files.current_directory();
  EXPECT_FALSE(f.engine().open(1, 0, 0, dir / "no/such/dir/fala.wav"));
  EXPECT_EQ(f.family->platform().files.current_directory(), directory);
}

// What an engine refuses: its notification sink, or every text after the
// first.
enum class Refusal { kRegistration, kLaterTexts };

// Stands in front of a real engine and passes calls on, except for the one that `refusal_` names.
class RefusingEngine final : public speech::RefCounted<speech::TtsCentral> {
 public:
  RefusingEngine(speech::TtsCentral* engine, Refusal refusal)
      : engine_(engine), refusal_(refusal) {}
  speech::Result register_sink(speech::TtsNotifySink* s, const speech::Guid& i,
                               uint32_t* key) override {
    // Fails before the real engine hears of the sink, and leaves `key` unwritten.
    if (refusal_ == Refusal::kRegistration) return speech::result::kFail;
    return engine_->register_sink(s, i, key);
  }
  speech::Result unregister(uint32_t key) override { return engine_->unregister(key); }
  speech::Result text_data(int32_t c, uint32_t f, const char* t, size_t n,
                           speech::TtsBufNotifySink* s, const speech::Guid& i) override {
    // The first text sees a count of 0 and passes; the second sees 1 and fails, as do those after
    // it. The count moves only under this refusal, because the test before it stops the
    // expression.
    if (refusal_ == Refusal::kLaterTexts && texts_++ > 0) return speech::result::kFail;
    return engine_->text_data(c, f, t, n, s, i);
  }
  speech::Result audio_reset() override { return engine_->audio_reset(); }
  speech::Result query_attributes(const speech::Guid& i, speech::TtsAttributes** out) override {
    return engine_->query_attributes(i, out);
  }
  RefusingEngine(const RefusingEngine&) = delete;

 private:
  // Private, so an object can't live on the stack or be deleted from outside; its life ends
  // through the reference count.
  ~RefusingEngine() override = default;
  speech::Ref<speech::TtsCentral> engine_;
  Refusal refusal_;
  int texts_ = 0;
};

// Lists the same modes as the real enumerator, but wraps the engine that select returns.
class RefusingEnum final : public speech::RefCounted<speech::TtsEnum> {
 public:
  RefusingEnum(speech::TtsEnum* list, Refusal refusal) : list_(list), refusal_(refusal) {}
  speech::Result reset() override { return list_->reset(); }
  speech::Result next(uint32_t n, speech::TtsModeInfo* out, uint32_t* fetched) override {
    return list_->next(n, out, fetched);
  }
  speech::Result select(const speech::Guid& mode, speech::TtsCentral** out,
                        speech::Unknown* destination) override {
    // Starts as null so that a select which yields no engine gives the caller null instead of a
    // wrapper around nothing.
    speech::TtsCentral* real = nullptr;
    const speech::Result r = list_->select(mode, &real, destination);
    *out = real != nullptr ? new RefusingEngine(real, refusal_) : nullptr;
    return r;
  }

 private:
  speech::Ref<speech::TtsEnum> list_;
  Refusal refusal_;
};

// The components of the fixture's platform, with an enumerator whose
// engines refuse what `refusal` says.
std::unique_ptr<speech::ComponentSystem> refusing_components(Sapi4Fixture& f,
                                                             speech::MessageRouter& router,
                                                             Refusal refusal) {
  auto& platform = f.family->platform();
  // The services are the fixture's own objects, so the result must not outlive `f`; the tests
  // declare `f` first, which destroys it last.
  auto components = std::make_unique<speech::ComponentSystem>(
      speech::SpeechServices{*f.provider, platform.events, platform.clock, platform.wave_out,
                             router, platform.files, speech::Synthesis::kInline});
  components->add_class(
      speech::sapi4::kEnumeratorClass, speech::sapi4::kEnumInterface,
      [refusal](const speech::SpeechServices& s) -> void* {
        // The factory returns a bare void pointer, so the object is first converted to the
        // interface that was asked for; the address then is the one the receiver expects.
        return static_cast<speech::TtsEnum*>(new RefusingEnum(speech::make_enumerator(s), refusal));
      });
  return components;
}

TEST(ZrSapi4, AFailingRegistrationFailsTheOpen) {
  Sapi4Fixture f;
  speech::MessageRouter& router = f.family->message_router();
  const auto components = refusing_components(f, router, Refusal::kRegistration);
  sapi::ZrSapi4 engine(*components, f.family->platform(), f.family->console(), [] { return true; });
  EXPECT_FALSE(engine.open(1, 0, 0, ""));
  // After the failed open the engine must accept these calls and do nothing.
  engine.speak("nada");
  EXPECT_TRUE(f.provider->spoken.empty());
  EXPECT_FALSE(engine.busy(false));
}

// A text the engine refuses silences what it still plays, as a key would:
// the reset after 50 ms, 150 ms more, and nothing is pending or playing.
TEST(ZrSapi4, ATextTheEngineRefusesSilencesIt) {
  Sapi4Fixture f;
  speech::MessageRouter& router = f.family->message_router();
  const auto components = refusing_components(f, router, Refusal::kLaterTexts);
  sapi::ZrSapi4 engine(*components, f.family->platform(), f.family->console(), [] { return true; });
  ASSERT_TRUE(engine.open(1, 0, 0, ""));
  engine.speak(std::string(300, 'a'));  // 3 s
  f.family->console().pumped_delay(100);
  // Makes sure the first text is sounding, as the refused one would otherwise have nothing to
  // silence.
  ASSERT_TRUE(engine.busy(false));
  const uint64_t before = f.now();
  engine.speak("recusado");
  EXPECT_EQ(f.now() - before, 200u);
  EXPECT_FALSE(engine.busy(false));
  // As long as the whole first text, so sound left over after the reset would be heard by now and
  // break the limit below.
  f.family->console().pumped_delay(3000);
  EXPECT_LT(f.heard_bytes(), 300 * RecordingProvider::kSamplesPerCharacter);
  // Only the first text is recorded, since the wrapper refused the second before the real engine
  // saw it.
  ASSERT_EQ(f.provider->spoken.size(), 1u);
  engine.close();
}

}  // namespace
}  // namespace zorave
