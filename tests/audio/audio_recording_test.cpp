// SPDX-License-Identifier: GPL-3.0-or-later
// The mix of everything a virtual run made audible.
#include "platform/virtual/audio_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "riff/little_endian.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

HeardSound sound(const WaveFormat& format, uint64_t start_us, const std::vector<uint8_t>& bytes,
                 uint64_t stream_offset = 0) {
  return HeardSound{format, start_us, stream_offset, bytes.data(), bytes.size()};
}

TEST(AudioRecording, ResamplesToTheRecordingRateBetweenFrames) {
  // 8-bit mono at 11025: every other output sample is a frame, the ones
  // between lie half way; the last frame is held.
  const std::vector<uint8_t> bytes = {128, 192, 64, 255};
  std::vector<int16_t> out(10, 99);
  mix_sounds({sound({11025, 8, 1}, 0, bytes)}, 0, out.size(), out.data());
  EXPECT_EQ(out, (std::vector<int16_t>{0, 8192, 16384, 0, -16384, 8064, 32512, 32512, 0, 0}));
}

TEST(AudioRecording, AveragesChannelsAndPlacesSoundsInTime) {
  // 16-bit stereo at 22050 starting at 10 ms (output sample 220.5): the
  // first frame lands half way between samples 220 and 221.
  const std::vector<uint8_t> bytes = {0x00, 0x10, 0x00, 0x30, 0x00, 0x10, 0x00, 0x10};
  std::vector<int16_t> out(4);
  mix_sounds({sound({22050, 16, 2}, 10000, bytes)}, 219, out.size(), out.data());
  // Frames: 0x2000 then 0x1000; sample 221 is 0.5 frames in, 222 holds the last.
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0x1800, 0x1000}));
}

TEST(AudioRecording, FindsFramesOfABufferThatStartsInsideOne) {
  // A 16-bit mono buffer whose stream offset is odd starts with the second
  // byte of a frame: that byte is skipped, the frames after it are whole.
  const std::vector<uint8_t> bytes = {0x7F, 0x00, 0x20, 0x00, 0x20};
  std::vector<int16_t> out(3);
  // 22050 bytes after the start of the stream at 22050 * 2 bytes a second:
  // the buffer starts at 500 ms; its first whole frame at 500 ms + 1 byte.
  mix_sounds({sound({22050, 16, 1}, 500000 + 22, bytes, 22051)}, 11025, out.size(), out.data());
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0x2000);
  EXPECT_EQ(out[2], 0x2000);
}

TEST(AudioRecording, WritesTheWholeRunWithSilenceAndCutsAtTheEnd) {
  testing::TempDir dir;
  const std::vector<uint8_t> loud(22050, 255);  // one second at 22050, 8-bit
  const std::string path = dir / "run.wav";
  // The run lasts 1.5 s; the sound starts at 1 s and is cut at the end.
  ASSERT_TRUE(write_audio_recording(path, {sound({22050, 8, 1}, 1000000, loud)}, 1500));
  const std::string file = testing::read_file(path);
  ASSERT_EQ(file.size(), 44u + 2 * 33075);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(riff::read_u32(bytes + 4), 36u + 2 * 33075);
  EXPECT_EQ(riff::read_u32(bytes + 24), 22050u);
  EXPECT_EQ(riff::read_u16(bytes + 34), 16u);
  EXPECT_EQ(riff::read_u32(bytes + 40), 2u * 33075);
  const auto sample = [&](size_t k) {
    return static_cast<int16_t>(riff::read_u16(bytes + 44 + 2 * k));
  };
  EXPECT_EQ(sample(0), 0);
  EXPECT_EQ(sample(22049), 0);
  EXPECT_EQ(sample(22050), 32512);
  EXPECT_EQ(sample(33074), 32512);
  EXPECT_FALSE(write_audio_recording(dir / "missing/run.wav", {}, 10));
}

// A virtual run that records what it made heard into `path`.
VirtualOptions recorded_run(const std::string& path) {
  VirtualOptions options;
  options.audio_out = path;
  options.throw_at_end = true;
  options.start = DateTime{2023, 7, 1, 6, 12, 0, 0, 0};
  return options;
}

TEST(AudioRecording, AVirtualRunWritesWhatWasHeardAtItsEnd) {
  testing::TempDir dir;
  VirtualPlatform run(recorded_run(dir / "heard.wav"));
  // Half a second of sound from 250 ms on, cut by a reset at 500 ms; the
  // run ends at 2 s.
  ASSERT_EQ(run.wave_out().open({11025, 8, 1}), wave_result::kOk);
  const std::vector<uint8_t> loud(5512, 255);
  run.clock().advance_to(250);
  run.wave_out().write(loud.data(), loud.size(), 1);
  run.clock().advance_to(500);
  run.wave_out().reset();
  run.clock().advance_to(2000);
  EXPECT_THROW(run.process().end_program(0), ProgramEnded);
  const std::string file = testing::read_file(dir / "heard.wav");
  ASSERT_EQ(file.size(), 44u + 2 * 44100);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data()) + 44;
  const auto sample = [&](size_t k) { return static_cast<int16_t>(riff::read_u16(bytes + 2 * k)); };
  EXPECT_EQ(sample(5512), 0);
  EXPECT_EQ(sample(5513), 32512);
  EXPECT_EQ(sample(11024), 32512);
  EXPECT_EQ(sample(11026), 0);
}

