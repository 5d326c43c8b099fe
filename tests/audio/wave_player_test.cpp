// SPDX-License-Identifier: GPL-3.0-or-later
// The wave player on the virtual platform: streaming through four buffers,
// a key stopping the sound, quick playback, period cutting, a sound's own
// switches, the device's format and errors, and files that cannot be played.
#include "audio/wave_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "audio/period_cutting.h"
#include "console/console.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/audio/wav_builder.h"
#include "tests/support/temp_dir.h"

namespace zorave::audio {
namespace {

using platform::WaveFormat;
using testing::block;
using testing::bytes_of;
using testing::le32;
using testing::pattern;
using testing::wav_file;
namespace result = platform::wave_result;

// The order here is rate, bits, channels. wav_file(), build_wave_header() and play_samples() take
// rate, channels, bits, so the last two are easily swapped.
const WaveFormat kMono8{11025, 8, 1};

// Each test drives a real player and console on a virtual platform, where time is the virtual
// clock's and the device records what it was given. The members are declared so that the player is
// destroyed first, then the console, the platform and the directory.
class WavePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  // Builds everything afresh, so a test can call it again for a clock at 0, an empty record,
  // zeroed counters and default switches. The player is made from the console and the console from
  // the platform, hence they are released in the opposite order. Files already written stay in
  // dir_.
  void start(const std::string& script = "") {
    player_.reset();
    console_.reset();
    platform::VirtualOptions options;
    platform::KeyScriptError error;
    ASSERT_TRUE(platform::parse_key_script(script, options.keys, error)) << error.text;
    options.throw_at_end = true;
    options.start = platform::DateTime{2022, 5, 6, 5, 10, 0, 0, 0};
    platform_ = std::make_unique<platform::VirtualPlatform>(std::move(options));
    // Without this the device does not keep its buffers, and played() throws.
    platform_->wave_out().keep_played = true;
    console_ = std::make_unique<console::Console>(platform_->platform());
    player_ = std::make_unique<WavePlayer>(*console_, platform_->wave_out(), platform_->files());
  }
  platform::VirtualWaveOut& device() { return platform_->wave_out(); }
  // Belongs to the current device, so a reference taken from it must not be used after start(). A
  // buffer is listed as soon as it is written, before it has been heard.
  const std::vector<platform::PlayedBuffer>& played() { return device().played(); }
  uint64_t now() { return platform_->clock().elapsed_ms(); }
  // The running number gives each call a file of its own, so several cases can be prepared before
  // the first is played.
  std::string file(const std::string& bytes) {
    return dir_.write("sound" + std::to_string(++files_) + ".wav", bytes);
  }
  // Puts the key in the event queue at the present moment, without a script; a key given to
  // start() can come at a later virtual time.
  void type_now(char c) {
    platform::Message message;
    message.type = platform::MessageType::Char;
    message.code = static_cast<uint8_t>(c);
    platform_->events().post(message);
  }
  // Lengths as the device received them, after any padding or cutting.
  std::vector<size_t> written_lengths() {
    std::vector<size_t> lengths;
    for (const auto& buffer : played()) lengths.push_back(buffer.bytes.size());
    return lengths;
  }
  // The delay moves the virtual clock and lets buffers come back; wave_playing() then closes the
  // device once the sound is over. With stop_on_key set, a waiting key would end the sound here
  // too.
  void wait_until_quiet() {
    while (player_->wave_playing()) console_->pumped_delay(1);
  }

  testing::TempDir dir_;
  int files_ = 0;
  std::unique_ptr<platform::VirtualPlatform> platform_;
  std::unique_ptr<console::Console> console_;
  std::unique_ptr<WavePlayer> player_;
};

TEST_F(WavePlayerTest, PlaysAFileToItsEndAndClosesTheDevice) {
  const std::string samples = pattern(22050);  // two seconds
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, samples))), 0);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].format, kMono8);
  std::string expected = samples;
  // pattern() never yields 128, so this byte really does differ from the one in the file.
  expected.back() = static_cast<char>(128);  // each piece ends on the midpoint
  EXPECT_EQ(std::string(played()[0].bytes.begin(), played()[0].bytes.end()), expected);
  EXPECT_EQ(now(), 2000u);  // it returns when the sound has ended
  EXPECT_FALSE(device().is_open());
  EXPECT_EQ(device().closes_while_playing(), 0);
  EXPECT_FALSE(player_->wave_playing());
}

