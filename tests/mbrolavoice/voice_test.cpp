// SPDX-License-Identifier: GPL-3.0-or-later
// The voice on the virtual platform over the recording synthesizer
// library: binding, start and end, the registry rules, the synthesis run
// with its play images and output file, and the engine operations.
#include <gtest/gtest.h>

#include "mbrolavoice/utts_teruna.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "riff/little_endian.h"
#include "riff/wave_format.h"
#include "tests/mbrolavoice/fixtures/test_mbrola.h"
#include "tests/support/family_fixture.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace zorave::mbrolavoice {
namespace {

using Lines = std::vector<std::string>;
namespace tm = testing::mbrola;
using platform::OperationFaults;

// Rules and prosody that make the word casa k >a ¨z a with the pattern 573.
void write_voice_data(const testing::TempDir& dir, const std::string& base = "portug") {
  // The last rule gives the comma no phoneme, so a text of commas alone leaves nothing but pauses.
  dir.write("voz/" + base + ".nrl", "(C)=k\n(A)=a\n#(S)#=\xA8z\n(,)=\n");
  dir.write("voz/" + base + ".exc", "");
  dir.write("voz/" + base + ".abr", "sr=senhor\n");
  // A digit of the pattern picks the entry of TABHERTZ at that index, a percentage of HERTZ: 5
  // gives 100, 7 gives 110 and 3 gives 90. Pattern 573 on 230 Hz therefore yields 230, 253 and
  // 207. With __=0 the pauses around a text last no time, which keeps the sample counts of the
  // tests exact.
  dir.write("voz/" + base + ".pro",
            "[DURA\xC7\xC3O]\na=80\n__=0\n_,=3\n[CHAVES]\n[PROS\xD3"
            "DIA]\nHERTZ=230\n"
            "TABHERTZ=0,0,0,90,0,100,0,110,0,0\n|XX|=573\n");
  // All 16 ordered pairs of the four phonemes, so that no word made of them lacks a diphone.
  std::string pairs;
  for (const char* a : {"_", "k", "a", "z"})
    for (const char* b : {"_", "k", "a", "z"}) pairs += std::string(a) + " " + b + "\n";
  dir.write("voz/" + base + ".dfn", pairs);
}

class VoiceTest : public ::testing::Test {
 protected:
  // The data files have to be there before a test opens the engine, as they are read at open() and
  // not when the engine is built.
  void SetUp() override {
    tm::control() = {};
    write_voice_data(dir_);
    make("[TERUNATTS]\nDIR=" + dir_ / "voz" + "\n");
  }
  // Builds the family and the engine anew with the given settings. Tests call it again when they
  // need other settings, a failing library or failing file operations; anything set on the old
  // family is gone afterwards.
  void make(const std::string& settings, tm::Control control = {},
            std::shared_ptr<platform::OperationFaults> faults = nullptr) {
    // The engine works on the family's platform, player and console, so it has to go before the
    // family does.
    engine_.reset();
    family_.reset();
    testing::write_installation(dir_, settings);
    testing::FamilySetup setup;
    setup.system_directory = dir_ / "sys";
    setup.faults = std::move(faults);
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    // The control record is shared by the whole test program, so it is replaced here to clear what
    // an earlier engine left in it. A test that wants a failing library passes its control in,
    // since one set beforehand would be overwritten.
    tm::control() = std::move(control);
    // Registers the recording library under the name the voice loads, before any open().
    simulation().libraries().add(kMbrolaLibraryName, tm::symbols());
    app::Family& f = family_->family();
    engine_ = std::make_unique<TerunaEngine>(
        VoiceServices{f.platform(), f.configuration(), f.player(), f.console(),
                      [this](const std::string& text) { announced_.push_back(text); }},
        VoiceDefaults{dir_ / "default/", dir_ / "default/br4"});
  }
  // The same order as in make(): engine first, then the family it works on.
  void TearDown() override {
    engine_.reset();
    family_.reset();
  }
  platform::VirtualPlatform& simulation() { return family_->simulation(); }
  TerunaVoice& voice() { return engine_->voice(); }
  // Returns a copy, so iterators taken from two separate calls do not belong together.
  Lines calls() { return tm::control().calls; }
  // The sample bytes of every image the wave player was handed.
  size_t played_bytes() {
    size_t total = 0;
    for (const auto& buffer : simulation().wave_out().played()) total += buffer.bytes.size();
    return total;
  }

