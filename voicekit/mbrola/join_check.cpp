// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the second voice's joins: renders ten sentences through the
// voice's front end and the synthesizer over the kit's diphone database,
// and counts
//   - clicks at joins: a diphone join (the middle of a phoneme) with a
//     spike of the LPC residual within a few milliseconds of it, per second
//     of sound; espeak-ng's own rendering of the same sentences, measured
//     the same way at the middles of its phonemes, is the reference;
//   - digital-zero gaps: voiced phonemes holding a run of 10 ms or more of
//     exact zero samples;
//   - irregular vowel joins: every vowel between every vowel or silence on
//     either side (each pair of diphones joined in a vowel), spoken on a
//     falling pitch; a join is irregular where the pitch, measured every
//     5 ms across it, is not found or is more than 3 % off its target.
// With --max-clicks, --max-gaps and --max-irregular it fails (exit code 1)
// above any of them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "mbrolalib/diphone_database.h"
#include "mbrolalib/diphone_synthesizer.h"
#include "mbrolalib/phoneme_lines.h"
#include "mbrolavoice/voice_stages.h"
#include "platform/encoding.h"
#include "platform/host.h"
#include "platform/posix/private_profile.h"
#include "voicekit/espeak_voice.h"
#include "voicekit/sound_shaping.h"
#include "voicekit/tool_options.h"