TEST_F(WavePlayerTest, AKeyWaitingAtTheCallPlaysNothing) {
  type_now('x');
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, pattern(1000)))), 0);
  // The key is looked for before the device is opened, and finding one counts as success, not as
  // an error.
  EXPECT_EQ(device().open_attempts(), 0);
  EXPECT_EQ(now(), 0u);
  EXPECT_EQ(console_->read_key(), 'x');  // the key stays for its reader
}

TEST_F(WavePlayerTest, AKeyDuringPlaybackStopsItAndTheRestIsNotRead) {
  // Ten pieces of 5.94 s each; the key comes at 7 s, while piece 2 plays
  // and pieces 3 to 5 wait on the device.
  start("{+7000}x");
  const std::string samples = pattern(10 * kSoundBufferSize);
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, samples))), 0);
  EXPECT_EQ(now(), 7000u);
  // Four pieces fill the buffers at the start, and the first one to come back, at 5944 ms, is
  // refilled with piece 5. Pieces 6 to 10 are never written.
  ASSERT_EQ(played().size(), 5u);
  EXPECT_EQ(played()[0].heard, kSoundBufferSize);
  // Piece 2 started at 65534 / 11025 s = 5944.04 ms and was heard to 7000.
  EXPECT_EQ(played()[1].heard, 11641u);
  EXPECT_EQ(played()[2].heard, 0u);
  EXPECT_EQ(device().resets(), 1);
  EXPECT_FALSE(device().is_open());
  EXPECT_EQ(console_->read_key(), 'x');
}

TEST_F(WavePlayerTest, StreamsDataInPiecesOfTheBufferSize) {
  struct Case {
    size_t data;
    std::vector<size_t> pieces;
  };
  // 65600 would leave 66 bytes after a full piece, so the first is cut to 65278 and 322 follow.
  // The last case has six pieces, more than the four buffers, so it also checks that returned
  // buffers are used again.
  const std::vector<Case> cases = {
      {65600, {65278, 322}},
      {131068, {65534, 65534}},
      {65535, {65278, 257}},
      // After four pieces 65544 bytes are left: not a piece and 10 bytes.
      {5 * kSoundBufferSize + 10, {65534, 65534, 65534, 65534, 65278, 266}},
  };
  for (const Case& c : cases) {
    start();
    EXPECT_EQ(player_->play_wave_file(file(wav_file(16000, 1, 16, pattern(c.data)))), 0);
    std::vector<size_t> expected = c.pieces;
    for (size_t& length : expected) length = std::max<size_t>(length, 256);
    EXPECT_EQ(written_lengths(), expected) << c.data;
    // The device stays open from piece to piece; reopening it would break the sound.
    EXPECT_EQ(device().opens(), 1) << c.data;
  }
}

TEST_F(WavePlayerTest, AShortMonoEightBitPieceIsPaddedWithTheMidpoint) {
  std::string samples = pattern(100);
  player_->play_samples(reinterpret_cast<uint8_t*>(samples.data()), 100, 11025, 1, 8);
  ASSERT_EQ(played().size(), 1u);
  const std::vector<uint8_t>& bytes = played()[0].bytes;
  ASSERT_EQ(bytes.size(), 256u);
  // Byte 99 is the last of the piece itself and goes to the midpoint as well, so only 99 of the
  // 100 samples survive.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 99), samples.substr(0, 99));
  for (size_t k = 99; k < 256; ++k) EXPECT_EQ(bytes[k], 128) << k;

  // Short pieces of other formats are filled with their own silence, and
  // their last byte is left alone.
  start();
  std::string wide = pattern(100, 3);
  player_->play_samples(reinterpret_cast<uint8_t*>(wide.data()), 100, 11025, 1, 16);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(std::string(played()[0].bytes.begin(), played()[0].bytes.begin() + 100), wide);
  // Silence in 16-bit sound is 0, so 156 zero bytes make up the 256; the midpoint 128 would be
  // heard as noise.
  EXPECT_EQ(played()[0].bytes, bytes_of(wide + std::string(156, '\0')));
}

