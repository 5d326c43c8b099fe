// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/engine_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/family_fixture.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

// An engine that has text queued until `idle_at` on the virtual clock (for
// ever by default), and remembers what it was handed.
struct BusyEngine : SpeechEngine {
  // Keeps a reference, so the clock must outlive the engine.
  explicit BusyEngine(const platform::Clock& time) : clock(time) {}
  // Records the voice and counts the call even when it is set to fail, so a test can tell a
  // refused open from one that was never tried.
  bool open(int v, int, int, const std::string&) override {
    voice = v;
    ++opens;
    return opens_succeed;
  }
  void close() override { ++closes; }
  void speak(const std::string& text) override { spoken.push_back(text); }
  // Depends on the clock alone: text passed to speak() does not make it busy, and the argument is
  // ignored.
  bool busy(bool) override { return clock.elapsed_ms() < idle_at; }
  void silence() override {}
  std::vector<std::string> voices() override { return {"Maria", "Joaquim"}; }

  const platform::Clock& clock;
  uint64_t idle_at = UINT64_MAX;
  bool opens_succeed = true;
  int voice = -1;
  int opens = 0;
  int closes = 0;
  std::vector<std::string> spoken;
};

class EngineDispatchTest : public ::testing::Test {
 protected:
  // Must run before now() or engines(), since family_ is null until then. A script supplies timed
  // key presses.
  void start(const std::string& script = "") {
    testing::FamilySetup setup;
    setup.script = script;
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
  }
  uint64_t now() { return family_->simulation().clock().elapsed_ms(); }
  EngineDispatch& engines() { return family_->family().engines(); }

  std::unique_ptr<testing::VirtualFamily> family_;
};

TEST_F(EngineDispatchTest, OpenWaitsUntilTheEngineHasNothingQueued) {
  start();
  BusyEngine engine(family_->simulation().clock());
  // The engine falls idle at 320 ms but the open returns at 350, which fits a wait that looks
  // again every 50 ms: 300 is too early, 350 is the first look after 320.
  engine.idle_at = 320;
  EngineDispatch dispatch(family_->family().console());
  dispatch.register_backend(EngineKind::kSapi4, engine);
  // Type 7 has no back-end of its own here; it reaches the one registered as kSapi4, and
  // engine_type() still reports 7.
  EXPECT_TRUE(dispatch.engine_open(1, 2, 3, "", 7));
  EXPECT_EQ(now(), 350u);
  EXPECT_TRUE(dispatch.engine_active());
  EXPECT_EQ(dispatch.engine_type(), 7);
}

TEST_F(EngineDispatchTest, AnEngineBusyForEverDoesNotHoldTheOpen) {
  start();
  BusyEngine engine(family_->simulation().clock());
  EngineDispatch dispatch(family_->family().console());
  dispatch.register_backend(EngineKind::kSapi5, engine);
  // The engine never falls idle, so only the time limit ends the wait, and the open still counts
  // as successful.
  EXPECT_TRUE(dispatch.engine_open(0, 0, 0, "", engine_type::kSapi5));
  EXPECT_EQ(now(), EngineDispatch::kOpenWaitLimitMs);
  EXPECT_TRUE(dispatch.engine_active());
}

TEST_F(EngineDispatchTest, AKeyEndsTheWaitAndStaysQueued) {
  // The key arrives at 120 ms and is noticed at 150, the next 50 ms step.
  start("{+120}x");
  BusyEngine engine(family_->simulation().clock());
  EngineDispatch dispatch(family_->family().console());
  dispatch.register_backend(EngineKind::kSapi5, engine);
  EXPECT_TRUE(dispatch.engine_open(0, 0, 0, "", engine_type::kSapi5));
  EXPECT_EQ(now(), 150u);
  // The wait may only look at the key, not take it, or the program would lose what the user typed.
  ASSERT_TRUE(family_->family().console().key_available());
  EXPECT_EQ(family_->family().console().read_key(), 'x');
}

TEST_F(EngineDispatchTest, AFailedOrMissingBackEndLeavesNoEngineActive) {
  start();
  BusyEngine engine(family_->simulation().clock());
  engine.opens_succeed = false;
  EngineDispatch dispatch(family_->family().console());
  dispatch.register_backend(EngineKind::kSapi5, engine);
  EXPECT_FALSE(dispatch.engine_open(0, 0, 0, "", engine_type::kSapi5));
  EXPECT_FALSE(dispatch.engine_active());
  // A refused open returns at once: the clock has not moved, although this engine reports itself
  // busy for ever.
  EXPECT_EQ(now(), 0u);
  // No back-end is registered for this type. The open fails, yet the requested type is remembered.
  EXPECT_FALSE(dispatch.engine_open(0, 0, 0, "", engine_type::kMbrolaVoice));
  EXPECT_EQ(dispatch.engine_type(), engine_type::kMbrolaVoice);
  // With no active engine the answer is false; the registered engine, if asked, would say it is
  // busy.
  EXPECT_FALSE(dispatch.engine_busy(false));
}

TEST_F(EngineDispatchTest, PendingSpeechFollowsWhatWasHandedAndWaitedFor) {
  start();
  EngineDispatch& dispatch = engines();
  EXPECT_TRUE(dispatch.speech_pending());  // an engine may speak before anything is known
  dispatch.speech_heard();
  EXPECT_FALSE(dispatch.speech_pending());
  dispatch.engine_speak("ola");
  EXPECT_TRUE(dispatch.speech_pending());
}

// The family registers the back-ends of its list, and speech start-up
// opens the one the settings choose: text then goes to it.
TEST(FamilyEngines, TheFamilyRegistersItsBackEndsAndStartUpOpensTheChosenOne) {
  testing::TempDir dir;
  testing::write_installation(dir, "[SERVFALA]\nTIPOSAPI=5\nVOZ=2\n", "SAPI=sim\n");
  platform::VirtualClock unused{platform::DateTime{}};
  // With idle_at at 0 the engine is never busy, whatever this clock shows. The engine is borrowed
  // by the family, so it is declared first and destroyed after it.
  BusyEngine engine(unused);
  engine.idle_at = 0;
  testing::FamilySetup setup;
  setup.system_directory = dir / "sys";
  setup.engine_backends.push_back(testing::borrowed_backend(EngineKind::kSapi5, engine));
  testing::VirtualFamily family(std::move(setup));
  ASSERT_EQ(family->engines().backends().count(EngineKind::kSapi5), 1u);
  EXPECT_EQ(family->engines().backends().count(EngineKind::kSapi4), 0u);

  // Each line holds the engine type, the voice number counted from 1, and the name, so VOZ=2 in
  // the settings means Joaquim.
  EXPECT_EQ(app::engine_voice_lines(family->engines()),
            (std::vector<std::string>{"5 1 Maria", "5 2 Joaquim"}));

  family->speech().speech_start_up(0, "");
  EXPECT_EQ(engine.opens, 1);
  // The voice number from the settings reaches the back-end unchanged, not converted to a
  // zero-based index.
  EXPECT_EQ(engine.voice, 2);
  EXPECT_TRUE(family->talk().engine_active());
  family->talk().speak_text("bom dia");
  EXPECT_EQ(engine.spoken, (std::vector<std::string>{"bom dia"}));
  family->speech().speech_shutdown();
  EXPECT_EQ(engine.closes, 1);
  EXPECT_FALSE(family->talk().engine_active());
}

}  // namespace
}  // namespace zorave::talk
