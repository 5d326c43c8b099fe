// SPDX-License-Identifier: GPL-3.0-or-later
// One family of the programs on the virtual platform, as tests build it: a
// key script, a system directory with the settings file, a sound log, and
// substitutes for the engine back-ends and for platform services.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/family.h"
#include "platform/virtual/virtual_platform.h"

namespace zorave::testing {

struct FamilySetup {
  std::string script;            // the key script the user types
  std::string system_directory;  // where the settings file is read; empty: none
  std::string family_directory;  // the installation's data; empty: none
  std::string sound_log;         // the sound log's path; empty: none
  std::optional<platform::DateTime> start;
  // The engine back-ends of the family; none unless a test hands its own.
  app::EngineBackends engine_backends;
  // Stand-ins for the virtual platform's services; nullptr keeps its own.
  platform::Shell* shell = nullptr;
  // Counts the file and device operations and fails the one it names;
  // empty: no faults.
  std::shared_ptr<platform::OperationFaults> faults;
  // Virtual time past which the program counts as hung: its next sleep
  // ends the body of `end_code`; empty: no limit.
  std::optional<uint64_t> deadline_ms;
};

// The clock of a family with a deadline: a sleep that would go past it
// throws OutOfTime instead.
class DeadlineClock : public platform::Clock {
 public:
  struct OutOfTime {};
  DeadlineClock(platform::Clock& clock, uint64_t deadline_ms)
      : clock_(clock), deadline_ms_(deadline_ms) {}
  void sleep(uint32_t milliseconds) override {
    if (clock_.elapsed_ms() + milliseconds > deadline_ms_) throw OutOfTime{};
    clock_.sleep(milliseconds);
  }
  uint64_t elapsed_ms() const override { return clock_.elapsed_ms(); }
  platform::DateTime local_time() const override { return clock_.local_time(); }

 private:
  platform::Clock& clock_;
  uint64_t deadline_ms_;
};

// Passes every operation to an engine the test keeps, so that the test can
// look at it while the family owns the back-end.
class BorrowedEngine : public talk::SpeechEngine {
 public:
  explicit BorrowedEngine(talk::SpeechEngine& engine) : engine_(engine) {}
  bool open(int voice, int speed, int pitch, const std::string& file) override {
    return engine_.open(voice, speed, pitch, file);
  }
  std::string open_failure() override { return engine_.open_failure(); }
  void close() override { engine_.close(); }
  void speak(const std::string& text) override { engine_.speak(text); }
  bool busy(bool text_only) override { return engine_.busy(text_only); }
  void silence() override { engine_.silence(); }
  std::vector<std::string> voices() override { return engine_.voices(); }
  std::string output_failure() override { return engine_.output_failure(); }

 private:
  talk::SpeechEngine& engine_;
};

// A back-end entry of `kind` over an engine the test keeps.
inline app::EngineBackend borrowed_backend(talk::EngineKind kind, talk::SpeechEngine& engine) {
  return {kind, [&engine](const app::EngineServices&) {
            return std::make_unique<BorrowedEngine>(engine);
          }};
}

class VirtualFamily {
 public:
  explicit VirtualFamily(FamilySetup setup = {}) {
    platform::VirtualOptions options;
    platform::KeyScriptError error;
    EXPECT_TRUE(platform::parse_key_script(setup.script, options.keys, error)) << error.text;
    options.throw_at_end = true;
    options.system_directory = setup.system_directory;
    options.family_directory = setup.family_directory;
    options.start = setup.start;
    options.faults = std::move(setup.faults);
    simulation_ = std::make_unique<platform::VirtualPlatform>(std::move(options));
    // Tests look at what the family made heard.
    simulation_->wave_out().keep_played = true;
    const platform::Platform& own = simulation_->platform();
    const platform::Platform with_shell = platform::with_service<platform::Shell>(
        own, setup.shell != nullptr ? *setup.shell : own.shell);
    if (setup.deadline_ms) {
      deadline_clock_ = std::make_unique<DeadlineClock>(own.clock, *setup.deadline_ms);
    }
    platform_ = std::make_unique<platform::Platform>(platform::with_service<platform::Clock>(
        with_shell, deadline_clock_ ? *deadline_clock_ : own.clock));
    app::FamilyOptions family_options;
    family_options.sound_log = setup.sound_log;
    family_options.engine_backends = std::move(setup.engine_backends);
    family_ = std::make_unique<app::Family>(*platform_, std::move(family_options));
    EXPECT_FALSE(family_->sound_log_failed()) << setup.sound_log;
  }
  ~VirtualFamily() {
    // The family before the platform it runs on.
    family_.reset();
    platform_.reset();
    simulation_.reset();
  }

  platform::VirtualPlatform& simulation() { return *simulation_; }
  app::Family& family() { return *family_; }
  app::Family* operator->() { return family_.get(); }

  static constexpr int kReturned = -1;
  static constexpr int kOutOfTime = -2;
  // The exit code the body ends the program with; kReturned when it
  // returns, kOutOfTime when it passes the deadline.
  template <typename Body>
  int end_code(const Body& body) {
    try {
      body();
    } catch (const platform::ProgramEnded& ended) {
      return ended.exit_code;
    } catch (const DeadlineClock::OutOfTime&) {
      return kOutOfTime;
    }
    return kReturned;
  }

 private:
  std::unique_ptr<platform::VirtualPlatform> simulation_;
  std::unique_ptr<DeadlineClock> deadline_clock_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<app::Family> family_;
};

}  // namespace zorave::testing
