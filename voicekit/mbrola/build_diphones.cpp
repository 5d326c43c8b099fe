// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the MBROLA-interface library's diphone database from espeak-ng
// renderings: one carrier per diphone at a constant pitch, cut at the
// phoneme events, pitch-marked and level-matched; then writes the diphone
// list (.dfn) from the database's own index.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mbrolalib/diphone_database.h"
#include "voicekit/espeak_voice.h"
#include "voicekit/mbrola/diphone_cutting.h"
#include "voicekit/mbrola/voice_phonemes.h"
#include "voicekit/progress.h"
#include "voicekit/sound_shaping.h"
#include "voicekit/tool_options.h"

namespace zorave::voicekit::mbrola {
namespace {

namespace db = zorave::mbrola;

// Turns a voice's speech into a set of two-phoneme cuts that share one pitch period. run() drives
// it all: it measures the period on a reference carrier, then renders and cuts one carrier after
// another with that same period. render() puts samples and marks on one time axis, which the
// cutting relies on. Levels are matched once the set is complete, and the list is written last
// because it is read back from the finished database. Helpers that return false leave the reason
// in an error string, which run() passes to fail() where it ends the program.
constexpr int kRate = 16000;
// 30 ms at 16 kHz. This integer is distinct from mbrola::kSilence, the phoneme name, so the
// qualifier must stay wherever the name is meant.
constexpr int kSilence = 480;  // samples of silence added at each end of a carrier
constexpr int kEdge = 160;     // samples whose level is matched at a join

// Returns 1 so that a caller can report and leave with a single return statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "build_diphones: %s\n", message.c_str());
  return 1;
}

// Marks index into samples with the leading silence counted in, and samples are floats on the
// 16-bit scale.
struct Rendering {
  std::vector<float> samples;
  std::vector<PhonemeMark> marks;
};

// Renders a carrier at the database's rate with silence at both ends.
bool render(EspeakVoice& voice, const std::string& text, Rendering& out, std::string& error) {
  std::vector<short> raw;
  std::vector<PhonemeMark> marks;
  if (!voice.render_marked(text, raw, marks)) {
    error = "espeak-ng refused " + text;
    return false;
  }
  auto resampled = resample(to_float(raw), voice.sample_rate(), kRate, error);
  if (!resampled) return false;
  out.samples.assign(kSilence, 0.0f);
  // The kit's shaping works on full scale 1; the database keeps 16-bit values.
  for (float v : *resampled) out.samples.push_back(v * 32767.0f);
  out.samples.insert(out.samples.end(), kSilence, 0.0f);
  out.marks = spoken_marks(marks);
  // Marks arrive counted at the voice's own rate, so they are rescaled and then shifted past the
  // leading silence. At a voice rate of 22050 Hz, sample 11025 would become 480 + 8000 = 8480. The
  // product is taken in double because a 32-bit int would overflow beyond sample 134217.
  for (auto& m : out.marks)
    m.sample =
        kSilence +
        static_cast<int>(std::lround(static_cast<double>(m.sample) * kRate / voice.sample_rate()));
  return true;
}

// Built directly instead of rendered: 320 zero samples with the boundary in the middle, at 160,
// which leaves one full matching edge on each side.
db::DiphoneRecording silence_diphone() {
  db::DiphoneRecording d;
  d.left = d.right = mbrola::kSilence;
  d.samples.assign(2 * kEdge, 0);
  d.boundary = kEdge;
  return d;
}

bool write_file(const std::string& path, const std::string& text) {
  // Binary mode matters because the database bytes pass through here too, and newline translation
  // would alter them.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The diphone list, one "left right" a line, taken from the database file.
bool write_diphone_list(const std::string& database_path, const std::string& list_path,
                        std::string& error) {
  db::DiphoneDatabase database;
  if (!database.load_file(database_path, error)) return false;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept as
  // the name.
  const std::string file = database_path.substr(database_path.find_last_of('/') + 1);
  std::string text = "; the diphones of the database " + file + ", one pair a line\n";
  for (const auto& d : database.diphones())
    text += database.phonemes()[d.left] + " " + database.phonemes()[d.right] + "\n";
  if (!write_file(list_path, text)) {
    error = "cannot write " + list_path;
    return false;
  }
  return true;
}

// Phoneme sequences, one a line in the voice's names separated by blanks
// (what the voice's front end makes of its words), in place of every pair.
bool read_sequences(const std::string& path, std::vector<std::vector<std::string>>& sequences,
                    std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const auto names = voice_phoneme_names();
  // Drops the default pairs the caller passed in, but only once the file has been opened.
  sequences.clear();
  std::string line;
  // Blank lines are counted too, so the number in an error matches the line in the file, though
  // they add no sequence.
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::vector<std::string> sequence;
    for (std::string name; words >> name;) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        error = path + ":" + std::to_string(number) + ": not a phoneme of the voice: " + name;
        return false;
      }
      sequence.push_back(name);
    }
    if (!sequence.empty()) sequences.push_back(std::move(sequence));
  }
  return true;
}

