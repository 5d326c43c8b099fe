// SPDX-License-Identifier: GPL-3.0-or-later
// The voice kit as built: its settings name every key the system reads,
// and every recording is a clean 11025 Hz, 8-bit, mono RIFF file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "tests/support/temp_dir.h"
#include "tests/voicekit/kit_reading.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::le16;
using testing::le32;
using testing::read_file;
using testing::read_settings;

// Checks the files of the built kit directly, without running a program that uses them. The
// recordings are looked up from a fixed list of names, and each file's header and samples are
// examined. The touch tones are also measured for the two frequencies of their key. The settings
// are then followed to the directories and databases they name, and their values are compared from
// one speed to the next.
const std::string kKit = ZORAVE_KIT_DIR;
// These two are built from kKit at start-up in the order of definition, so kKit must stay above
// them. They end in a slash because file names are appended to them directly.
const std::string kPrompts = kKit + "/remalot/";
const std::string kLetters = kKit + "/som/letras/";

// What is wrong with a recording file, or "" when nothing is.
std::string recording_fault(const std::string& path) {
  const std::string file = read_file(path);
  // This test has to come first: the code below reads header fields up to byte 43 and the sample
  // at byte 44 without checking the length again.
  if (file.size() <= 44) return "missing or without samples";
  if (file.compare(0, 4, "RIFF") != 0 || file.compare(8, 8, "WAVEfmt ") != 0 ||
      file.compare(36, 4, "data") != 0)
    return "not a RIFF file with a 44-byte header";
  // The RIFF size leaves out its own 8 bytes of tag and size, and the data size leaves out the
  // whole header. With 1000 samples the file has 1044 bytes and the fields hold 1036 and 1000. A
  // further chunk or a pad byte after the samples therefore counts as a fault.
  if (le32(file, 4) != file.size() - 8 || le32(file, 16) != 16 ||
      le32(file, 40) != file.size() - 44)
    return "chunk sizes do not match the file";
  // Format 1 is plain PCM. With one byte for each sample, the bytes per second equal the sample
  // rate and the block size is 1.
  if (le16(file, 20) != 1 || le16(file, 22) != 1 || le32(file, 24) != 11025 ||
      le32(file, 28) != 11025 || le16(file, 32) != 1 || le16(file, 34) != 8)
    return "not 11025 Hz, 8-bit, mono PCM";
  int loudest = 0;
  for (size_t k = 44; k < file.size(); ++k) {
    // Samples of 8 bits are unsigned with silence at 128, and char may be signed, hence the cast.
    // A single sample at either end of the range is enough to count as clipping.
    const int sample = static_cast<uint8_t>(file[k]);
    if (sample == 0 || sample == 255) return "clipped";
    loudest = std::max(loudest, std::abs(sample - 128));
  }
  // The loudest sample must reach at least a quarter of the 128 steps from silence.
  if (loudest < 32) return "silent";
  const auto edge = [&](size_t at) { return std::abs(static_cast<uint8_t>(file[at]) - 128); };
  // The first and last samples must lie between 124 and 132, since a larger jump at either end
  // would be heard as a click.
  if (edge(44) > 4 || edge(file.size() - 1) > 4) return "does not begin and end near silence";
  return "";
}