TEST_F(WavePlayerTest, QuickPlaybackPlaysAtOneAndAHalfTimesTheRate) {
  player_->quick_playback = true;
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, pattern(16537)))), 0);
  ASSERT_EQ(played().size(), 1u);
  // 11025 x 3 / 2 is 16537.5, rounded down. The samples are untouched: 16537 bytes at the new rate
  // last one second instead of one and a half.
  EXPECT_EQ(played()[0].format, (WaveFormat{16537, 8, 1}));
  EXPECT_EQ(now(), 1000u);
}

TEST_F(WavePlayerTest, PeriodCuttingNarrowsAndCutsMonoOnly) {
  player_->period_cutting = true;
  // 16-bit mono of 1800 bytes: 900 bytes of 8-bit sound, too short to cut.
  std::string wide = pattern(1800);
  EXPECT_EQ(player_->play_wave_file(file(wav_file(22050, 1, 16, wide))), 0);
  ASSERT_EQ(played().size(), 1u);
  // The rate stays at 22050: narrowing changes the sample size only, and the device has to be
  // opened with 8 bits to match.
  EXPECT_EQ(played()[0].format, (WaveFormat{22050, 8, 1}));
  std::vector<uint8_t> narrowed = bytes_of(wide);
  narrowed.resize(narrow_to_8_bit(narrowed.data(), narrowed.size()));
  // Once narrowed, the piece is 8-bit mono, so the rule for its last byte applies although the
  // file was 16-bit.
  narrowed.back() = 128;
  EXPECT_EQ(played()[0].bytes, narrowed);

  // A long mono piece is cut as period cutting cuts it; the caller's
  // samples are left as they were.
  start();
  player_->period_cutting = true;
  std::string speech = pattern(30000);
  const std::string given = speech;
  player_->play_samples(reinterpret_cast<uint8_t*>(speech.data()), speech.size(), 11025, 1, 8);
  std::vector<uint8_t> cut = bytes_of(given);
  // 30000 bytes fit one piece, so a single call gives what the player should produce. Longer sound
  // would have to be cut piece by piece to compare equal.
  cut.resize(cut_periods(cut.data(), cut.size(), 8, 11025));
  cut.back() = 128;
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].bytes, cut);
  EXPECT_LT(cut.size(), given.size() * 2 / 3);
  // Neither the cut nor the midpoint at the end may reach the caller's memory, so a caller can
  // play the same samples again.
  EXPECT_EQ(speech, given);

  // Stereo is never cut nor narrowed.
  start();
  player_->period_cutting = true;
  // 4000 bytes are well over the 1000 that cutting needs, so it is the two channels that keep this
  // sound whole, not its length.
  const std::string stereo = pattern(4000);
  EXPECT_EQ(player_->play_wave_file(file(wav_file(22050, 2, 16, stereo))), 0);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].format, (WaveFormat{22050, 16, 2}));
  EXPECT_EQ(played()[0].bytes, bytes_of(stereo));
}

TEST_F(WavePlayerTest, SoundsOfOneFormatFollowEachOtherOnTheOpenDevice) {
  std::vector<uint8_t> image(kWaveHeaderSize + 11025);
  build_wave_header(image.data(), 11025, 11025, 1, 8);
  player_->play_wave_image(image);
  player_->play_wave_image(image);
  EXPECT_EQ(now(), 0u);  // each returns once queued
  wait_until_quiet();
  ASSERT_EQ(played().size(), 2u);
  // The second sound joins the queue while the first is still playing, which is possible only
  // because the format is the same.
  EXPECT_EQ(device().opens(), 1);
  EXPECT_EQ(played()[1].start_us, 1000000u);  // no gap
  EXPECT_EQ(now(), 2000u);
  EXPECT_FALSE(device().is_open());
}

