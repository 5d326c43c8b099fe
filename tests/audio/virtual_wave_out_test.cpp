// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual wave-out device: buffers played back to back in virtual time,
// returned through the event queue, cut short by a reset.
#include "platform/virtual/virtual_wave_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/virtual/virtual_events.h"

namespace zorave::platform {
namespace {

namespace result = wave_result;

class VirtualWaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override { device_.keep_played = true; }
  // Runs the clock to its end, noting when each buffer came back.
  std::vector<std::pair<uint64_t, uintptr_t>> returns_until_idle() {
    std::vector<std::pair<uint64_t, uintptr_t>> returns;
    do take_returns(returns);
    while (clock_.run_next_event());
    take_returns(returns);
    return returns;
  }
  void take_returns(std::vector<std::pair<uint64_t, uintptr_t>>& returns) {
    Message message;
    while (events_.peek(message)) {
      if (message.type == MessageType::WaveDone) {
        returns.emplace_back(clock_.elapsed_ms(), message.param1);
      }
    }
  }

  VirtualClock clock_{DateTime{2021, 3, 4, 4, 5, 6, 7, 0}};
  VirtualEvents events_{clock_};
  VirtualWaveOut device_{clock_, events_};
  const WaveFormat mono8_{11025, 8, 1};
  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(100, 7);
};

TEST_F(VirtualWaveOutTest, BuffersPlayBackToBackWithoutDrift) {
  ASSERT_EQ(device_.open(mono8_), result::kOk);
  // 100 bytes at 11025 bytes a second last 9.07 ms: each buffer comes back
  // on the first whole millisecond after its end, and the ends add up
  // exactly (rounding each buffer to a millisecond would give 10 ms each).
  for (uintptr_t tag = 1; tag <= 1000; ++tag) {
    ASSERT_EQ(device_.write(bytes_.data(), bytes_.size(), tag), result::kOk);
  }
  const auto returns = returns_until_idle();
  ASSERT_EQ(returns.size(), 1000u);
  EXPECT_EQ(returns[0], std::make_pair(uint64_t{10}, uintptr_t{1}));
  EXPECT_EQ(returns[1], std::make_pair(uint64_t{19}, uintptr_t{2}));
  EXPECT_EQ(returns[2], std::make_pair(uint64_t{28}, uintptr_t{3}));
  EXPECT_EQ(returns[999], std::make_pair(uint64_t{9071}, uintptr_t{1000}));
  EXPECT_EQ(device_.played()[999].start_us, 9061224u);
  EXPECT_EQ(device_.played()[999].stream_offset, 99900u);

  // After the device ran dry, the next buffer starts when it is written.
  clock_.advance_to(10000);
  ASSERT_EQ(device_.write(bytes_.data(), bytes_.size(), 7), result::kOk);
  EXPECT_EQ(device_.played().back().start_us, 10000000u);
  EXPECT_EQ(device_.played().back().stream_offset, 0u);
}

TEST_F(VirtualWaveOutTest, ResetGivesEverythingBackAndKeepsWhatWasHeard) {
  const WaveFormat stereo16{22050, 16, 2};  // 88200 bytes a second
  ASSERT_EQ(device_.open(stereo16), result::kOk);
  std::vector<uint8_t> second(8820, 1);  // 100 ms each
  for (uintptr_t tag = 1; tag <= 3; ++tag) device_.write(second.data(), second.size(), tag);
  std::vector<std::pair<uint64_t, uintptr_t>> returns;
  clock_.advance_to(100);
  take_returns(returns);
  clock_.advance_to(150);
  take_returns(returns);
  ASSERT_EQ(returns.size(), 1u);
  device_.reset();
  take_returns(returns);
  EXPECT_EQ(returns, (std::vector<std::pair<uint64_t, uintptr_t>>{{100, 1}, {150, 2}, {150, 3}}));
  EXPECT_EQ(device_.played()[0].heard, 8820u);
  EXPECT_EQ(device_.played()[1].heard, 4410u);
  EXPECT_EQ(device_.played()[2].heard, 0u);
  // The buffers' own ends pass without a second return.
  clock_.advance_to(1000);
  take_returns(returns);
  EXPECT_EQ(returns.size(), 3u);
  EXPECT_EQ(device_.resets(), 1);
}

TEST_F(VirtualWaveOutTest, OpenAnswersInUseFormatAndHandleErrors) {
  EXPECT_EQ(device_.write(bytes_.data(), 1, 1), result::kInvalidHandle);
  device_.busy_opens = 2;
  EXPECT_EQ(device_.open(mono8_), result::kAlreadyInUse);
  EXPECT_EQ(device_.open(mono8_), result::kAlreadyInUse);
  EXPECT_EQ(device_.open(WaveFormat{11025, 24, 1}), result::kBadFormat);
  EXPECT_EQ(device_.open(WaveFormat{11025, 8, 3}), result::kBadFormat);
  EXPECT_EQ(device_.open(WaveFormat{50, 8, 1}), result::kBadFormat);
  EXPECT_EQ(device_.open(mono8_), result::kOk);
  EXPECT_EQ(device_.open(mono8_), result::kAlreadyInUse);
  EXPECT_EQ(device_.open_attempts(), 7);
  EXPECT_EQ(device_.opens(), 1);

  // Closing with buffers queued gives them back, and is noted.
  device_.write(bytes_.data(), bytes_.size(), 9);
  device_.close();
  std::vector<std::pair<uint64_t, uintptr_t>> returns;
  take_returns(returns);
  EXPECT_EQ(returns.size(), 1u);
  EXPECT_EQ(device_.closes_while_playing(), 1);
  EXPECT_FALSE(device_.is_open());
}

// Notes what the device says was heard.
struct HeardLog : SoundListener {
  void heard(const HeardSound& sound) override {
    starts_us.push_back(sound.start_us);
    sizes.push_back(sound.size);
    bytes.insert(bytes.end(), sound.bytes, sound.bytes + sound.size);
  }
  std::vector<uint64_t> starts_us;
  std::vector<size_t> sizes;
  std::vector<uint8_t> bytes;
};

TEST_F(VirtualWaveOutTest, HoldsOnlyTheQueuedBuffersAndTellsItsListenerWhatWasHeard) {
  device_.keep_played = false;
  HeardLog log;
  device_.set_listener(&log);
  ASSERT_EQ(device_.open(mono8_), result::kOk);
  // Ten thousand buffers, three queued at a time as a player keeps them.
  std::vector<uint8_t> bytes(1000);
  size_t most_held = 0;
  for (uintptr_t tag = 1; tag <= 10000; ++tag) {
    std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(tag));
    ASSERT_EQ(device_.write(bytes.data(), bytes.size(), tag), result::kOk);
    most_held = std::max(most_held, device_.held_bytes());
    if (device_.queued() == 3) clock_.run_next_event();
  }
  EXPECT_EQ(most_held, 3000u);
  // The last is cut half way by a reset.
  clock_.run_next_event();
  ASSERT_EQ(device_.queued(), 1u);
  clock_.advance_to(clock_.elapsed_ms() + 45);
  device_.reset();
  EXPECT_EQ(device_.held_bytes(), 0u);
  EXPECT_THROW(device_.played(), std::logic_error);
  ASSERT_EQ(log.sizes.size(), 10000u);
  EXPECT_EQ(log.sizes.front(), 1000u);
  EXPECT_LT(log.sizes.back(), 1000u);
  EXPECT_GT(log.sizes.back(), 0u);
  EXPECT_EQ(log.bytes[999], 1);
  EXPECT_EQ(log.bytes[9999 * 1000], static_cast<uint8_t>(10000));
  EXPECT_TRUE(std::is_sorted(log.starts_us.begin(), log.starts_us.end()));
}

TEST_F(VirtualWaveOutTest, KeepsWhatItPlayedWhenToldAndTellsTheListenerToo) {
  HeardLog log;
  device_.set_listener(&log);
  ASSERT_EQ(device_.open(mono8_), result::kOk);
  for (uintptr_t tag = 1; tag <= 3; ++tag) device_.write(bytes_.data(), bytes_.size(), tag);
  returns_until_idle();
  EXPECT_EQ(device_.played().size(), 3u);
  EXPECT_EQ(device_.held_bytes(), 300u);
  EXPECT_EQ(log.sizes, (std::vector<size_t>{100, 100, 100}));
}

}  // namespace
}  // namespace zorave::platform
