// SPDX-License-Identifier: GPL-3.0-or-later
// zrfala's sound commands and the programs' command lines, run as a user
// runs them: standard input not a terminal, SDL's disk audio driver in
// place of a sound card (what it writes is what was heard), and standard
// output, standard error and the exit code looked at.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/audio/wav_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

const std::string kZrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
const std::string kRemalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
const std::string kZrenvia = std::string(ZORAVE_BIN_DIR) + "/zrenvia";

// The letters fixture holds letras/_dois.wav: 1102 samples of 'n', 8-bit
// mono at 11025 Hz, heard for "2".
constexpr size_t kDoisSamples = 1102;

class ZrfalaSound : public ::testing::Test {
 protected:
  ZrfalaSound() {
    fs::copy(fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters", dir_.path(),
             fs::copy_options::recursive);
    dir_.write("texto.wav", "not a sound");
  }

  // Runs zrfala with `driver` as SDL's audio driver.
  int zrfala(std::vector<std::string> words, const std::string& driver = "disk") {
    return testing::run(zrfala_run(std::move(words), driver));
  }
  testing::ProgramRun zrfala_run(std::vector<std::string> words, const std::string& driver) {
    words.insert(words.begin(), kZrfala);
    return {
        .directory = dir_.path(),
        .system_directory = dir_.path(),
        .arguments = words,
        .output = dir_ / "out.txt",
        .errors = dir_ / "errors.txt",
        .input = "/dev/null",
        .environment = {"SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=" + dir_ / "heard.raw"}};
  }
  std::string out() const { return read_file(dir_ / "out.txt"); }
  std::string errors() const { return read_file(dir_ / "errors.txt"); }
  size_t samples_heard() const {
    const std::string heard = read_file(dir_ / "heard.raw");
    return static_cast<size_t>(std::count(heard.begin(), heard.end(), 'n'));
  }

  testing::TempDir dir_;
};

TEST_F(ZrfalaSound, SayAndPlayAreHeardWithNothingOnStandardOutput) {
  EXPECT_EQ(zrfala({"say", "2", "--sound-log", "say.log"}), 0) << errors();
  EXPECT_EQ(out(), "");
  // The last sample of the sound is set to the midpoint.
  EXPECT_GE(samples_heard(), kDoisSamples - 1);
  EXPECT_NE(read_file(dir_ / "say.log").find(" words dois\n"), std::string::npos);

  EXPECT_EQ(zrfala({"play", "letras/_dois.wav", "--sound-log", "play.log"}), 0) << errors();
  EXPECT_EQ(out(), "");
  EXPECT_GE(samples_heard(), kDoisSamples - 1);
  EXPECT_NE(read_file(dir_ / "play.log").find(" wave letras/_dois.wav 0\n"), std::string::npos);
}

TEST_F(ZrfalaSound, SoundsThatCannotBePlayedEndWithOne) {
  EXPECT_EQ(
      zrfala({"play", "letras/_dois.wav", "missing.wav", "texto.wav", "--sound-log", "play.log"}),
      1);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(errors().find("_dois"), std::string::npos) << errors();
  EXPECT_NE(errors().find("zrfala: cannot play missing.wav"), std::string::npos) << errors();
  EXPECT_NE(errors().find("zrfala: cannot play texto.wav"), std::string::npos) << errors();
  const std::string log = read_file(dir_ / "play.log");
  for (const char* line :
       {" wave letras/_dois.wav 0\n", " wave missing.wav -1\n", " wave texto.wav -1\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
}

TEST_F(ZrfalaSound, ADeviceThatCannotOpenEndsWithOne) {
  EXPECT_EQ(zrfala({"play", "letras/_dois.wav"}, "nonexistent"), 1);
  EXPECT_NE(errors().find("zrfala: the sound device refused letras/_dois.wav"), std::string::npos)
      << errors();
  EXPECT_EQ(zrfala({"say", "2"}, "nonexistent"), 1);
  EXPECT_NE(errors().find("zrfala: the sound device refused the sound"), std::string::npos)
      << errors();
  EXPECT_EQ(out(), "");
}

// The sound log says once why no device could be opened, whichever way the
// sound goes to the device.
TEST_F(ZrfalaSound, ADeviceThatCannotOpenIsNamedInTheSoundLog) {
  const std::string heard = " audio none Audio target 'nonexistent' not available\n";
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"say", "2 3"}, {"play", "letras/_dois.wav", "letras/_dois.wav"}}) {
    std::vector<std::string> logged = words;
    logged.insert(logged.end(), {"--sound-log", "sounds.log"});
    EXPECT_EQ(zrfala(logged, "nonexistent"), 1) << words[0];
    const std::string log = read_file(dir_ / "sounds.log");
    ASSERT_NE(log.find(heard), std::string::npos) << words[0] << "\n" << log;
    EXPECT_EQ(log.find(heard, log.find(heard) + 1), std::string::npos) << log;
  }
}