TEST_F(WavePlayerTest, AnotherFormatWaitsForTheSoundBeforeIt) {
  std::vector<uint8_t> first(kWaveHeaderSize + 11025);
  build_wave_header(first.data(), 11025, 11025, 1, 8);
  // 32000 bytes at 16000 samples of 2 bytes are one second, like the first sound.
  std::vector<uint8_t> second(kWaveHeaderSize + 32000);
  build_wave_header(second.data(), 32000, 16000, 1, 16);
  player_->play_wave_image(first);
  player_->play_wave_image(second);
  EXPECT_EQ(now(), 1000u);  // the second call waited for the first sound
  wait_until_quiet();
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[1].format, (WaveFormat{16000, 16, 1}));
  EXPECT_EQ(played()[1].start_us, 1000000u);
  // A new format needs the device closed and opened again, and closing it early would cut the
  // first sound short; hence the wait, and no close while playing.
  EXPECT_EQ(device().opens(), 2);
  EXPECT_EQ(device().closes_while_playing(), 0);
}

TEST_F(WavePlayerTest, AnImageIsNeverReadPastItsSpanWhateverItsHeaderStates) {
  // A 16 kHz 16-bit image whose header claims a second of sound, in a
  // buffer that holds only 1000 sample bytes: only those are played.
  const std::string samples = pattern(1000);
  std::vector<uint8_t> image(kWaveHeaderSize);
  build_wave_header(image.data(), 32000, 16000, 1, 16);
  image.insert(image.end(), samples.begin(), samples.end());
  player_->play_wave_image(image);
  wait_until_quiet();
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].format, (WaveFormat{16000, 16, 1}));
  EXPECT_EQ(played()[0].bytes, bytes_of(samples));

  // Cut inside the data block's header, it plays nothing.
  player_->play_wave_image(std::span(image).first(kWaveHeaderSize - 2));
  wait_until_quiet();
  EXPECT_EQ(played().size(), 1u);
}

TEST_F(WavePlayerTest, ABusyDeviceIsTriedAgainEvery100MsUpTo100Times) {
  device().busy_opens = 3;
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, pattern(1103)))), 0);
  EXPECT_EQ(device().open_attempts(), 4);
  ASSERT_EQ(played().size(), 1u);
  // The tries come at 0, 100, 200 and 300 ms, and the fourth succeeds.
  EXPECT_EQ(played()[0].start_us, 300000u);

  start();
  device().busy_opens = 1000;
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, pattern(1103)))),
            result::kAlreadyInUse);
  EXPECT_EQ(device().open_attempts(), 100);
  // 100 tries have 99 waits between them: after the last failure the error is returned at once.
  EXPECT_EQ(now(), 9900u);
  EXPECT_TRUE(played().empty());
}

TEST_F(WavePlayerTest, OtherDeviceErrorsAreReturnedAndNothingPlays) {
  // 24-bit sound is not a format the device plays.
  EXPECT_EQ(player_->play_wave_file(file(wav_file(44100, 1, 24, pattern(300)))),
            result::kBadFormat);
  std::string samples = pattern(300);
  device().open_failure = result::kNoDriver;
  EXPECT_EQ(player_->play_samples(reinterpret_cast<uint8_t*>(samples.data()), 300, 11025, 1, 8),
            result::kNoDriver);
  EXPECT_TRUE(played().empty());
  // One try for each call: only a device in use is worth waiting for.
  EXPECT_EQ(device().open_attempts(), 2);
}

TEST_F(WavePlayerTest, APieceTheDeviceRefusesIsDroppedAndItsBufferFreed) {
  device().write_failure = result::kNoMemory;
  std::string samples = pattern(300);
  // The call still reports 0, since a refused write is not passed on to the caller. Were the
  // buffer left marked as queued, no return would ever free it and wave_playing() would stay true.
  EXPECT_EQ(player_->play_samples(reinterpret_cast<uint8_t*>(samples.data()), 300, 11025, 1, 8), 0);
  EXPECT_FALSE(player_->wave_playing());
  // The next pieces take the buffers in turn from the first again.
  device().write_failure = result::kOk;
  player_->play_samples(reinterpret_cast<uint8_t*>(samples.data()), 300, 11025, 1, 8);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].tag, 1u);
}