// The period of the monotone espeak-ng speaks at `pitch` (espeak-ng's 0 to
// 100).
bool monotone_period(EspeakVoice& voice, int pitch, int& period, std::string& error) {
  voice.set_pitch(pitch);
  Rendering reference;
  if (!render(voice, "[[t'a:ta]]", reference, error)) return false;
  period = estimate_period(reference.samples, kRate / 400, kRate / 60);
  if (period == 0) error = "no constant pitch found in espeak-ng's rendering";
  return period != 0;
}

// Sets the voice to the monotone nearest `hertz` (0: the voice's own), whose
// period is `period`. espeak-ng's pitch setting rises with the pitch, so the
// nearest is found by halving its range; a setting too low to measure is
// below the wanted pitch.
bool monotone_at(EspeakVoice& voice, int hertz, int& period, std::string& error) {
  if (hertz <= 0) return monotone_period(voice, 50, period, error);
  const auto miss = [&](int setting) {
    int p = 0;
    std::string ignored;
    return monotone_period(voice, setting, p, ignored)
               ? std::fabs(static_cast<double>(kRate) / p - hertz)
               : 1e9;
  };
  int low = 0, high = 100;
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    std::string ignored;
    if (!monotone_period(voice, middle, period, ignored) ||
        static_cast<double>(kRate) / period < hertz) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return monotone_period(voice, miss(low) < miss(high) ? low : high, period, error);
}

int run(int argc, char** argv) {
  ToolOptions options{{{"--voice", "pt-br"}}};
  if (!options.parse(argc, argv, {"--out", "--dfn"})) {
    return fail(
        "usage: build_diphones --out FILE --dfn FILE [--pitch HZ] [--sequences FILE] "
        "[--voice NAME] [--report FILE]");
  }
  const auto start = std::chrono::steady_clock::now();
  EspeakVoice voice(options.get("--voice"));
  if (!voice.ready()) return fail(voice.error());
  voice.set_pitch_range(0);
  std::string error;
  int period = 0;
  if (!monotone_at(voice, std::atoi(options.get("--pitch").c_str()), period, error))
    return fail(error);

  std::vector<std::vector<std::string>> sequences = every_pair_sequences();
  if (!options.get("--sequences").empty() &&
      !read_sequences(options.get("--sequences"), sequences, error))
    return fail(error);
  const auto pairs = collect_pairs(sequences);
  std::vector<db::DiphoneRecording> diphones;
  std::vector<std::string> missing;
  Progress progress("diphones", pairs.size());
  for (const auto& pair : pairs) {
    progress.step(pair.first + "-" + pair.second);
    if (pair.first == mbrola::kSilence && pair.second == mbrola::kSilence) {
      diphones.push_back(silence_diphone());
      continue;
    }
    std::optional<db::DiphoneRecording> cut;
    for (const Carrier& carrier : carriers_for(pair)) {
      Rendering r;
      if (render(voice, carrier.text, r, error))
        cut = cut_diphone(pair, carrier, r.samples, r.marks, period, kSilence);
      if (cut) break;
    }
    if (cut) {
      diphones.push_back(std::move(*cut));
    } else {
      missing.push_back(pair.first + "-" + pair.second + " (" + carrier_for(pair).text + ")");
    }
  }
  match_levels(diphones, kEdge);
  const int pitch = static_cast<int>(std::lround(static_cast<double>(kRate) / period));
  const auto bytes = db::write_database(kRate, pitch, voice_phoneme_names(), diphones);
  const std::string out = options.get("--out");
  if (!write_file(out, std::string(bytes.begin(), bytes.end()))) return fail("cannot write " + out);
  if (!write_diphone_list(out, options.get("--dfn"), error)) return fail(error);
  std::string report = "diphones: " + std::to_string(diphones.size()) + " of " +
                       std::to_string(pairs.size()) + ", pitch " + std::to_string(pitch) +
                       " Hz\nnot renderable:\n";
  for (const auto& m : missing) report += "  " + m + "\n";
  if (!options.get("--report").empty()) write_file(options.get("--report"), report);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("diphone database %s: %zu diphones of %zu, %zu bytes, pitch %d Hz; %.1f s\n",
              out.c_str(), diphones.size(), pairs.size(), bytes.size(), pitch, took.count());
  return 0;
}

}  // namespace
}  // namespace zorave::voicekit::mbrola

int main(int argc, char** argv) {
  return zorave::voicekit::mbrola::run(argc, argv);
}
