// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "audio/wave_player.h"
#include "console/console.h"
#include "platform/no_audio.h"
#include "platform/posix/posix_installation.h"
#include "platform/posix/posix_process.h"
#include "platform/virtual/virtual_braille.h"
#include "platform/virtual/virtual_events.h"
#include "platform/virtual/virtual_message_box.h"
#include "platform/virtual/virtual_registry.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

std::unique_ptr<BuiltPlatform> build(const std::vector<std::string>& words) {
  CommandLine line;
  std::string error;
  EXPECT_TRUE(parse_command_line(words, line, error)) << error;
  std::unique_ptr<BuiltPlatform> built = build_platform(line, error);
  EXPECT_NE(built, nullptr) << error;
  return built;
}

// Without sound, a recording still plays its whole course through the
// wave player: every buffer comes back, the result is that of a sound
// heard, and no time passes.
TEST(NoAudio, SoundsRunTheirCourseInNoTime) {
  testing::TempDir dir;
  std::string image(audio::kWaveHeaderSize + 30000, '\x50');
  audio::build_wave_header(reinterpret_cast<uint8_t*>(image.data()), 30000, 11025, 1, 8);
  dir.write("som.wav", image);

  auto built = build({"--window=virtual", "--audio=none"});
  platform::Platform& platform = built->platform();
  ASSERT_NE(dynamic_cast<platform::NoWaveOut*>(&platform.wave_out), nullptr);
  console::Console console(platform);
  audio::WavePlayer player(console, platform.wave_out, platform.files);
  const uint64_t before = platform.clock.elapsed_ms();
  EXPECT_EQ(player.play_wave_file(dir / "som.wav"), 0);
  EXPECT_FALSE(player.wave_playing());
  EXPECT_EQ(platform.clock.elapsed_ms(), before);
  EXPECT_EQ(player.play_wave_file(dir / "missing.wav"), -1);
}

TEST(NoAudio, TheDeviceAnswersAsADeviceDoes) {
  platform::VirtualClock clock{platform::DateTime{}};
  platform::VirtualEvents events{clock};
  platform::NoWaveOut device(events);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(device.write(bytes, 4, 1), platform::wave_result::kInvalidHandle);
  EXPECT_EQ(device.open({11025, 12, 1}), platform::wave_result::kBadFormat);
  EXPECT_EQ(device.open({11025, 8, 1}), platform::wave_result::kOk);
  EXPECT_EQ(device.open({11025, 8, 1}), platform::wave_result::kAlreadyInUse);
  EXPECT_EQ(device.write(bytes, 4, 7), platform::wave_result::kOk);
  platform::Message done;
  ASSERT_TRUE(events.peek(done));
  EXPECT_EQ(done.type, platform::MessageType::WaveDone);
  EXPECT_EQ(done.param1, 7u);
  device.close();
  EXPECT_EQ(device.open({22050, 16, 2}), platform::wave_result::kOk);
}

TEST(PlatformBuilder, TheVirtualWindowKeepsItsOwnAudioUnlessAnotherIsChosen) {
  auto built = build({"--headless"});
  EXPECT_EQ(dynamic_cast<platform::NoWaveOut*>(&built->platform().wave_out), nullptr);
}

// The virtual window comes with the table-driven registry and the recorded
// message box, so a test can answer for the machine and see what was shown.
TEST(PlatformBuilder, TheVirtualWindowBringsTheVirtualMachineServices) {
  auto built = build({"--window=virtual", "--audio=none"});
  platform::Platform& platform = built->platform();
  auto* registry = dynamic_cast<platform::VirtualRegistry*>(&platform.registry);
  ASSERT_NE(registry, nullptr);
  registry->set("SOFTWARE\\Exemplo", "", "valor");
  EXPECT_EQ(platform.registry.read_machine_string("software\\exemplo", ""), "valor");
  platform.message_box.show("T\xEDtulo", "Texto");
  auto* box = dynamic_cast<platform::VirtualMessageBox*>(&platform.message_box);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shown().size(), 1u);
  EXPECT_EQ(platform.libraries.load("libzorave-nenhuma.so"), nullptr);
}

// An installation's own libraries are in the family's library directory
// (lib/zorave, or lib/<multiarch>/zorave) beside its "bin", where the build
// put the synthesizer library.
TEST(PlatformBuilder, TheInstallationLibraryDirectoryIsBesideTheProgramDirectory) {
  const std::string program = platform::running_program_path();
  const std::string bin = program.substr(0, program.rfind('/'));
  const std::string library = platform::PosixInstallation().library_directory();
  EXPECT_EQ(
      library,
      (std::filesystem::path(bin) / ZORAVE_LIBRARY_FROM_PROGRAMS).lexically_normal().string());
  EXPECT_EQ(library.rfind(bin.substr(0, bin.rfind('/')) + "/lib/", 0), 0u) << library;
  EXPECT_TRUE(std::filesystem::exists(library + "/libmbrola.so")) << library;
}