  testing::TempDir dir_;
  std::unique_ptr<testing::VirtualFamily> family_;
  std::unique_ptr<TerunaEngine> engine_;
  Lines announced_;
};

// What the library is sent for casa at speed 0 and pitch 0: name, milliseconds, position in
// percent and hertz. The stressed a is longer and higher than the last one, and z has no pitch
// target. The durations 80, 92, 80 and 64 add up to the 316 ms that other tests count on.
const Lines kCasaWrites = {"write_MBR ;\r\n",           "write_MBR _ 0 50 230\r\n",
                           "write_MBR ;casa\r\n",       "write_MBR k 80 50 230\r\n",
                           "write_MBR a 92 80 253\r\n", "write_MBR z 80\r\n",
                           "write_MBR a 64 50 207\r\n", "write_MBR _ 0 50 207\r\n"};

// Keeps the lines written to the library and drops the resets, flushes and other calls, whose
// number may vary.
Lines writes(const Lines& calls) {
  Lines out;
  for (const std::string& call : calls) {
    if (call.starts_with("write_MBR")) out.push_back(call);
  }
  return out;
}

TEST_F(VoiceTest, OpenBindsStartsAndSetsTheFactors) {
  ASSERT_TRUE(engine_->open(7, 0, 0, ""));
  // The database is opened first, and the error setting follows once it is there.
  EXPECT_EQ(calls(), (Lines{"init_MBR br4", "setNoError_MBR 1"}));
  EXPECT_DOUBLE_EQ(voice().duration_factor(), 0.8);
  EXPECT_DOUBLE_EQ(voice().pitch_factor(), 1.0);
  engine_->close();
  EXPECT_EQ(calls().back(), "close_MBR");
  // close() also unloads the library; nothing stays open between two sessions.
  EXPECT_EQ(simulation().libraries().open_count(), 0u);
  // The factors are 0.8 - speed / 15 and 1 + pitch / 11: speed 3 gives 0.6, speed -3 gives 1.0,
  // pitch 11 gives 2.0 and pitch -11 gives 0.0. They are not held to any bound here; the lines
  // sent to the library are, as the next test shows.
  struct Case {
    int speed, pitch;
    double duration, pitch_factor;
  } cases[] = {
      {3, 0, 0.6, 1.0}, {0, 11, 0.8, 2.0}, {-3, -11, 1.0, 0.0}, {10, 0, 0.8 - 10 / 15.0, 1.0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(engine_->open(0, c.speed, c.pitch, ""));
    EXPECT_DOUBLE_EQ(voice().duration_factor(), c.duration);
    EXPECT_DOUBLE_EQ(voice().pitch_factor(), c.pitch_factor);
    engine_->close();
  }
}

// At speeds and pitches past what a listener can follow the voice goes
// on speaking at the nearest bound, in lines the library takes, instead of
// falling silent.
TEST_F(VoiceTest, ExtremeSpeedsAndPitchesAreStillSpoken) {
  // Speed 12 would make the duration factor 0, yet k is sent with 13 ms, as at speed 10, where 0.8
  // - 10 / 15 is 0.133. Pitch -10 would bring 230 Hz down to about 21, but 115 is sent, half the
  // base. At the other end the durations stop at factor 2.4, k being 240 ms, and the pitch at
  // twice the base, 460 Hz.
  struct Case {
    int speed, pitch;
    Lines writes;
  } cases[] = {
      {12,
       -10,
       {"write_MBR ;\r\n", "write_MBR _ 0 50 115\r\n", "write_MBR ;casa\r\n",
        "write_MBR k 13 50 115\r\n", "write_MBR a 15 80 126\r\n", "write_MBR z 13\r\n",
        "write_MBR a 10 50 103\r\n", "write_MBR _ 0 50 103\r\n"}},
      {-100,
       40,
       {"write_MBR ;\r\n", "write_MBR _ 0 50 460\r\n", "write_MBR ;casa\r\n",
        "write_MBR k 240 50 460\r\n", "write_MBR a 278 80 506\r\n", "write_MBR z 240\r\n",
        "write_MBR a 192 50 414\r\n", "write_MBR _ 0 50 414\r\n"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine_->open(0, c.speed, c.pitch, ""));
    tm::control().calls.clear();
    EXPECT_TRUE(voice().speak_with_voice("casa"));
    EXPECT_EQ(writes(calls()), c.writes) << c.speed;
    engine_->close();
  }
}

TEST_F(VoiceTest, ALibraryLackingOneFunctionIsRefused) {
  platform::VirtualLibraries::Symbols symbols = tm::symbols();
  symbols.erase("appendf0_Phone");
  symbols.erase("close_MBR");
  // Adding the library again under the same name puts the reduced set of functions in place of the
  // full one.
  simulation().libraries().add(kMbrolaLibraryName, symbols);
  EXPECT_FALSE(engine_->open(0, 4, 2, ""));
  // The message lists every function that is lacking, not just the first one met, and in an order
  // that does not follow the order of removal above.
  EXPECT_EQ(engine_->open_failure(), std::string("the synthesizer library ") + kMbrolaLibraryName +
                                         " lacks close_MBR, appendf0_Phone");
  // The library was loaded to look for its functions and released again, and none of them was
  // called.
  EXPECT_EQ(simulation().libraries().loaded().size(), 1u);
  EXPECT_EQ(simulation().libraries().open_count(), 0u);
  EXPECT_TRUE(calls().empty());
  // The factors are set whether or not the voice started.
  EXPECT_DOUBLE_EQ(voice().duration_factor(), 0.8 - 4 / 15.0);
}

TEST_F(VoiceTest, AFailingDatabaseUnloadsTheLibrary) {
  tm::Control control;
  // A negative result from init_MBR means that the database could not be opened. The library's own
  // error text is then added to the reason.
  control.init_result = -1;
  control.error_text = "cannot find the database pt";
  make("[TERUNATTS]\nDIR=" + dir_ / "voz" + "\nMBROLA_DB=pt\n", control);
  EXPECT_FALSE(engine_->open(0, 0, 0, ""));
  EXPECT_EQ(engine_->open_failure(),
            "the voice database pt cannot be opened: cannot find the database pt");
  // Nothing follows the failed start, not even close_MBR, since no database was opened.
  EXPECT_EQ(calls(), Lines{"init_MBR pt"});
  EXPECT_EQ(simulation().libraries().open_count(), 0u);
  // This error text is kept for the voice's data files, so a database failure leaves it empty. The
  // reason is found in open_failure().
  EXPECT_EQ(voice().last_voice_error(), "");
}

TEST_F(VoiceTest, DataFileFailuresSetTheLastVoiceError) {
  const std::string portuguese = "Erro na base de dados de portugu\xEAs";
  const std::string prosody =
      "Erro no arquivo de pros\xF3"
      "dia";
  struct Case {
    const char* missing;
    std::string error;
    // The messages expected both as announcements and as message boxes. Of the five files, a
    // missing prosody file is the one that shows any.
    Lines shown;
  } cases[] = {
      {".nrl", portuguese, {}},
      {".exc", portuguese, {}},
      {".abr", "Erro no arquivo de abreviaturas", {}},
      {".pro",
       prosody,
       {"Configura\xE7\xE3o da pros\xF3"
        "dia n\xE3o foi achada"}},
      {".dfn", prosody, {}},
  };
  for (const Case& c : cases) {
    // Writes the full set again in every round, so that exactly one file is missing each time.
    write_voice_data(dir_, "falta");
    std::filesystem::remove(dir_ / ("voz/falta" + std::string(c.missing)));
    make("[TERUNATTS]\nDIR=" + dir_ / "voz" + "\nBASE=falta\n");
    EXPECT_FALSE(engine_->open(0, 0, 0, "")) << c.missing;
    EXPECT_EQ(voice().last_voice_error(), c.error) << c.missing;
    EXPECT_EQ(engine_->open_failure(), "the voice's file " + dir_ / "voz" +
                                           platform::kPathSeparator + "falta" + c.missing +
                                           " cannot be loaded");
    EXPECT_EQ(announced_, c.shown) << c.missing;
    Lines boxes;
    for (const auto& shown : simulation().message_box().shown()) boxes.push_back(shown.text);
    EXPECT_EQ(boxes, c.shown) << c.missing;
    // The library stays loaded until the voice ends.
    EXPECT_EQ(simulation().libraries().open_count(), 1u);
    // The message boxes start afresh with each family, but this list lives in the fixture and has
    // to be emptied by hand.
    announced_.clear();
  }
}

TEST_F(VoiceTest, FilesAndDatabaseFromTheSettingsAndTheRegistry) {
  // Without a directory in the settings or the registry, the files come from the defaults handed
  // to the engine.
  make("");
  EXPECT_EQ(voice().voice_files().directory, dir_ / "default/");
  EXPECT_EQ(voice().voice_files().prosody, dir_ / "default/portug.pro");
  EXPECT_EQ(voice().voice_files().database, "br4");

  const std::string key = "SOFTWARE\\TCTS\\Mbrola\\databases\\";
  make("");
  // The entry is written as BR4 and looked up as br4, because registry key names ignore case.
  simulation().registry().set(key + "BR4", "", dir_ / "voz/br4");
  // The engine is built again after the entry is set, because it settles its file names on
  // construction: they can be read before open().
  engine_ = std::make_unique<TerunaEngine>(
      VoiceServices{family_->family().platform(), family_->family().configuration(),
                    family_->family().player(), family_->family().console(), nullptr},
      VoiceDefaults{dir_ / "default/", dir_ / "default/br4"});
  // The directory is the registered database path without its last part.
  EXPECT_EQ(voice().voice_files().directory, dir_ / "voz/");
  ASSERT_TRUE(engine_->open(0, 0, 0, ""));
  EXPECT_EQ(calls().front(), "init_MBR " + dir_ / "voz/br4");
  engine_->close();

  // An empty registry text names the installation's own database.
  simulation().registry().set(key + "br4", "", "");
  tm::control().calls.clear();
  // The same engine is opened again and takes up the changed entry, so the database path is worked
  // out at open() and not kept from construction.
  ASSERT_TRUE(engine_->open(0, 0, 0, ""));
  EXPECT_EQ(calls().front(), "init_MBR " + dir_ / "default/br4");
  engine_->close();
}

TEST_F(VoiceTest, DirectoryGetsItsSeparator) {
  make("[TERUNATTS]\nDIR=/algum/lugar\nBASE=voz\n");
  // The directory has no separator at its end, so one is put in before the base name: /algum/lugar
  // and voz give /algum/lugar/voz.nrl.
  EXPECT_EQ(voice().voice_files().rules, "/algum/lugar/voz.nrl");
}

TEST_F(VoiceTest, SpeakingCasaWritesItsLinesAndPlaysItsSamples) {
  ASSERT_TRUE(engine_->open(0, 0, 0, ""));
  audio::WavePlayer& player = family_->family().player();
  // Both switches are turned on first, so that the checks at the end can tell whether the voice
  // put them back after turning them off for its own playing.
  player.quick_playback = true;
  player.period_cutting = true;
  tm::control().calls.clear();
  EXPECT_TRUE(voice().speak_with_voice("casa"));
  EXPECT_EQ(writes(calls()), kCasaWrites);
  // A text starts with a reset and ends with a flush, with the last pause written just before the
  // flush.
  EXPECT_EQ(calls().front(), "reset_MBR");
  EXPECT_EQ(calls()[calls().size() - 2], "write_MBR _ 0 50 207\r\n");
  EXPECT_EQ(calls().back(), "flush_MBR");
  // 316 ms of samples, played uncut, and the switches back as they were.
  while (engine_->busy(false)) family_->family().console().pumped_delay(10);
  // 316 ms at 16 samples a millisecond and 2 bytes a sample make 10112 bytes.
  EXPECT_EQ(played_bytes(), 316u * 16 * 2);
  EXPECT_TRUE(player.quick_playback);
  EXPECT_TRUE(player.period_cutting);
}

TEST_F(VoiceTest, PlayImagesOfHalfASecondAndTheShortestImage) {
  ASSERT_TRUE(engine_->open(0, 0, 0, ""));
  std::string text;
  // Twenty words last 6320 ms, or 202240 bytes, which is enough to need many pieces.
  for (int k = 0; k < 20; ++k) text += "casa ";
  EXPECT_TRUE(voice().speak_with_voice(text));
  while (engine_->busy(false)) family_->family().console().pumped_delay(10);
  EXPECT_EQ(played_bytes(), 20u * 316 * 32);
  // Pieces of just under half a second each.
  const auto& played = simulation().wave_out().played();
  EXPECT_GE(played.size(), 20u * 316 * 32 / kPieceBytes);
  // The last piece is left out because it holds whatever remains and may be of any length.
  for (size_t k = 0; k + 1 < played.size(); ++k) {
    EXPECT_GE(played[k].bytes.size(), kPieceBytes - 5000);
    EXPECT_LT(played[k].bytes.size(), kPieceBytes);
  }
  const size_t before = played_bytes();
  EXPECT_TRUE(voice().speak_with_voice(", ,"));
  while (engine_->busy(false)) family_->family().console().pumped_delay(10);
  // A text of commas alone still plays one image of the shortest size, 256 bytes.
  EXPECT_EQ(played_bytes() - before, 256u);
  const size_t after = played_bytes();
  // A text of blanks counts as spoken but hands nothing to the player.
  EXPECT_TRUE(voice().speak_with_voice(" \t\r\n "));
  EXPECT_EQ(played_bytes(), after);
}

TEST_F(VoiceTest, FullStagingBuffersFitThePlayImage) {
  // Phonemes of more than a second, read 16000 samples at a time: long
  // durations at the slowest speed (-150 counts as that).
  dir_.write("voz/portug.pro",
             "[DURA\xC7\xC3O]\na=360\nk=450\nz=450\n__=0\n[CHAVES]\n[PROS\xD3"
             "DIA]\nHERTZ=230\nTABHERTZ=0,0,0,90,0,100,0,110,0,0\n|XX|=573\n");
  ASSERT_TRUE(engine_->open(0, -150, 0, ""));
  EXPECT_TRUE(voice().speak_with_voice("casa"));
  while (engine_->busy(false)) family_->family().console().pumped_delay(10);
  // At duration factor 2.4, k and z last 450 * 2.4 = 1080 ms and the last a 360 * 2.4 = 864 ms.
  // The stressed a is about 1.45 times as long as that, 1252 ms. Each millisecond takes 32 bytes.
  EXPECT_EQ(played_bytes(), (1080u + 1252 + 1080 + 864) * 32);
  for (const auto& buffer : simulation().wave_out().played()) {
    EXPECT_LE(buffer.bytes.size(), kPlayImageBytes);
  }
}

TEST_F(VoiceTest, ASynthesizerErrorResetsAndTheRestIsStillSent) {
  ASSERT_TRUE(engine_->open(0, 0, 0, ""));
  tm::control().calls.clear();
  tm::control().failing_phoneme = "z";
  EXPECT_FALSE(voice().speak_with_voice("casa"));
  // The lines after the failing one are sent as usual; the failure shows in the return value
  // alone.
  EXPECT_EQ(writes(calls()), kCasaWrites);
  // One copy is kept, because find() and the step to the next call need iterators into the same
  // list.
  const Lines all = calls();
  const auto z = std::find(all.begin(), all.end(), "write_MBR z 80\r\n");
  ASSERT_NE(z, all.end());
  EXPECT_EQ(*(z + 1), "reset_MBR");
  tm::control().failing_phoneme.clear();
  tm::control().failing_read = 3;
  EXPECT_TRUE(voice().speak_with_voice("casa")) << "a read error with no error code";
}

TEST_F(VoiceTest, TheOutputFileIsAWaveOfWhatWasSpoken) {
  const std::string path = dir_ / "saida.wav";
  ASSERT_TRUE(engine_->open(0, 0, 0, path));
  EXPECT_TRUE(voice().file_output_mode());
  EXPECT_TRUE(voice().speak_with_voice("casa"));
  // With an output file the samples go to the file and not to the player, so there is nothing to
  // wait for.
  EXPECT_FALSE(voice().voice_playing());
  EXPECT_EQ(played_bytes(), 0u);
  engine_->close();
  std::string wave = testing::read_file(path);
  // A header of 44 bytes and then the samples. The file is read after close(), when its sizes have
  // been filled in.
  ASSERT_EQ(wave.size(), 44u + 316 * 32);
  // Reads a little-endian number from its highest byte down. The cast to uint8_t keeps bytes above
  // 127 from being extended with ones. The bytes 80 3E 00 00 give 0x3E80, which is 16000.
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(wave[at + k]);
    return v;
  };
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so it is the data size plus 36.
  EXPECT_EQ(u32(4), 316u * 32 + 36);
  EXPECT_EQ(u32(24), 16000u);
  EXPECT_EQ(u32(40), 316u * 32);

  // Opening the same path again starts the file over. With nothing spoken, a header with a data
  // size of 0 remains.
  ASSERT_TRUE(engine_->open(0, 0, 0, path));
  engine_->close();
  wave = testing::read_file(path);
  ASSERT_EQ(wave.size(), 44u);
  EXPECT_EQ(u32(40), 0u);
  EXPECT_EQ(u32(4), 36u);

  EXPECT_FALSE(engine_->open(0, 0, 0, dir_ / "no/such/dir/x.wav"));
  // As with the database, the reason is in open_failure(), since no data file is at fault.
  EXPECT_EQ(voice().last_voice_error(), "");
  EXPECT_EQ(engine_->open_failure(),
            "the output file " + dir_ / "no/such/dir/x.wav" + " cannot be written");
}

// Every file operation of the start is needed: whichever fails, the voice
// does not start and leaves no output file. A write of audio that fails
// loses that audio, and the header tells what the file holds. Once all is
// spoken, no failure in finishing the output file costs its audio: the
// file keeps every byte, with its header finished or still the one
// written first. Every failure of the output file is reported.
TEST_F(VoiceTest, AFailingFileOperationStopsTheStartOrKeepsTheAudio) {
  const std::string path = dir_ / "saida.wav";
  struct Run {
    bool started = false;
    // The count of operations once open() has returned. It divides the failures that must stop the
    // start from those that come later.
    uint64_t after_start = 0;
    uint64_t operations = 0;
    std::optional<OperationFaults::Failure> failure;
    std::string wave;
    std::string output_failure;
  };
  // Goes through one whole session in which the operation with the given number fails; 0 lets all
  // of them succeed. Each run has a new family and its own counter, so the same number meets the
  // same operation.
  const auto run = [&](uint64_t failing) {
    const auto faults = std::make_shared<OperationFaults>(failing);
    make("[TERUNATTS]\nDIR=" + dir_ / "voz" + "\n", {}, faults);
    Run r;
    r.started = engine_->open(0, 0, 0, path);
    r.after_start = faults->count();
    if (r.started) {
      voice().speak_with_voice("casa casa");
      engine_->close();
      // Read after close(), as finishing the file there can fail too.
      r.output_failure = engine_->output_failure();
    }
    r.operations = faults->count();
    r.failure = faults->failure();
    if (std::filesystem::exists(path)) r.wave = testing::read_file(path);
    // Removes the file so that the next run cannot find the output of this one.
    std::filesystem::remove(path);
    return r;
  };
  const Run clean = run(0);
  ASSERT_TRUE(clean.started);
  ASSERT_EQ(clean.wave.size(), 44u + 2 * 316 * 32);
  // The clean run tells how many operations there are, and each of them then fails once.
  for (uint64_t failing = 1; failing <= clean.operations; ++failing) {
    SCOPED_TRACE(failing);
    const Run r = run(failing);
    // Makes sure that the chosen operation was reached, as otherwise the run would prove nothing.
    ASSERT_TRUE(r.failure.has_value());
    if (failing <= clean.after_start) {
      EXPECT_FALSE(r.started);
      EXPECT_TRUE(r.wave.empty()) << r.wave.size();
      continue;
    }
    ASSERT_GE(r.wave.size(), 44u);
    // Offset 40 holds the size of the sample data in the header.
    const uint32_t data_size = riff::read_u32(reinterpret_cast<const uint8_t*>(r.wave.data()) + 40);
    const bool whole = data_size == r.wave.size() - 44;
    if (r.failure->target == path) {
      EXPECT_NE(r.output_failure, "");
    }
    // Audio was lost in a failed write. The file is shorter than the clean one, but its header has
    // to agree with what it does hold.
    if (r.failure->operation == platform::Operation::kWrite && r.failure->target == path &&
        r.wave.size() < clean.wave.size()) {
      EXPECT_TRUE(whole);
      continue;
    }
    EXPECT_EQ(r.wave.size(), clean.wave.size());
    // All the audio is there, so the header has its final sizes or still the data size 0 it was
    // first written with.
    EXPECT_TRUE(whole || data_size == 0) << data_size;
  }
}

TEST_F(VoiceTest, AKeyStopsTheVoice) {
  ASSERT_TRUE(engine_->open(0, 0, 0, ""));
  voice().speak_with_voice("casa casa casa casa casa casa casa");
  EXPECT_TRUE(engine_->busy(false));
  // The key waits in the event queue until the next busy() call takes it, stops the playing and
  // reports the voice as idle.
  simulation().events().post(platform::Message{platform::MessageType::Char, 'x'});
  EXPECT_FALSE(engine_->busy(false));
  EXPECT_FALSE(voice().voice_playing());
}

// The test library built as a shared object, loaded by its file name from
// the installation's library directory as the programs load it.
TEST_F(VoiceTest, TheSharedLibraryIsLoadedByItsName) {
  const auto libraries = platform::make_host_libraries(ZORAVE_TEST_MBROLA_DIR);
  const platform::Platform& own = family_->family().platform();
  // A copy of the family's platform with one service exchanged. It is declared before the engine
  // that uses it and so outlives it.
  platform::Platform with_library = platform::with_service<platform::Libraries>(own, *libraries);
  app::Family& f = family_->family();
  // Ends the fixture's own engine, so that a single engine works with the family's player.
  engine_.reset();
  TerunaEngine engine(
      VoiceServices{with_library, f.configuration(), f.player(), f.console(), nullptr},
      VoiceDefaults{dir_ / "default/", dir_ / "default/br4"});
  ASSERT_TRUE(engine.open(0, 0, 0, ""));
  EXPECT_EQ(engine.open_failure(), "");
  EXPECT_TRUE(engine.voice().speak_with_voice("casa"));
  while (engine.busy(false)) f.console().pumped_delay(10);
  EXPECT_EQ(played_bytes(), 316u * 32);
  engine.close();
  EXPECT_TRUE(tm::control().calls.empty()) << "the shared object keeps its own record";
}

// Without the library the voice names what the loader tried.
TEST_F(VoiceTest, AMissingLibraryIsNamedWithTheLoadersReason) {
  // Holds no library at all, so the load itself fails and not the search for functions.
  platform::VirtualLibraries none;
  platform::Platform without_library =
      platform::with_service<platform::Libraries>(family_->family().platform(), none);
  app::Family& f = family_->family();
  TerunaEngine engine(
      VoiceServices{without_library, f.configuration(), f.player(), f.console(), nullptr},
      VoiceDefaults{dir_ / "default/", dir_ / "default/br4"});
  EXPECT_FALSE(engine.open(0, 0, 0, ""));
  const std::string library = kMbrolaLibraryName;
  EXPECT_EQ(engine.open_failure(),
            "the synthesizer library " + library + " cannot be loaded: " + library +
                ": cannot open shared object file: No such file or directory");
}

// A family whose settings choose engine type 3, with its own back-ends,
// started up: the voice's data in `dir`, with `prosody` in place of its
// prosody file when given.
class VoiceInTheFamily : public ::testing::Test {
 protected:
  // The data and settings are written before the family is built, and the library is registered
  // before the speech starts up, since that start opens the voice. An empty prosody text keeps the
  // usual file.
  void start(const std::string& prosody = "") {
    write_voice_data(dir_);
    if (!prosody.empty()) dir_.write("voz/portug.pro", prosody);
    testing::write_installation(
        dir_, "[SERVFALA]\nTIPOSAPI=3\n[TERUNATTS]\nDIR=" + dir_ / "voz" + "\n", "SAPI=S\n");
    tm::control() = {};
    testing::FamilySetup setup;
    setup.system_directory = dir_ / "sys";
    setup.sound_log = dir_ / "som.log";
    setup.engine_backends = app::installed_engine_backends();
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    family_->simulation().libraries().add(kMbrolaLibraryName, tm::symbols());
    family_->family().speech().speech_start_up(3, "");
  }
  app::Family& family() { return family_->family(); }

  testing::TempDir dir_;
  std::unique_ptr<testing::VirtualFamily> family_;
};

TEST_F(VoiceInTheFamily, SettingsChooseTheVoiceForEveryText) {
  start();
  ASSERT_TRUE(family().talk().engine_active());
  family().talk().speak_text("casa");
  // A text spoken through the family reaches the library in the same lines as one given directly
  // to the voice.
  EXPECT_EQ(writes(tm::control().calls), kCasaWrites);
  family().speech().speech_shutdown();
  EXPECT_EQ(tm::control().calls.back(), "close_MBR");
}

TEST_F(VoiceInTheFamily, ProsodyMessagesAreShownSpokenAndLogged) {
  // This prosody file has no section of durations, so the voice cannot start and the family is
  // left without an active engine.
  start(
      "[CHAVES]\n[PROS\xD3"
      "DIA]\n");
  EXPECT_FALSE(family().talk().engine_active());
  const auto& shown = family_->simulation().message_box().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Dura\xE7\xE3o dos difones errada ou ausente");
  const std::string log = testing::read_file(dir_ / "som.log");
  // The message box gets the text in Windows-1252 and the log holds it in UTF-8, so the byte E7 of
  // the one is C3 A7 in the other.
  EXPECT_NE(log.find("message Dura\xC3\xA7\xC3\xA3o dos difones errada ou ausente"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("synth"), std::string::npos) << log;
}

}  // namespace
}  // namespace zorave::mbrolavoice