// The 16-bit samples of a recording file whose header tells its length.
std::vector<int16_t> recorded_samples(const std::string& path) {
  const std::string file = testing::read_file(path);
  EXPECT_GE(file.size(), 44u);
  if (file.size() < 44) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(riff::read_u32(bytes + 4), file.size() - 8);
  EXPECT_EQ(riff::read_u32(bytes + 40), file.size() - 44);
  std::vector<int16_t> samples((file.size() - 44) / 2);
  for (size_t k = 0; k < samples.size(); ++k) {
    samples[k] = static_cast<int16_t>(riff::read_u16(bytes + 44 + 2 * k));
  }
  return samples;
}

// Bytes that change from one to the next, so that any misplaced one shows.
std::vector<uint8_t> ramp(size_t size, uint8_t first) {
  std::vector<uint8_t> bytes(size);
  for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(first + 7 * k);
  return bytes;
}

TEST(AudioRecording, ARunIsWrittenAsItGoesAndEndsAsTheMixOfAllItHeard) {
  testing::TempDir dir;
  VirtualPlatform run(recorded_run(dir / "heard.wav"));
  VirtualWaveOut& device = run.wave_out();
  device.keep_played = true;
  const auto play_out = [&](const WaveFormat& format, size_t buffers, size_t size) {
    ASSERT_EQ(device.open(format), wave_result::kOk);
    for (size_t k = 0; k < buffers; ++k) {
      const std::vector<uint8_t> bytes = ramp(size, static_cast<uint8_t>(k));
      device.write(bytes.data(), bytes.size(), k);
      if (device.queued() == 2) run.clock().run_next_event();
    }
  };
  // Many short buffers, then a pause, then stereo buffers of an odd length
  // (each after the first starts inside a frame), cut by a reset; after
  // another pause, one still playing when the run ends.
  play_out({11025, 8, 1}, 400, 333);
  while (run.clock().run_next_event()) {
  }
  device.close();
  run.clock().advance_to(run.clock().elapsed_ms() + 700);
  play_out({22050, 16, 2}, 300, 1001);
  run.clock().advance_to(run.clock().elapsed_ms() + 3);
  device.reset();
  device.close();
  // What was heard so far is in the file already.
  EXPECT_GT(std::filesystem::file_size(dir / "heard.wav"), 44u + 2 * kRecordingRate * 10);
  run.clock().advance_to(run.clock().elapsed_ms() + 1500);
  play_out({16000, 16, 1}, 1, 32000);
  run.clock().advance_to(run.clock().elapsed_ms() + 250);
  EXPECT_THROW(run.process().end_program(0), ProgramEnded);

  const std::vector<int16_t> recorded = recorded_samples(dir / "heard.wav");
  ASSERT_EQ(recorded.size(), run.clock().elapsed_ms() * kRecordingRate / 1000);
  std::vector<int16_t> mixed(recorded.size());
  mix_sounds(heard_sounds(device), 0, mixed.size(), mixed.data());
  EXPECT_EQ(recorded, mixed);
}

TEST(AudioRecording, TheRecorderHoldsOnlyTheSoundsItIsStillMixing) {
  testing::TempDir dir;
  AudioRecorder recorder(dir / "long.wav");
  // A thousand buffers of 1000 bytes back to back, as a device hands them.
  const WaveFormat format{11025, 8, 1};
  std::vector<std::vector<uint8_t>> all;
  std::vector<HeardSound> sounds;
  size_t most_held = 0;
  for (size_t k = 0; k < 1000; ++k) {
    all.push_back(ramp(1000, static_cast<uint8_t>(k)));
    const uint64_t offset = k * 1000;
    sounds.push_back(sound(format, offset * 1000000 / 11025, all.back(), offset));
    recorder.heard(sounds.back());
    most_held = std::max(most_held, recorder.held_bytes());
  }
  EXPECT_LE(most_held, 3000u);
  const uint64_t length_ms = 1000 * 1000 * 1000 / 11025 + 100;
  ASSERT_TRUE(recorder.finish({}, length_ms));
  EXPECT_EQ(recorder.held_bytes(), 0u);
  const std::vector<int16_t> recorded = recorded_samples(dir / "long.wav");
  ASSERT_EQ(recorded.size(), length_ms * kRecordingRate / 1000);
  std::vector<int16_t> mixed(recorded.size());
  mix_sounds(sounds, 0, mixed.size(), mixed.data());
  EXPECT_EQ(recorded, mixed);
}

TEST(AudioRecording, AFailedWriteIsToldAtTheEnd) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Every write to /dev/full fails as on a full disk.
  const std::vector<uint8_t> loud(22050, 255);
  AudioRecorder recorder("/dev/full");
  for (uint64_t second = 0; second < 10; ++second) {
    recorder.heard(sound({22050, 8, 1}, second * 1000000, loud));
  }
  EXPECT_FALSE(recorder.finish({}, 10000));
  VirtualPlatform run(recorded_run("/dev/full"));
  ASSERT_EQ(run.wave_out().open({22050, 8, 1}), wave_result::kOk);
  run.wave_out().write(loud.data(), loud.size(), 1);
  run.clock().advance_to(run.clock().elapsed_ms() + 2000);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(run.process().end_program(0), ProgramEnded);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "remalot: cannot write the sound to /dev/full\n");
}

}  // namespace
}  // namespace zorave::platform