TEST_F(WavePlayerTest, BufferReturnErrorsAreShownThenALineIsAwaited) {
  struct Case {
    uintptr_t code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {5, "Specified device handle is invalid."},
      {6, "No device driver is present."},
      {7, "Unable to allocate or lock memory."},
      {33, "The data block pointed to by the pwh parameter is still in queue"},
      {1, ""},
  };
  for (const Case& c : cases) {
    // The script supplies the line that the player waits for after showing the message.
    start("ok{Enter}");
    device().return_error = c.code;
    EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, pattern(500)))), 0);
    std::string row;
    // Rows and columns count from 1. The typed "ok" is echoed right behind the message, so the
    // first row holds both.
    for (int column = 1; column <= 80; ++column)
      row += static_cast<char>(console_->character_at(1, column));
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.text + "ok") << c.code;
    // The cursor has moved down, so Enter was taken as the end of the line. A code without a text,
    // such as 1, waits for a line all the same.
    EXPECT_EQ(console_->current_row(), 2) << c.code;
    EXPECT_FALSE(player_->wave_playing()) << c.code;
  }
}

TEST_F(WavePlayerTest, StopWaveCutsTheSoundAndWavePlayingStopsOnAKey) {
  std::vector<uint8_t> image(kWaveHeaderSize + 3 * 11025);
  build_wave_header(image.data(), 3 * 11025, 11025, 1, 8);
  player_->play_wave_image(image);
  console_->pumped_delay(500);
  EXPECT_TRUE(player_->wave_playing());
  player_->stop_wave();
  EXPECT_FALSE(device().is_open());
  EXPECT_FALSE(player_->wave_playing());
  ASSERT_EQ(played().size(), 1u);
  // 500 ms at 11025 bytes a second are 5512.5 bytes, rounded down.
  EXPECT_EQ(played()[0].heard, 5512u);

  player_->play_wave_image(image);
  type_now('k');
  // The question has an effect of its own: finding the waiting key, it resets and closes the
  // device before it answers. No time has passed, so nothing of this sound was heard.
  EXPECT_FALSE(player_->wave_playing());
  EXPECT_FALSE(device().is_open());
  EXPECT_EQ(played()[1].heard, 0u);
  // With stop on key off, the key does not stop it.
  player_->stop_on_key = false;
  player_->play_wave_image(image);
  EXPECT_TRUE(player_->wave_playing());
}

TEST_F(WavePlayerTest, ASoundsOwnSwitchesLeaveTheSettingsAsTheyWere) {
  // The two sets differ in quick playback and period cutting, so either one leaking from the
  // settings into the sound would change its format, its length or its end time.
  const Playback settings{.stop_on_key = true, .quick_playback = true, .period_cutting = true};
  const Playback own_rate{.stop_on_key = true, .quick_playback = false, .period_cutting = false};
  struct Case {
    const char* name;
    std::string keys;
    bool key_first;
    bool missing;
    int outcome;
    uint64_t ends_at;
    size_t heard;
  };
  // Two seconds of 8-bit mono, played whole, cut by a key, not played for
  // a key already waiting, or missing.
  const std::vector<Case> cases = {
      {"played to its end", "", false, false, 0, 2000, 22050},
      {"cut by a key", "{+500}x", false, false, 0, 500, 5512},
      {"a key waiting", "", true, false, 0, 0, 0},
      {"missing", "", false, true, -1, 0, 0},
  };
  for (const Case& c : cases) {
    start(c.keys);
    player_->stop_on_key = settings.stop_on_key;
    player_->quick_playback = settings.quick_playback;
    player_->period_cutting = settings.period_cutting;
    const std::string path =
        c.missing ? dir_ / "missing.wav" : file(wav_file(11025, 1, 8, pattern(22050)));
    if (c.key_first) type_now('x');
    EXPECT_EQ(player_->play_wave_file(path, own_rate), c.outcome) << c.name;
    EXPECT_EQ(now(), c.ends_at) << c.name;
    size_t heard = 0;
    for (const auto& buffer : played()) {
      EXPECT_EQ(buffer.format, kMono8) << c.name;  // neither quickened nor cut
      heard += buffer.heard;
    }
    // The full 22050 bytes also show that no periods were cut, which the format alone would not
    // tell.
    EXPECT_EQ(heard, c.heard) << c.name;
    EXPECT_EQ(player_->settings(), settings) << c.name;
  }

  // The next sound without switches of its own is played with the settings.
  start();
  player_->quick_playback = true;
  std::string samples = pattern(300);
  // Switches not named take their defaults, so this sound is not quickened although the player is
  // set to quick playback. The call after it gives no switches and gets 16537.
  EXPECT_EQ(player_->play_samples(reinterpret_cast<uint8_t*>(samples.data()), 300, 11025, 1, 8,
                                  {.stop_on_key = true}),
            0);
  EXPECT_EQ(player_->play_samples(reinterpret_cast<uint8_t*>(samples.data()), 300, 11025, 1, 8), 0);
  wait_until_quiet();
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[0].format, kMono8);
  EXPECT_EQ(played()[1].format, (WaveFormat{16537, 8, 1}));
}