namespace zorave::voicekit::mbrola {
namespace {

namespace db = zorave::mbrola;

constexpr int kRate = 16000;
constexpr int kFrame = kRate / 50;         // 20 ms frames for the LPC
constexpr int kOrder = 16;                 // LPC order
constexpr int kTolerance = kRate / 333;    // a spike this near a join is its click (3 ms)
constexpr int kShortestGap = kRate / 100;  // 10 ms of exact zeros
// Frames quieter than this (16-bit RMS) are silence, where a residual
// relative to the frame says nothing.
constexpr double kQuietFrame = 150;

// Statements, questions, exclamations, lists and numbers.
constexpr std::array<const char*, 10> kSentences = {
    "O menino comprou pão na padaria.",
    "Você quer tomate na salada?",
    "Que dia bonito!",
    "Comprei arroz, feijão, batata, leite e cebola.",
    "São quatorze horas e trinta minutos.",
    "A farmácia fica perto da escola.",
    "Onde está a chave do carro?",
    "Nós chegamos em 1998, no dia 25 de março.",
    "Cuidado com o degrau!",
    "Ligue para o número 3245, por favor.",
};

int fail(const std::string& message) {
  std::fprintf(stderr, "join_check: %s\n", message.c_str());
  return 1;
}

// The prediction coefficients of `x` (windowed) by Levinson-Durbin.
std::array<double, kOrder + 1> lpc(const float* x, int n) {
  std::vector<double> w(static_cast<size_t>(n));
  const double pi = 3.14159265358979323846;
  for (int k = 0; k < n; ++k)
    w[static_cast<size_t>(k)] = x[k] * (0.5 - 0.5 * std::cos(2 * pi * k / (n - 1)));
  std::array<double, kOrder + 1> r{}, a{};
  for (int lag = 0; lag <= kOrder; ++lag)
    for (int k = lag; k < n; ++k)
      r[static_cast<size_t>(lag)] += w[static_cast<size_t>(k)] * w[static_cast<size_t>(k - lag)];
  a[0] = 1;
  if (r[0] <= 0) return a;
  r[0] *= 1.0 + 1e-9;  // a touch of white noise keeps the recursion stable
  double e = r[0];
  for (int i = 1; i <= kOrder; ++i) {
    double acc = r[static_cast<size_t>(i)];
    for (int j = 1; j < i; ++j) acc += a[static_cast<size_t>(j)] * r[static_cast<size_t>(i - j)];
    const double k = -acc / e;
    std::array<double, kOrder + 1> next = a;
    for (int j = 1; j < i; ++j)
      next[static_cast<size_t>(j)] = a[static_cast<size_t>(j)] + k * a[static_cast<size_t>(i - j)];
    next[static_cast<size_t>(i)] = k;
    a = next;
    e *= 1 - k * k;
    if (e <= 0) break;
  }
  return a;
}

// Samples whose LPC residual exceeds `threshold` times their frame's
// residual RMS.
std::vector<int> residual_spikes(const std::vector<float>& s, double threshold) {
  std::vector<int> spikes;
  for (size_t at = kOrder; at + kFrame <= s.size(); at += kFrame) {
    double energy = 0;
    for (int k = 0; k < kFrame; ++k) energy += s[at + k] * s[at + k];
    if (std::sqrt(energy / kFrame) < kQuietFrame) continue;
    const auto a = lpc(&s[at], kFrame);
    std::vector<double> e(kFrame);
    double sum = 0;
    for (int k = 0; k < kFrame; ++k) {
      double v = s[at + k];
      for (int j = 1; j <= kOrder; ++j) v += a[static_cast<size_t>(j)] * s[at + k - j];
      e[static_cast<size_t>(k)] = v;
      sum += v * v;
    }
    const double rms = std::sqrt(sum / kFrame);
    for (int k = 0; k < kFrame; ++k)
      if (std::fabs(e[static_cast<size_t>(k)]) > threshold * rms)
        spikes.push_back(static_cast<int>(at) + k);
  }
  return spikes;
}

// The joins that have a spike within the tolerance; each join counts once.
int clicks_at(const std::vector<int>& joins, const std::vector<int>& spikes) {
  int clicks = 0;
  for (int join : joins) {
    const auto near = std::lower_bound(spikes.begin(), spikes.end(), join - kTolerance);
    if (near != spikes.end() && *near <= join + kTolerance) ++clicks;
  }
  return clicks;
}

struct Phone {
  std::string name;
  int64_t start = 0;
  int64_t end = 0;
};

// The voice's phonemes with their places in the sound, on the
// synthesizer's own clock (milliseconds summed, then rounded).
std::vector<Phone> phones_of(const std::vector<std::string>& lines) {
  std::vector<Phone> phones;
  double clock_ms = 0;
  int64_t clock = 0;
  for (const std::string& text : lines) {
    db::PhonemeLine line;
    std::string error;
    if (!db::parse_phoneme_line(text, line, error) || line.kind != db::PhonemeLine::Kind::kPhoneme)
      continue;
    Phone phone{line.name, clock, 0};
    clock_ms += line.duration;
    clock = std::llround(clock_ms * kRate / 1000.0);
    phone.end = clock;
    phones.push_back(phone);
  }
  return phones;
}

// Vowels, glides, nasals, liquids and voiced fricatives: sounds voiced from
// end to end. Stops are not counted, voiced ones included: their closure is
// silent in espeak-ng's own rendering.
bool voiced(const std::string& name) {
  static const std::set<std::string> not_voiced = {"_", "p",  "t", "k",  "b", "d",  "g", "f",
                                                   "s", "s2", "x", "rr", "h", "tS", "dZ"};
  return !not_voiced.contains(name);
}

// Voiced phonemes holding a run of at least 10 ms of exact zeros.
int zero_gaps(const std::vector<Phone>& phones, const std::vector<short>& s, std::string& where) {
  int gaps = 0;
  for (const Phone& p : phones) {
    if (!voiced(p.name)) continue;
    int64_t run = 0, longest = 0;
    for (int64_t k = p.start; k < p.end && k < static_cast<int64_t>(s.size()); ++k) {
      run = s[static_cast<size_t>(k)] == 0 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= kShortestGap) {
      ++gaps;
      where += " " + p.name + "@" + std::to_string(p.start * 1000 / kRate) + "ms";
    }
  }
  return gaps;
}

std::vector<short> synthesize(const db::DiphoneDatabase& database,
                              const std::vector<std::string>& lines) {
  db::DiphoneSynthesizer synthesizer(database);
  synthesizer.set_no_error(true);
  std::string text, error;
  for (const std::string& line : lines) text += line + "\r\n";
  synthesizer.write(text, error);
  synthesizer.flush();
  std::vector<short> out;
  short buffer[4096];
  for (int n; (n = synthesizer.read(buffer, 4096)) > 0;) out.insert(out.end(), buffer, buffer + n);
  return out;
}

struct Figures {
  int clicks = 0;
  int joins = 0;
  double seconds = 0;
  int gaps = 0;
  int voiced = 0;
  double per_second() const { return seconds > 0 ? clicks / seconds : 0; }
};

// The middles of espeak-ng's phonemes in its own rendering of `text`.
bool espeak_figures(EspeakVoice& voice, const std::string& text, double threshold, Figures& f,
                    std::string& error) {
  std::vector<short> raw;
  std::vector<PhonemeMark> marks;
  if (!voice.render_marked(text, raw, marks)) {
    error = "espeak-ng refused " + text;
    return false;
  }
  auto s = resample(to_float(raw), voice.sample_rate(), kRate, error);
  if (!s) return false;
  for (float& v : *s) v *= 32767.0f;
  std::vector<int> starts;
  for (const auto& m : marks)
    starts.push_back(
        static_cast<int>(std::lround(static_cast<double>(m.sample) * kRate / voice.sample_rate())));
  std::vector<int> joins;
  for (size_t k = 0; k < marks.size(); ++k) {
    const auto& name = marks[k].name;
    if (name.empty() || name[0] == '_' || name == ";" || name == "'" || name == ",") continue;
    const int end = k + 1 < marks.size() ? starts[k + 1] : static_cast<int>(s->size());
    joins.push_back((starts[k] + end) / 2);
  }
  f.clicks += clicks_at(joins, residual_spikes(*s, threshold));
  f.joins += static_cast<int>(joins.size());
  f.seconds += static_cast<double>(s->size()) / kRate;
  return true;
}

void print(const char* who, const Figures& f, bool gaps) {
  std::printf("%-9s %3d clicks at %4d joins in %5.2f s: %.3f clicks per second", who, f.clicks,
              f.joins, f.seconds, f.per_second());
  if (gaps) std::printf("; %d of %d voiced phonemes with >= 10 ms of zeros", f.gaps, f.voiced);
  std::printf("\n");
}

// Where each click sits: the time and the phoneme, with the place in it.
void print_clicks(const std::vector<Phone>& phones, const std::vector<int>& joins,
                  const std::vector<int>& spikes) {
  for (int join : joins) {
    const auto near = std::lower_bound(spikes.begin(), spikes.end(), join - kTolerance);
    if (near == spikes.end() || *near > join + kTolerance) continue;
    for (const Phone& p : phones)
      if (join >= p.start && join < p.end)
        std::printf("  click at %.3f s, %s at %lld%%\n", static_cast<double>(*near) / kRate,
                    p.name.c_str(),
                    static_cast<long long>((*near - p.start) * 100 /
                                           std::max<int64_t>(p.end - p.start, 1)));
  }
}

// The figures of the voice's own rendering of `lines`.
Figures voice_figures(const db::DiphoneDatabase& database, const std::vector<std::string>& lines,
                      double threshold, bool verbose, const char* sentence) {
  const std::vector<Phone> phones = phones_of(lines);
  const std::vector<short> sound = synthesize(database, lines);
  std::vector<int> joins;
  for (const Phone& p : phones)
    if (p.name != "_") joins.push_back(static_cast<int>((p.start + p.end) / 2));
  const std::vector<int> spikes =
      residual_spikes(std::vector<float>(sound.begin(), sound.end()), threshold);
  Figures f;
  f.clicks = clicks_at(joins, spikes);
  f.joins = static_cast<int>(joins.size());
  f.seconds = static_cast<double>(sound.size()) / kRate;
  std::string where;
  f.gaps = zero_gaps(phones, sound, where);
  for (const Phone& p : phones) f.voiced += voiced(p.name) ? 1 : 0;
  if (verbose) {
    std::printf("%s: %d clicks, %d gaps%s\n", sentence, f.clicks, f.gaps, where.c_str());
    print_clicks(phones, joins, spikes);
  }
  return f;
}

// The vowels of the voice, whose joins the sweep measures.
constexpr std::array<const char*, 12> kVowels = {"a",  "@", "e",  "ee", "en", "i",
                                                 "in", "o", "on", "oo", "u",  "un"};
// The swept vowel: from 250 to 450 ms, its pitch falling from 125 to 105 Hz
// (through the database's own), joined at 350 ms.
constexpr int kSweptStart = 250, kSweptLength = 200;
constexpr double kSweptHigh = 125, kSweptLow = 105;
constexpr double kPitchTolerance = 0.03;

// The pitch around `centre` near `expected` Hz (the strongest correlation
// of 20 ms of sound with itself between 0.8 and 1.25 times the expected
// period, between samples by a parabola); 0 where the sound there is not
// periodic (a correlation below 0.7).
double pitch_near(const std::vector<short>& s, int centre, double expected) {
  constexpr int kWidth = kRate / 50;
  const int shortest = static_cast<int>(kRate / expected / 1.25);
  const int longest = static_cast<int>(kRate / expected / 0.8) + 1;
  const int from = centre - kWidth / 2;
  if (from < 0 || from + kWidth + longest + 1 > static_cast<int>(s.size())) return 0;
  std::vector<double> c(static_cast<size_t>(longest) + 2, 0.0);
  for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (int n = 0; n < kWidth; ++n) {
      const double a = s[static_cast<size_t>(from + n)], b = s[static_cast<size_t>(from + n + lag)];
      xy += a * b;
      xx += a * a;
      yy += b * b;
    }
    c[static_cast<size_t>(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
  }
  int best = shortest;
  for (int lag = shortest; lag <= longest; ++lag)
    if (c[static_cast<size_t>(lag)] > c[static_cast<size_t>(best)]) best = lag;
  const auto at = static_cast<size_t>(best);
  if (c[at] < 0.7) return 0;
  const double d = c[at - 1] - 2 * c[at] + c[at + 1];
  const double shift = d == 0 ? 0 : 0.5 * (c[at - 1] - c[at + 1]) / d;
  return kRate / (best + shift);
}

struct Sweep {
  int joins = 0;
  int irregular = 0;
};

// The swept vowel between `before` and `after`; false where the pitch
// across its join strays, with the worst place in `where`.
bool regular_join(const db::DiphoneDatabase& database, const std::string& before,
                  const std::string& vowel, const std::string& after, std::string& where) {
  const std::vector<std::string> lines = {"_ 100", before + " 150",
                                          vowel + " " + std::to_string(kSweptLength) + " 0 " +
                                              std::to_string(kSweptHigh) + " 100 " +
                                              std::to_string(kSweptLow),
                                          after + " 150", "_ 100"};
  const std::vector<short> sound = synthesize(database, lines);
  const int join = kSweptStart + kSweptLength / 2;
  for (int ms = join - 20; ms <= join + 20; ms += 5) {
    const double target = kSweptHigh + (kSweptLow - kSweptHigh) * (ms - kSweptStart) / kSweptLength;
    const double pitch = pitch_near(sound, ms * kRate / 1000, target);
    if (std::fabs(pitch - target) > kPitchTolerance * target) {
      char text[96];
      std::snprintf(text, sizeof text, "%s %s %s: %.1f Hz for %.1f at %+d ms", before.c_str(),
                    vowel.c_str(), after.c_str(), pitch, target, ms - join);
      where = text;
      return false;
    }
  }
  return true;
}

// Every vowel between every vowel or silence on each side.
Sweep sweep_vowel_joins(const db::DiphoneDatabase& database, bool verbose) {
  std::vector<std::string> sides = {"_"};
  sides.insert(sides.end(), kVowels.begin(), kVowels.end());
  Sweep sweep;
  for (const char* vowel : kVowels) {
    for (const std::string& before : sides) {
      for (const std::string& after : sides) {
        ++sweep.joins;
        std::string where;
        if (regular_join(database, before, vowel, after, where)) continue;
        ++sweep.irregular;
        if (verbose) std::printf("  irregular join: %s\n", where.c_str());
      }
    }
  }
  return sweep;
}

// False, with the reason, when `option` is given and `value` is above it.
bool within(const ToolOptions& options, const std::string& option, double value, const char* what) {
  if (options.get(option).empty() || value <= std::atof(options.get(option).c_str())) return true;
  std::printf("more %s than %s\n", what, options.get(option).c_str());
  return false;
}

int run(int argc, char** argv) {
  ToolOptions options{{{"--threshold", "7"}}};
  if (!options.parse(argc, argv, {"--database"}))
    return fail(
        "usage: join_check --database FILE [--threshold K] [--max-clicks PER_SECOND] "
        "[--max-gaps N] [--max-irregular N] [--verbose 1]\n"
        "(the voice's data files are those of the settings in ZORAVE_SYSDIR)");
  const double threshold = std::atof(options.get("--threshold").c_str());
  db::DiphoneDatabase database;
  std::string error;
  if (!database.load_file(options.get("--database"), error)) return fail(error);
  if (database.sample_rate() != kRate) return fail("the database is not at 16000 Hz");

  const auto installation = platform::make_host_installation();
  const auto files = platform::make_host_files();
  const auto registry = platform::make_host_registry();
  platform::PrivateProfile profile{installation->system_directory()};
  config::Configuration configuration{profile, *files,
                                      config::start_directory_from(files->current_directory())};
  EspeakVoice voice("pt-br");
  if (!voice.ready()) return fail(voice.error());

  Figures ours, reference;
  for (const char* sentence : kSentences) {
    mbrolavoice::StageRequest request;
    request.stage = mbrolavoice::VoiceStage::kLines;
    request.text = platform::utf8_to_cp1252(sentence);
    const auto lines = mbrolavoice::voice_stage_lines(
        *files, configuration, *registry, *installation, request,
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }, error);
    if (!lines) return fail(platform::cp1252_to_utf8(error));
    const Figures one =
        voice_figures(database, *lines, threshold, !options.get("--verbose").empty(), sentence);
    ours.clicks += one.clicks;
    ours.joins += one.joins;
    ours.seconds += one.seconds;
    ours.gaps += one.gaps;
    ours.voiced += one.voiced;
    if (!espeak_figures(voice, sentence, threshold, reference, error)) return fail(error);
  }
  print("voice", ours, true);
  print("espeak-ng", reference, false);
  const Sweep sweep = sweep_vowel_joins(database, !options.get("--verbose").empty());
  std::printf("vowel joins: %d of %d with an irregular period\n", sweep.irregular, sweep.joins);
  const bool clicks = within(options, "--max-clicks", ours.per_second(), "clicks per second");
  const bool gaps = within(options, "--max-gaps", ours.gaps, "digital-zero gaps");
  const bool joins = within(options, "--max-irregular", sweep.irregular, "irregular vowel joins");
  return clicks && gaps && joins ? 0 : 1;
}

}  // namespace
}  // namespace zorave::voicekit::mbrola

int main(int argc, char** argv) {
  return zorave::voicekit::mbrola::run(argc, argv);
}