// An interrupt ends a sound at once, as it ends any program: no handler
// of the audio library takes it.
TEST_F(ZrfalaSound, AnInterruptEndsASoundThatPlays) {
  dir_.write("longo.wav", testing::wav_file(11025, 1, 8, std::string(11025 * 10, 'n')));
  const pid_t child = testing::start(zrfala_run({"play", "longo.wav"}, "disk"));
  ASSERT_NE(child, 0);
  // The disk driver's file fills once the sound has begun.
  int status = 0;
  bool ended = false;
  while (!ended && (!fs::exists(dir_ / "heard.raw") || fs::file_size(dir_ / "heard.raw") == 0)) {
    ended = waitpid(child, &status, WNOHANG) == child;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(ended) << "ended before its sound began: " << errors();
  kill(child, SIGINT);
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

TEST_F(ZrfalaSound, SynthNeedsNoAudio) {
  EXPECT_EQ(zrfala({"synth", "casa", "-o", "casa.wav"}, "nonexistent"), 0) << errors();
  EXPECT_EQ(out(), "");
  EXPECT_EQ(read_file(dir_ / "casa.wav").substr(0, 4), "RIFF");
}

TEST_F(ZrfalaSound, SynthIntoAFileThatCannotBeWrittenEndsWithOne) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(zrfala({"synth", "casa", "-o", "/dev/full"}), 1);
  EXPECT_EQ(errors(), "zrfala: cannot write /dev/full: No space left on device\n");
  // A device named as the output is not removed for its failure.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(zrfala({"synth", "casa", "-o", "no/such/dir/casa.wav"}), 1);
  EXPECT_EQ(errors(), "zrfala: cannot write no/such/dir/casa.wav\n");
}

// The sound is written as it is made: eight times the text takes about
// the same memory, though its file is eight times as long. (The fixture's
// units make a sentence of its pause alone.)
TEST_F(ZrfalaSound, SynthMemoryDoesNotGrowWithTheSound) {
  if (!testing::kPeakMemoryMeasurable) GTEST_SKIP() << "built with AddressSanitizer";
  const auto peak = [this](size_t sentences, size_t& file_size) {
    std::string text;
    for (size_t k = 0; k < sentences; ++k) text += "Bom dia. ";
    long kilobytes = 0;
    EXPECT_EQ(
        testing::run_measured(zrfala_run({"synth", text, "-o", "longo.wav"}, "disk"), kilobytes), 0)
        << errors();
    file_size = fs::file_size(dir_ / "longo.wav");
    return kilobytes;
  };
  size_t short_size = 0;
  size_t long_size = 0;
  const long short_peak = peak(1000, short_size);
  const long long_peak = peak(8000, long_size);
  ASSERT_GT(long_size, 7 * short_size);
  // The longer file alone is more than all of that again.
  ASSERT_GT(long_size - short_size, 8u << 20);
  EXPECT_LT(long_peak - short_peak, 4 * 1024) << short_peak << " KB, then " << long_peak << " KB";
}

TEST_F(ZrfalaSound, ASynthesizerThatCannotStartIsReported) {
  fs::remove(dir_ / "difones/TESTE.IND");
  EXPECT_EQ(zrfala({"say", "casa"}), 1);
  EXPECT_NE(errors().find("zrfala: the synthesizer cannot start"), std::string::npos) << errors();
  EXPECT_EQ(zrfala({"synth", "casa", "-o", "casa.wav"}), 1);
}

// An installation whose synthesizer library was cut short (a broken copy, a
// full disk): the second voice cannot load it and the built-in synthesizer
// speaks, as when the library is missing, where mapping the library used to
// end the program with a bus error.
TEST_F(ZrfalaSound, ALibraryCutShortLeavesTheBuiltInVoice) {
  const std::string program = dir_.make_directory("inst/bin") + "/zrfala";
  // The installation's own library directory, as the program finds it.
  const std::string library_directory =
      (fs::path("inst/bin") / ZORAVE_LIBRARY_FROM_PROGRAMS).lexically_normal().string();
  const std::string installed = dir_.make_directory(library_directory) + "/libmbrola.so";
  fs::copy_file(kZrfala, program);
  const std::string library =
      read_file(std::string(ZORAVE_BIN_DIR) + "/" ZORAVE_LIBRARY_FROM_PROGRAMS "/libmbrola.so");
  ASSERT_GT(library.size(), 90000u);
  std::string settings = read_file(dir_ / "ZORAVE.INI");
  const std::string directory_line = "\nDIRDIFONES=difones\n";
  ASSERT_NE(settings.find(directory_line), std::string::npos);
  settings.replace(settings.find(directory_line), directory_line.size(),
                   directory_line + "SAPI=S\n");
  dir_.write("ZORAVE.INI", settings + "\n[SERVFALA]\nTIPOSAPI=3\n");
  for (const size_t size : {4000, 50000, 90000}) {
    dir_.write(library_directory + "/libmbrola.so", library.substr(0, size));
    testing::ProgramRun settings_choose =
        zrfala_run({"say", "2", "--sound-log", "say.log"}, "disk");
    settings_choose.arguments[0] = program;
    EXPECT_EQ(testing::run(settings_choose), 0) << size << errors();
    EXPECT_NE(read_file(dir_ / "say.log").find(" words dois\n"), std::string::npos) << size;
    EXPECT_GT(samples_heard(), 0u) << size;
    testing::ProgramRun asked = zrfala_run({"say", "2", "--engine", "3"}, "disk");
    asked.arguments[0] = program;
    EXPECT_EQ(testing::run(asked), 1) << size;
    EXPECT_NE(errors().find("zrfala: the speech engine of type 3 cannot be opened"),
              std::string::npos)
        << size << errors();
    // Why, once, though the settings asked for the same engine first.
    EXPECT_EQ(errors().rfind("zrfala: the speech engine of type 3 cannot be opened: the "
                             "synthesizer library libmbrola.so cannot be loaded: " +
                                 installed + ": ",
                             0),
              0u)
        << errors();
    EXPECT_NE(errors().find("past the end of the file (" + std::to_string(size) + " bytes)"),
              std::string::npos)
        << errors();
    const std::string told = errors();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  }
}

// --help and -h answer on standard output; every bad command line names
// what is wrong in one line on standard error and ends with 2.
TEST(ProgramCommandLines, HelpAndErrorsNameThemselves) {
  struct Case {
    std::vector<std::string> words;
    int exit_code;
    std::string out_begins;  // the beginning of standard output
    std::string errors;      // all of standard error
  };
  const Case cases[] = {
      {{kRemalot, "--help"}, 0, "usage: remalot", ""},
      {{kRemalot, "-h"}, 0, "usage: remalot", ""},
      {{kRemalot, "--frob", "--help"}, 0, "usage: remalot", ""},
      {{kZrfala, "--help"}, 0, "usage: zrfala", ""},
      {{kZrfala, "-h"}, 0, "usage: zrfala", ""},
      {{kZrfala, "say", "casa", "--help"}, 0, "usage: zrfala", ""},
      {{kRemalot, "--version", "--help"}, 0, "usage: remalot", ""},
      {{kRemalot, "--frob"}, 2, "", "remalot: unknown option: --frob\n"},
      {{kRemalot, "--keys"}, 2, "", "remalot: --keys needs a file name\n"},
      {{kRemalot, "lista.txt"}, 2, "", "remalot: unexpected argument: lista.txt\n"},
      {{kRemalot, "--window=x"},
       2,
       "",
       "remalot: unknown driver --window=x (sdl, terminal, virtual, none)\n"},
      {{kZrfala}, 2, "", "zrfala: no command given (zrfala --help lists the commands)\n"},
      {{kZrfala, "frob"}, 2, "", "zrfala: unknown command: frob\n"},
      // A value the words cannot say is refused as a failure, not a misuse.
      {{kZrfala, "number", "abc"}, 1, "", "zrfala: not a number: abc\n"},
      {{kZrfala, "number"}, 2, "", "zrfala: number needs a number\n"},
      {{kZrfala, "number", "--frob"}, 2, "", "zrfala: unknown option: --frob\n"},
      {{kZrfala, "config", "MENSIVO"}, 2, "", "zrfala: config needs a section and a key\n"},
      {{kZrfala, "phonemes", "a", "b"}, 2, "", "zrfala: unexpected argument: b\n"},
      {{kZrfala, "synth", "casa"}, 2, "", "zrfala: synth needs -o FILE.wav\n"},
      {{kZrfala, "synth", "casa", "-o"}, 2, "", "zrfala: -o needs a file name\n"},
      {{kZrfala, "synth", "-o", "c.wav"}, 2, "", "zrfala: synth needs a text\n"},
      {{kZrfala, "synth", "casa", "-o", "c.wav", "--speed", "0"},
       2,
       "",
       "zrfala: not a speed (1 to 5): 0\n"},
      {{kZrfala, "say", "casa", "--speed", "9"}, 2, "", "zrfala: not a speed (1 to 5): 9\n"},
      {{kZrfala, "say", "casa", "--speed"}, 2, "", "zrfala: --speed needs a number\n"},
      {{kZrfala, "say", "--frob", "casa"}, 2, "", "zrfala: unknown option: --frob\n"},
      {{kZrfala, "say"}, 2, "", "zrfala: say needs a text\n"},
      {{kZrfala, "say", "a", "b"}, 2, "", "zrfala: unexpected argument: b\n"},
      {{kZrfala, "say", "casa", "--keys", "k.txt"},
       2,
       "",
       "zrfala: --keys, --screen-out and --audio-out work only with --headless\n"},
      {{kZrfala, "play"}, 2, "", "zrfala: play needs a WAV file\n"},
      {{kZrfala, "play", "a.wav", "--sound-log", "no/such/dir/s.log"},
       2,
       "",
       "zrfala: cannot write the sound log no/such/dir/s.log\n"},
      {{kZrfala, "keys", "x"}, 2, "", "zrfala: unexpected argument: x\n"},
      {{kZrfala, "engines", "sapi"}, 2, "", "zrfala: unexpected argument: sapi\n"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const int code = testing::run({.directory = dir.path(),
                                   .system_directory = dir.path(),
                                   .arguments = c.words,
                                   .output = dir / "out.txt",
                                   .errors = dir / "errors.txt",
                                   .input = "/dev/null",
                                   .environment = {"SDL_AUDIODRIVER=dummy"}});
    const std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(code, c.exit_code) << what;
    const std::string out = read_file(dir / "out.txt");
    EXPECT_EQ(out.substr(0, c.out_begins.size()), c.out_begins) << what;
    if (c.out_begins.empty()) {
      EXPECT_EQ(out, "") << what;
    }
    EXPECT_EQ(read_file(dir / "errors.txt"), c.errors) << what;
  }
}

// --version prints the program's name and the family's version and nothing
// else, before any other word is looked at, and makes no settings of the
// user's (a new user: only HOME is set); after "--" it is an argument.
TEST(ProgramCommandLines, VersionIsOneLineAndMakesNoSettings) {
  const std::vector<std::string> cases[] = {
      {kRemalot, "--version"}, {kRemalot, "--frob", "--version"},
      {kZrfala, "--version"},  {kZrfala, "say", "casa", "--version"},
      {kZrenvia, "--version"}, {kZrenvia, "--once", "--version"}};
  testing::TempDir dir;
  for (const std::vector<std::string>& words : cases) {
    const int code =
        testing::run({.directory = dir.path(),
                      .system_directory = "",
                      .arguments = words,
                      .output = dir / "out.txt",
                      .errors = dir / "errors.txt",
                      .input = "/dev/null",
                      .environment = {"HOME=" + dir / "home", "ZORAVE_SYSDIR", "XDG_CONFIG_HOME",
                                      "XDG_DATA_HOME", "SDL_AUDIODRIVER=dummy"}});
    const std::string what = ::testing::PrintToString(words);
    const std::string program = fs::path(words[0]).filename().string();
    EXPECT_EQ(code, 0) << what;
    EXPECT_EQ(read_file(dir / "out.txt"), program + " " + ZORAVE_VERSION + "\n") << what;
    EXPECT_EQ(read_file(dir / "errors.txt"), "") << what;
    EXPECT_FALSE(fs::exists(dir / "home")) << what;
  }
  // After "--" the word is an argument, refused as one.
  EXPECT_EQ(testing::run({.directory = dir.path(),
                          .system_directory = dir.path(),
                          .arguments = {kRemalot, "--", "--version"},
                          .output = dir / "out.txt",
                          .errors = dir / "errors.txt",
                          .input = "/dev/null",
                          .environment = {"SDL_AUDIODRIVER=dummy"}}),
            2);
  EXPECT_EQ(read_file(dir / "errors.txt"), "remalot: unexpected argument: --version\n");
}

// Standard output that cannot take what is written (a full disk) ends the
// program with 1 and a line on standard error, whichever way it ends.
TEST(ProgramCommandLines, OutputThatCannotBeWrittenEndsWithOne) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::string> cases[] = {{kZrfala, "number", "12"}, {kZrfala, "engines"},
                                            {kZrfala, "--help"},       {kRemalot, "--help"},
                                            {kRemalot, "--version"},   {kZrfala, "--version"},
                                            {kZrenvia, "--version"}};
  testing::TempDir dir;
  for (const std::vector<std::string>& words : cases) {
    const int code = testing::run({.directory = dir.path(),
                                   .system_directory = dir.path(),
                                   .arguments = words,
                                   .output = "/dev/full",
                                   .errors = dir / "errors.txt",
                                   .input = "/dev/null",
                                   .environment = {"SDL_AUDIODRIVER=dummy"}});
    const std::string what = ::testing::PrintToString(words);
    EXPECT_EQ(code, 1) << what;
    const std::string program = fs::path(words[0]).filename().string();
    EXPECT_EQ(read_file(dir / "errors.txt"),
              program + ": cannot write the output: No space left on device\n")
        << what;
  }
}

}  // namespace
}  // namespace zorave
