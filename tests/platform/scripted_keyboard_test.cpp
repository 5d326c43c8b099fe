// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted keys in virtual time, with a sound that a key cuts short.
#include "platform/virtual/scripted_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/private_profile.h"
#include "platform/virtual/virtual_wave_out.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

std::string described(MessageType type, uint32_t code, uint8_t modifiers) {
  return std::to_string(static_cast<int>(type)) + " " + std::to_string(code) + " " +
         std::to_string(modifiers);
}

class ScriptedKeyboardTest : public ::testing::Test {
 protected:
  void type(std::string_view script) {
    std::vector<ScriptedKey> keys;
    KeyScriptError error;
    ASSERT_TRUE(parse_key_script(script, keys, error)) << error.text;
    keyboard_ = std::make_unique<ScriptedKeyboard>(clock_, events_, std::move(keys));
    events_.set_idle_source(keyboard_.get());
  }

  // Waits for the next key-down, as the program's key wait does, handing
  // back every buffer the device returns on the way.
  uint32_t next_key() {
    for (;;) {
      events_.wait();
      Message message;
      while (events_.peek(message)) {
        if (message.type == MessageType::KeyDown) return message.code;
      }
    }
  }

  // The type, key and modifiers of every message the script delivers.
  std::vector<std::string> delivered() {
    std::vector<std::string> messages;
    while (!keyboard_->finished()) {
      keyboard_->on_idle();
      Message message;
      while (events_.peek(message)) {
        messages.push_back(described(message.type, message.code, message.modifiers));
      }
    }
    return messages;
  }

  // Starts a sound of `ms` milliseconds (8-bit mono at 8000 bytes a second).
  void play(size_t ms) {
    const std::vector<uint8_t> bytes(ms * 8, 0x80);
    ASSERT_EQ(device_.write(bytes.data(), bytes.size(), 1), wave_result::kOk);
  }

  VirtualClock clock_{DateTime{2021, 3, 4, 4, 5, 6, 7, 0}};
  VirtualEvents events_{clock_};
  VirtualWaveOut device_{clock_, events_};
  std::unique_ptr<ScriptedKeyboard> keyboard_;
};

TEST_F(ScriptedKeyboardTest, KeysAfterACutSoundArriveWhenTheProgramWaitsAgain) {
  ASSERT_EQ(device_.open(WaveFormat{8000, 8, 1}), wave_result::kOk);
  device_.keep_played = true;
  type("{+500}x{Esc}{+300}y");
  play(2463);
  next_key();
  EXPECT_EQ(clock_.elapsed_ms(), 500u);
  // The key cuts the sound: the device gives its buffer back at once, and
  // the end the sound never reached does not hold the next key back.
  device_.reset();
  ASSERT_EQ(device_.played().back().heard, 500u * 8);
  next_key();
  EXPECT_EQ(clock_.elapsed_ms(), 500u);
  // A delayed key counts from the key before it, also after a cut sound.
  play(1000);
  next_key();
  EXPECT_EQ(clock_.elapsed_ms(), 800u);
  device_.reset();
  EXPECT_FALSE(clock_.has_events());
}

TEST_F(ScriptedKeyboardTest, AnUncutSoundStillHoldsAnUndelayedKeyUntilItEnds) {
  ASSERT_EQ(device_.open(WaveFormat{8000, 8, 1}), wave_result::kOk);
  type("x");
  play(250);
  next_key();
  EXPECT_EQ(clock_.elapsed_ms(), 250u);
}

// A script types what a user types: a second combination arrives as the
// key it stands for (a key-down, not a system key), and its key-up too;
// the settings choose the combinations.
TEST_F(ScriptedKeyboardTest, SecondCombinationsArriveAsTheKeysTheyStandFor) {
  const auto message = [](MessageType type, int function_key, int modifiers) {
    return described(type, key::function_key(function_key), static_cast<uint8_t>(modifiers));
  };
  using enum MessageType;
  const std::string script = "{Shift+Alt+F9}{down:Shift+Alt+F11}{up:Shift+Alt+F11}{Ctrl+Shift+F8}";

  type(script);
  EXPECT_EQ(delivered(),
            (std::vector<std::string>{
                message(KeyDown, 9, kCtrl | kAlt), message(KeyUp, 9, kCtrl | kAlt),
                message(KeyDown, 11, kCtrl | kAlt), message(KeyUp, 11, kCtrl | kAlt),
                message(KeyDown, 8, kCtrl | kShift), message(KeyUp, 8, kCtrl | kShift)}));

  const testing::TempDir dir;
  dir.write("CONFIG.INI", "[TECLADO]\nREVISAOTELA=Ctrl+Shift+F8\nMODOBRAILLE=\n");
  PrivateProfile profile(dir.path());
  type(script);
  keyboard_->set_second_keys(SecondKeys::read(profile, "CONFIG.INI"));
  EXPECT_EQ(delivered(),
            (std::vector<std::string>{
                message(SysKeyDown, 9, kShift | kAlt), message(KeyUp, 9, kShift | kAlt),
                message(SysKeyDown, 11, kShift | kAlt), message(KeyUp, 11, kShift | kAlt),
                message(KeyDown, 9, kCtrl | kAlt), message(KeyUp, 9, kCtrl | kAlt)}));
}

TEST(VirtualClock, ACancelledEventNeitherRunsNorMovesTime) {
  VirtualClock clock{DateTime{2021, 3, 4, 4, 5, 6, 7, 0}};
  std::vector<int> ran;
  const auto first = clock.schedule_at(100, [&] { ran.push_back(1); });
  clock.schedule_at(40, [&] { ran.push_back(2); });
  clock.cancel(first);
  clock.cancel(first);  // twice is harmless
  while (clock.run_next_event()) {
  }
  EXPECT_EQ(ran, std::vector<int>{2});
  EXPECT_EQ(clock.elapsed_ms(), 40u);
}

}  // namespace
}  // namespace zorave::platform
