// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/speech_control.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "audio/wave_player.h"
#include "platform/host.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/family_fixture.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

struct OpenedEngine : SpeechEngine {
  bool open(int v, int s, int p, const std::string&) override {
    voice = v, speed = s, pitch = p, opened = refusal.empty();
    return opened;
  }
  std::string open_failure() override { return refusal; }
  void close() override { opened = false; }
  void speak(const std::string&) override {}
  bool busy(bool) override { return false; }
  void silence() override {}
  std::vector<std::string> voices() override { return {}; }
  bool opened = false;
  int voice = -1, speed = -1, pitch = -1;
  std::string refusal;  // when set, why every open fails
};

// Speech start-up on the virtual platform over the smallest installation,
// with `settings` added to its settings file.
class SpeechControlTest : public ::testing::Test {
 protected:
  void start(const std::string& translator_keys, const std::string& settings = "",
             const std::string& script = "") {
    family_.reset();
    testing::write_installation(dir_, settings, translator_keys);
    testing::FamilySetup setup;
    setup.script = script;
    setup.system_directory = dir_ / "sys";
    setup.sound_log = dir_ / "sound.log";
    for (auto kind : {EngineKind::kSapi4, EngineKind::kSapi5})
      setup.engine_backends.push_back(testing::borrowed_backend(kind, engine_));
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    virtual_ = &family_->simulation();
    talk_ = &family_->family().talk();
    control_ = &family_->family().speech();
  }
  std::string screen() { return virtual_->window().dump_text(); }

  testing::TempDir dir_;
  OpenedEngine engine_;
  std::unique_ptr<testing::VirtualFamily> family_;
  platform::VirtualPlatform* virtual_ = nullptr;
  TalkingServices* talk_ = nullptr;
  SpeechControl* control_ = nullptr;
};

TEST_F(SpeechControlTest, SpeedComesFromTheCallOrTheSettings) {
  struct Case {
    const char* setting;
    int asked;
    int speed;
  };
  const Case cases[] = {{"7", 0, 3}, {"0", 0, 3}, {"rapido", 0, 3}, {nullptr, 0, 3},
                        {"2", 0, 2}, {"2", 4, 4}, {"2", 6, 3},      {"2", -1, 2}};
  for (const Case& c : cases) {
    start(c.setting == nullptr ? "" : std::string("VELOCIDADE=") + c.setting + "\n");
    control_->speech_start_up(c.asked, "");
    EXPECT_EQ(control_->speed(), c.speed) << (c.setting ? c.setting : "missing") << " " << c.asked;
  }
}

TEST_F(SpeechControlTest, DirectoriesGetTheirSeparator) {
  start("");
  control_->speech_start_up(0, dir_ / "prompts");
  EXPECT_EQ(talk_->prompt_directory, dir_ / "prompts/");
  EXPECT_EQ(talk_->letters_directory, dir_ / "letras/");
  control_->change_speed(2);
  EXPECT_EQ(talk_->prompt_directory, dir_ / "prompts/");
  control_->speech_shutdown();
  control_->speech_start_up(0, "");
  EXPECT_EQ(talk_->prompt_directory, "");
}

// Settings that name no directories leave the recordings and the diphone
// database to the installation the program belongs to, wherever it is.
TEST_F(SpeechControlTest, WithoutDirectoriesInTheSettingsTheInstallationsOwnAreUsed) {
  const std::string family = dir_ / "opt/zorave/share/zorave";
  for (const char* file : {"regras.rgr", "portug.exc", "TESTE.IND", "TESTE.DIF"}) {
    dir_.write("opt/zorave/share/zorave/som/difones/" + std::string(file), "");
  }
  dir_.make_directory("opt/zorave/share/zorave/som/letras");
  dir_.write("sys/" + config::kSettingsFileName, "[SINTETIZADOR]\nDIFONES3=TESTE\n");
  testing::FamilySetup setup;
  setup.system_directory = dir_ / "sys";
  setup.family_directory = family;
  testing::VirtualFamily installed(std::move(setup));
  const int code = installed.end_code([&] { installed->speech().speech_start_up(3, ""); });
  EXPECT_EQ(code, -1) << "the synthesizer did not start";
  EXPECT_EQ(installed->talk().letters_directory, family + "/som/letras/");
  EXPECT_EQ(installed->talk().character_directory, family + "/som/letras/");
  installed->speech().speech_shutdown();
}

TEST_F(SpeechControlTest, EngineIsOpenedWhenTheSettingsAskForOne) {
  struct Case {
    const char* translator_keys;
    const char* settings;
    bool opened;
    int speed;
  };
  const Case cases[] = {
      {"SAPI=Nao\n", "", false, -1},
      {"SAPI=\n", "", false, -1},
      {"SAPI=sim\n", "[SERVFALA]\nTIPOSAPI=5\nVELOCIDADE=15\n", true, 0},
      {"SAPI=sim\n", "[SERVFALA]\nTIPOSAPI=4\nVELOCIDADE=15\n", true, 15},
      {"SAPI=sim\n", "[SERVFALA]\nTIPOSAPI=7\nVELOCIDADE=9\nVOZ=2\n", true, 9},
  };
  for (const Case& c : cases) {
    engine_ = OpenedEngine{};
    start(c.translator_keys, c.settings);
    control_->speech_start_up(0, "");
    EXPECT_EQ(engine_.opened, c.opened) << c.settings;
    EXPECT_EQ(talk_->engine_active(), c.opened) << c.settings;
    EXPECT_EQ(engine_.speed, c.speed) << c.settings;
  }
  EXPECT_EQ(engine_.voice, 2);
  control_->speech_shutdown();
  EXPECT_FALSE(engine_.opened);
  EXPECT_FALSE(talk_->engine_active());
}