// The paths come from names written here and not from a directory listing, so a recording absent
// from the kit is reported instead of being passed over.
std::vector<std::string> expected_recordings() {
  std::vector<std::string> paths;
  for (const char* name : {"PCINIC", "PCNOMARQ", "PCARQNAO", "PCNOMDST", "PCTXTNAO", "PCASSUNT",
                           "PCGERAND", "PCFALESP", "PCCARGER", "PCFIM"}) {
    paths.push_back(kPrompts + name + ".wav");
  }
  std::vector<std::string> letters = {
      // number words
      "_zero", "_um", "_dois", "_tres", "_quatro", "_cinco", "_seis", "_sete", "_oito", "_nove",
      "_dez", "_onze", "_doze", "_treze", "_quatorz", "_quinze", "_dezesse", "_dezeset", "_dezoito",
      "_dezenov", "_vinte", "_trinta", "_quarent", "_cinquen", "_sessent", "_setenta", "_oitenta",
      "_noventa", "_cem", "_cento", "_duzento", "_trezent", "_quatroc", "_quinhen", "_seiscen",
      "_setecen", "_oitocen", "_novecen", "_mil", "_milhao", "_milhoes", "_bilhao", "_bilhoes",
      "_trilhao", "_trilhoe", "_e", "_uma", "_duas",
      // dates and times
      "_primeir", "_de", "_hora", "_horas", "_minuto", "_minutos", "_Domingo", "_Segunda", "_Terca",
      "_Quarta", "_Quinta", "_Sexta", "_Sabado", "_Janeiro", "_Feverei", "_Marco", "_Abril",
      "_Maio", "_Junho", "_Julho", "_Agosto", "_Setembr", "_Outubro", "_Novembr", "_Dezembr",
      // the editor's system prompts
      "_DEL", "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI", "_FALDLG", "_VELOC", "_MENOS"};
  // The codes are written in decimal without leading zeros, from _0 to _255.
  for (int code = 0; code < 256; ++code)
    letters.push_back(std::string("_").append(std::to_string(code)));
  // The number is the character's code, so 'A' gives _FON65 and 'a' gives _FON97; the two cases
  // have separate recordings.
  for (int code = 'A'; code <= 'Z'; ++code) letters.push_back("_FON" + std::to_string(code));
  for (int code = 'a'; code <= 'z'; ++code) letters.push_back("_FON" + std::to_string(code));
  for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "#", "X"}) {
    letters.push_back(std::string("dtmf_") + key);
  }
  for (const std::string& name : letters) paths.push_back(kLetters + name + ".wav");
  return paths;
}

// The fault text is compared with "" so that a failure prints its reason, and EXPECT lets the
// remaining files be checked after a bad one.
TEST(VoiceKitRecordings, EveryRecordingIsACleanSystemWaveFile) {
  for (const std::string& path : expected_recordings()) {
    EXPECT_EQ(recording_fault(path), "") << path;
  }
}

// Power of one frequency in the samples (the Goertzel filter).
double power_at(const std::vector<double>& samples, double frequency) {
  // The frequency enters only here, as an angle for each sample. The divisor must be the
  // recordings' sample rate, or another frequency would be measured.
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / 11025.0);
  double previous = 0.0;
  double before = 0.0;
  for (const double s : samples) {
    const double current = s + coefficient * previous - before;
    before = previous;
    previous = current;
  }
  // The result is not divided by the number of samples, so powers can be compared only when they
  // come from the same recording.
  return previous * previous + before * before - coefficient * previous * before;
}

TEST(VoiceKitRecordings, TouchTonesHoldTheirRowAndColumnFrequencies) {
  const std::vector<double> rows = {697, 770, 852, 941};
  // No key in the table uses 1633 Hz; it is listed as one more frequency that has to stay weak.
  const std::vector<double> columns = {1209, 1336, 1477, 1633};
  const std::map<char, std::pair<double, double>> keys = {
      {'1', {697, 1209}}, {'2', {697, 1336}}, {'3', {697, 1477}}, {'4', {770, 1209}},
      {'5', {770, 1336}}, {'6', {770, 1477}}, {'7', {852, 1209}}, {'8', {852, 1336}},
      {'9', {852, 1477}}, {'X', {941, 1209}}, {'0', {941, 1336}}, {'#', {941, 1477}}};
  for (const auto& [key, wanted] : keys) {
    const std::string file = read_file(kLetters + "dtmf_" + key + ".wav");
    ASSERT_GT(file.size(), 44u) << key;
    std::vector<double> samples;
    // The silence level of 128 is taken off, so that this constant part does not leak into the
    // measured powers.
    for (size_t k = 44; k < file.size(); ++k)
      samples.push_back(static_cast<uint8_t>(file[k]) - 128.0);
    const double low = power_at(samples, wanted.first);
    const double high = power_at(samples, wanted.second);
    for (const double other : rows) {
      if (other != wanted.first) {
        // Fifty times the power is about seven times the amplitude, or 17 dB.
        EXPECT_GT(low, 50 * power_at(samples, other)) << key << " " << other;
      }
    }
    for (const double other : columns) {
      if (other != wanted.second) {
        EXPECT_GT(high, 50 * power_at(samples, other)) << key << " " << other;
      }
    }
    // Both components at about the same level.
    EXPECT_LT(std::max(low, high) / std::min(low, high), 2.0) << key;
  }
}