TEST_F(WavePlayerTest, ASoundThatDoesNotStopOnAKeyPlaysThroughIt) {
  start("{+500}x");
  Playback through = player_->settings();
  // Only this copy is changed; the player's own switch stays on, as checked after the sound.
  through.stop_on_key = false;
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, pattern(22050))), through), 0);
  EXPECT_EQ(now(), 2000u);  // heard to its end, past the key at 500 ms
  EXPECT_TRUE(player_->stop_on_key);
  // A sound played with the settings again stops for the key still waiting.
  std::vector<uint8_t> image(kWaveHeaderSize + 11025);
  build_wave_header(image.data(), 11025, 11025, 1, 8);
  player_->play_wave_image(image);
  EXPECT_FALSE(player_->wave_playing());
  // Still just the file's sound: the waiting key kept the image from being written to the device
  // at all.
  EXPECT_EQ(played().size(), 1u);
  EXPECT_EQ(console_->read_key(), 'x');
}

TEST_F(WavePlayerTest, FilesThatCannotBePlayedGiveMinusOne) {
  const std::string good = wav_file(11025, 1, 8, pattern(2000));
  struct Case {
    const char* name;
    std::string path;
    int outcome;
    size_t heard;
  };
  // Two short files differ in outcome. One states 2000 bytes and holds 1500: its only piece comes
  // up short, is played and gives 0. The one stating 4 GB plays its 2000 bytes as a short first
  // piece, then finds nothing for the next and gives -1.
  const std::vector<Case> cases = {
      {"missing", dir_ / "missing.wav", -1, 0},
      {"a directory", dir_.make_directory("folder.wav"), -1, 0},
      {"not RIFF", file("RIFX" + good.substr(4)), -1, 0},
      {"list block first", file(std::string(good).insert(12, block("LIST", "abcd"))), -1, 0},
      {"truncated header", file(good.substr(0, 30)), -1, 0},
      {"format block of size 0", file(std::string(good).replace(16, 4, le32(0))), -1, 0},
      {"block size past the end",
       file(wav_file(11025, 1, 8, "", "LIST" + le32(0xFFFFFFF0)) + "data"), -1, 0},
      // Data that stops early plays what is there; when a whole piece is
      // missing, the result says so.
      {"data size of 4 GB", file(std::string(good).replace(40, 4, le32(0xFFFFFFFF))), -1, 2000},
      {"last piece short", file(good.substr(0, 44 + 1500)), 0, 1500},
      {"empty data", file(wav_file(11025, 1, 8, "")), 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh device for each row; the paths made above stay valid, because the directory is not
    // renewed.
    start();
    EXPECT_EQ(player_->play_wave_file(c.path), c.outcome) << c.name;
    size_t heard = 0;
    for (const auto& buffer : played()) heard += buffer.heard;
    EXPECT_EQ(heard, c.heard) << c.name;
    // Whatever the outcome, the device must be closed again, or the next sound would find it in
    // use.
    EXPECT_FALSE(device().is_open()) << c.name;
  }
}

TEST_F(WavePlayerTest, ANonAsciiNameIsFoundInTheSystemText) {
  const std::string samples = pattern(1000);
  dir_.write("can\xC3\xA7\xC3\xA3o.wav", wav_file(11025, 1, 8, samples));
  // On disk the two accented letters take two bytes each, in UTF-8. The caller gives them as
  // single bytes, E7 and E3, so the name has to be converted before the file can be found.
  EXPECT_EQ(player_->play_wave_file(dir_.path() + "/can\xE7\xE3o.wav"), 0);
  EXPECT_EQ(played().size(), 1u);
}

}  // namespace
}  // namespace zorave::audio