// An engine that cannot be opened leaves the speaking to the built-in
// synthesizer, which nobody hears as a fault: why is said on standard error
// and in the sound log, once, however often a speed change opens it again.
TEST_F(SpeechControlTest, AnEngineThatCannotBeOpenedSaysWhyOnce) {
  const std::string program = platform::host_program_name();
  struct Case {
    int type;
    std::string told;    // on standard error, in UTF-8
    std::string logged;  // the sound log's line
  };
  const Case cases[] = {
      {5, "the speech engine of type 5 cannot be opened: biblioteca n\u00e3o achada\n",
       " engine none type 5: biblioteca n\u00e3o achada\n"},
      // No back-end of the second voice in this family.
      {3, "the speech engine of type 3 cannot be opened: no engine of this type is installed\n",
       " engine none type 3: no engine of this type is installed\n"},
  };
  for (const Case& c : cases) {
    engine_ = OpenedEngine{};
    engine_.refusal = "biblioteca n\xE3o achada";
    start("SAPI=S\n", "[SERVFALA]\nTIPOSAPI=" + std::to_string(c.type) + "\n");
    ::testing::internal::CaptureStderr();
    control_->speech_start_up(0, "");
    control_->change_speed(2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), program + ": " + c.told);
    EXPECT_FALSE(talk_->engine_active());
    const std::string log = testing::read_file(dir_ / "sound.log");
    ASSERT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find(c.logged, log.find(c.logged) + 1), std::string::npos) << log;
    // What is spoken is the built-in synthesizer's, as before.
    talk_->speak_text("casa");
    EXPECT_NE(testing::read_file(dir_ / "sound.log").find(" synth "), std::string::npos);
    control_->speech_shutdown();
  }
}

// Besides the two lines on the console, standard error says what was
// missing and where the settings came from, the error beep is heard (the
// synthesizer cannot speak), and the program ends with its own code once
// Enter is pressed.
TEST_F(SpeechControlTest, ASynthesizerThatCannotStartIsReportedAndEndsTheProgram) {
  const std::string program = platform::host_program_name();
  const std::string settings = dir_ / ("sys/" + config::kSettingsFileName);
  struct Case {
    const char* name;
    std::string missing;  // removed after the installation is written
    std::string told;     // what standard error must hold
    bool directory_in_its_place = false;
  };
  const Case cases[] = {
      {"rules", dir_ / "difones/regras.rgr",
       program + ": the built-in synthesizer cannot start (2): the rules file " +
           dir_ / "difones/regras.rgr is missing\n" + program + ": settings read from " + settings +
           "\n"},
      {"diphone directory", dir_ / "difones",
       program + ": the built-in synthesizer cannot start (1): the diphone directory " +
           dir_ / "difones/ cannot be used: No such file or directory\n"},
      {"settings", settings, program + ": no settings file: neither " + settings + " nor "},
      // A directory of that name is what is wrong, not a missing file.
      {"settings directory", settings,
       program + ": the settings file " + settings + " is not a regular file\n", true},
  };
  for (const Case& c : cases) {
    family_.reset();
    testing::write_installation(dir_);
    std::filesystem::remove_all(c.missing);
    if (c.directory_in_its_place) std::filesystem::create_directory(c.missing);
    testing::FamilySetup setup;
    setup.script = "{Enter}";
    setup.system_directory = dir_ / "sys";
    setup.sound_log = dir_ / "sound.log";
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    ::testing::internal::CaptureStderr();
    const int code = family_->end_code([&] { family_->family().speech().speech_start_up(3, ""); });
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, SpeechControl::kStartFailureExitCode) << c.name;
    EXPECT_NE(told.find(c.told), std::string::npos) << c.name << "\n" << told;
    if (c.directory_in_its_place) {
      EXPECT_EQ(told.find("no settings file"), std::string::npos) << told;
      EXPECT_EQ(told.find("settings read from"), std::string::npos) << told;
    }
    const std::string heard = testing::read_file(dir_ / "sound.log");
    EXPECT_NE(heard.find(" beep\n"), std::string::npos) << c.name << "\n" << heard;
    // The beep comes before the Enter that ends the wait.
    EXPECT_LT(heard.find(" beep\n"), heard.find(" key 13\n")) << heard;
    if (c.missing.ends_with("regras.rgr")) {
      const std::string screen = family_->simulation().window().dump_text();
      EXPECT_NE(
          screen.find("Erro de inicializa\xC3\xA7\xC3\xA3o: 2\nBanco de dados de voz: TESTE\n"),
          std::string::npos)
          << screen;
    }
  }
}

}  // namespace
}  // namespace zorave::talk