TEST(VoiceKitSettings, NameEveryKeyAndAnInstallationThatExists) {
  // Reading with [] adds a missing key with an empty value, so contains must be asked before any
  // [] on the same key.
  auto settings = read_settings(read_file(kKit + "/" + config::kSettingsFileName));
  EXPECT_EQ(settings["ZORAVE"]["PGMZORAVE"], kKit);
  EXPECT_EQ(settings["REMALOT"]["DIRREMALOT"], kKit + "/remalot");
  EXPECT_TRUE(fs::is_directory(settings["MENSIVO"]["DIRENVIA"]));
  // These may be empty in the kit; only their presence is required.
  for (const char* key : {"NOMEUSUARIO", "ENDERUSUARIO"}) {
    EXPECT_TRUE(settings["MENSIVO"].contains(key)) << key;
  }
  EXPECT_EQ(settings["TRADUTOR"]["VELOCIDADE"], "3");
  // Unlike DIRREMALOT, this directory and DIRDIFONES must be written with their closing slash.
  EXPECT_EQ(settings["TRADUTOR"]["DIRLETRAS"], kLetters);
  const std::string diphones = settings["TRADUTOR"]["DIRDIFONES"];
  EXPECT_EQ(diphones, kKit + "/som/difones/");
  EXPECT_TRUE(fs::is_regular_file(diphones + "regras.rgr"));
  EXPECT_TRUE(fs::is_regular_file(diphones + "portug.exc"));
  // Each speed has its own set of keys, marked by its digit at the end, such as DIFONES3 and
  // CORTEFON3.
  for (int speed = 1; speed <= 5; ++speed) {
    const std::string d = std::to_string(speed);
    auto& synthesizer = settings["SINTETIZADOR"];
    const std::string database = synthesizer["DIFONES" + d];
    // Stops the test here, since an empty name would turn the paths below into a bare ".IND" and
    // ".DIF".
    ASSERT_FALSE(database.empty()) << speed;
    EXPECT_LE(database.size(), 8u);
    EXPECT_TRUE(fs::is_regular_file(diphones + database + ".IND")) << database;
    EXPECT_TRUE(fs::is_regular_file(diphones + database + ".DIF")) << database;
    for (const char* key :
         {"CORTEFON", "SOBRAFON", "INTERPAL", "PAUSAPONTO", "PAUSAVIRG", "PAUSADOISPONTOS"}) {
      const std::string value = synthesizer[key + d];
      // Emptiness needs its own check, because the search for a character other than a digit finds
      // nothing in an empty value and would pass.
      EXPECT_FALSE(value.empty()) << key << d;
      EXPECT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << key << d;
    }
    for (const char* key : {"CORTAFALA", "RAPIDINHO"}) {
      EXPECT_TRUE(synthesizer[key + d] == "S" || synthesizer[key + d] == "N") << key << d;
    }
  }
  // Faster speeds never pause longer than slower ones.
  for (int speed = 2; speed <= 5; ++speed) {
    for (const char* key : {"PAUSAPONTO", "PAUSAVIRG", "PAUSADOISPONTOS", "INTERPAL"}) {
      // Each speed is compared with the one before it, 2 with 1 up to 5 with 4, and equal pauses
      // are allowed. The conversion throws on a value that does not start with a number, which the
      // digit check above will already have reported.
      EXPECT_LE(std::stoi(settings["SINTETIZADOR"][key + std::to_string(speed)]),
                std::stoi(settings["SINTETIZADOR"][key + std::to_string(speed - 1)]))
          << key << speed;
    }
  }
  for (const char* key : {"CORFUNDO", "CORLETRA", "TABCORES", "CORESFIXAS", "LENTO", "AMPLIF",
                          "FONTE", "LARGURALETRA", "ALTURALETRA", "CANTOTELA"}) {
    EXPECT_TRUE(settings["VIDEO"].contains(key)) << key;
  }
  EXPECT_TRUE(settings["BRAILLE"].contains("MODO"));
}

}  // namespace
}  // namespace zorave