// The engines synthesize on the program's own thread exactly where the
// window's time is virtual, as the builder says of what it built.
TEST(PlatformBuilder, EnginesSynthesizeInlineOnlyInVirtualTime) {
  using platform::speech::Synthesis;
  struct Case {
    std::vector<std::string> words;
    Synthesis synthesis;
  };
  const Case cases[] = {
      {{"--headless"}, Synthesis::kInline},
      {{"--window=virtual", "--audio=none"}, Synthesis::kInline},
      {{"--window=none", "--audio=none"}, Synthesis::kWorkerThread},
  };
  for (const Case& c : cases) {
    auto built = build(c.words);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->engine_synthesis(), c.synthesis) << ::testing::PrintToString(c.words);
  }
}

// A window and an audio driver of different times are refused by the
// builder too, not only by the command line.
TEST(PlatformBuilder, DriversOfDifferentTimesAreNotBuiltTogether) {
  CommandLine line;
  line.drivers = {{"window", "none"}, {"audio", "virtual"}};
  std::string error;
  EXPECT_EQ(build_platform(line, error), nullptr);
  EXPECT_EQ(error, "--audio=virtual works only with --window=virtual");
  line.drivers = {{"window", "bogus"}};
  EXPECT_EQ(build_platform(line, error), nullptr);
  EXPECT_EQ(error, "unknown driver --window=bogus");
}

// The settings file of the system directory, for one test.
class SystemSettings {
 public:
  explicit SystemSettings(const std::string& text) {
    dir_.write(config::kSettingsFileName, text);
    const char* was = std::getenv("ZORAVE_SYSDIR");
    if (was != nullptr) previous_ = was;
    setenv("ZORAVE_SYSDIR", dir_.path().c_str(), 1);
  }
  ~SystemSettings() {
    if (previous_) {
      setenv("ZORAVE_SYSDIR", previous_->c_str(), 1);
    } else {
      unsetenv("ZORAVE_SYSDIR");
    }
  }

 private:
  testing::TempDir dir_;
  std::optional<std::string> previous_;
};

// The braille display is the one named, else the one the settings name,
// else BRLTTY's only where time is real and a window shows the console.
TEST(PlatformBuilder, TheBrailleDisplayIsTheOneNamedOrTheSettingsOrNone) {
  const SystemSettings settings("[BRAILLE]\nDISPOSITIVO=virtual\nHOST=127.0.0.1:199\n");
  const auto is_virtual = [](BuiltPlatform& built) {
    return dynamic_cast<platform::VirtualBrailleDisplay*>(built.braille()) != nullptr;
  };
  EXPECT_TRUE(is_virtual(*build({"--headless"})));
  EXPECT_EQ(build({"--headless", "--braille=none"})->braille(), nullptr);
  // Named, BRLTTY's display is kept while its server does not answer: it
  // is tried again.
  auto named = build({"--window=none", "--audio=none", "--braille=brlapi"});
  ASSERT_NE(named->braille(), nullptr);
  EXPECT_FALSE(named->braille()->connected());

  CommandLine line;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--headless", "--braille=brlapi"}, line, error));
  EXPECT_EQ(build_platform(line, error), nullptr);
  EXPECT_EQ(error, "--braille=brlapi does not go with --window=virtual");
}

TEST(PlatformBuilder, WithoutSettingsOnlyARealWindowLooksForBrltty) {
  const SystemSettings settings("[BRAILLE]\nHOST=127.0.0.1:199\n");
  EXPECT_EQ(build({"--headless"})->braille(), nullptr);
  EXPECT_EQ(build({"--window=none", "--audio=none"})->braille(), nullptr);
  // An unknown name in the settings is said on standard error and gives
  // way to the default.
  const SystemSettings bad("[BRAILLE]\nDISPOSITIVO=usb\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(build({"--headless"})->braille(), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("DISPOSITIVO=usb"), std::string::npos);
}

TEST(PlatformBuilder, ABadKeyScriptIsReportedWithItsPlace) {
  testing::TempDir dir;
  dir.write("keys.txt", "ab\n{Bogus}");
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--headless", "--keys", dir / "keys.txt"}, line, error));
  EXPECT_EQ(build_platform(line, error), nullptr);
  EXPECT_EQ(error.rfind(dir / "keys.txt:2:", 0), 0u) << error;
}

}  // namespace
}  // namespace zorave::app
