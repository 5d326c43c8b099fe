// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the unit database of the built-in synthesizer. The inventory is
// what synthesis asks for: the system's own translator and concatenation
// run over a word list, the prompt texts and the number words, against an
// empty database, and every unit name looked up (fallbacks included) is a
// unit to record. Each is rendered from espeak-ng and written into NAME.IND
// and NAME.DIF; then the word list is synthesized again against the new
// database to count the lookups that find their unit.
//
//   build_units --rules FILE --exceptions FILE --words FILE --out DIR
//               --name NAME [--voice NAME] [--report FILE]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "voicekit/espeak_voice.h"
#include "voicekit/progress.h"
#include "voicekit/sound_shaping.h"
#include "voicekit/tool_options.h"
#include "voicekit/units/source_check.h"
#include "voicekit/units/unit_database_writer.h"
#include "voicekit/units/unit_inventory.h"
#include "voicekit/units/unit_renderer.h"

namespace zorave::voicekit {
namespace {

// The loud units (vowels) reach this level; no unit goes past the limit,
// and none stays below the floor, where 8 bits would leave a weak
// fricative (f, the strong r) hardly any steps.
constexpr float kUnitPeak = 0.85f;
constexpr float kUnitPeakLimit = 0.95f;
constexpr float kUnitPeakFloor = 0.3f;
// Share of the word list's lookups that must find their unit.
constexpr double kCoverageTarget = 0.995;

int fail(const std::string& message) {
  std::fprintf(stderr, "build_units: %s\n", message.c_str());
  return 1;
}

struct Language {
  synth::RuleLists rules;
  synth::TranslatorExceptions exceptions;
  std::vector<std::string> texts;  // the word list, then the spoken texts
};

bool load_language(const ToolOptions& options, Language& language, std::string& error) {
  error = check_rules_source(options.get("--rules"));
  if (error.empty()) error = check_exceptions_source(options.get("--exceptions"));
  if (!error.empty()) return false;
  platform::PosixFileSystem files;
  if (!language.rules.load(files, options.get("--rules")) ||
      !language.exceptions.load(files, options.get("--exceptions"))) {
    error = "cannot read the rules or the exceptions";
    return false;
  }
  if (!read_word_list(options.get("--words"), language.texts)) {
    error = "cannot read the word list " + options.get("--words") +
            " (Debian's wbrazilian installs /usr/share/dict/brazilian)";
    return false;
  }
  const std::vector<std::string> spoken = spoken_texts();
  language.texts.insert(language.texts.end(), spoken.begin(), spoken.end());
  return true;
}

LookupTally synthesize_all(const Language& language, const synth::VoiceDatabase& database) {
  SynthesisRun run(language.rules, language.exceptions, database);
  for (const std::string& text : language.texts) run.speak(text);
  return run.tally();
}

// One gain for the whole database keeps the voice's own balance between
// loud vowels and quiet consonants; the rare unit that would pass the
// limit is scaled down on its own, a very quiet one up to the floor.
UnitSounds level_and_convert(const std::map<std::string, std::vector<float>>& units) {
  std::vector<float> peaks;
  for (const auto& [name, sound] : units) peaks.push_back(peak_of(sound));
  std::sort(peaks.begin(), peaks.end());
  const float loud = peaks.empty() ? 1.0f : peaks[peaks.size() * 9 / 10];
  const float gain = loud > 0.0f ? kUnitPeak / loud : 1.0f;
  UnitSounds out;
  for (const auto& [name, sound] : units) {
    std::vector<float> scaled = sound;
    const float peak = peak_of(scaled) * gain;
    float own = gain;
    if (peak > kUnitPeakLimit) own = gain * kUnitPeakLimit / peak;
    if (peak > 0.0f && peak < kUnitPeakFloor) own = gain * kUnitPeakFloor / peak;
    for (float& s : scaled) s *= own;
    out[name] = to_unsigned_8bit(scaled);
  }
  return out;
}

struct Rendered {
  std::map<std::string, std::vector<float>> units;
  std::vector<std::string> skipped;  // with the reason
};

bool render_units(const ToolOptions& options, const LookupTally& inventory, Rendered& rendered,
                  size_t& period, std::string& error) {
  EspeakVoice voice(options.get("--voice"));
  if (!voice.ready()) {
    error = voice.error();
    return false;
  }
  UnitRenderer renderer(voice);
  period = renderer.period();
  Progress progress("unit database", inventory.units.size());
  for (const auto& [name, lookups] : inventory.units) {
    std::string why;
    std::vector<float> sound;
    if (name.size() > synth::UnitIndex::kNameCapacity) {
      rendered.skipped.push_back(name + ": longer than 8 characters");
    } else if (renderer.render(name, sound, why)) {
      rendered.units[name] = std::move(sound);
    } else {
      rendered.skipped.push_back(why);
    }
    progress.step(name);
  }
  return true;
}

void write_report(const std::string& path, const Rendered& rendered, const LookupTally& coverage,
                  size_t period, size_t data_bytes) {
  std::ofstream out(path, std::ios::trunc);
  out << "units: " << rendered.units.size() << ", " << data_bytes << " bytes\n";
  out << "pitch period: " << period << " samples\n";
  out << "lookups: " << coverage.lookups << ", found: " << coverage.found << " ("
      << coverage.found_share() * 100.0 << " %)\n";
  out << "noise bursts: " << coverage.noise_bursts << "\n";
  for (const std::string& text : coverage.noisy_texts) out << "  noise in: " << text << "\n";
  out << "not recorded:\n";
  for (const std::string& why : rendered.skipped) out << "  " << why << "\n";
  out << "missing lookups:\n";
  for (const auto& [name, count] : coverage.missing) out << "  " << name << " " << count << "\n";
  out << "every unit with its lookups:\n";
  for (const auto& [name, count] : coverage.units) out << "  " << name << " " << count << "\n";
}

int run(int argc, char** argv) {
  ToolOptions options{{{"--voice", "pt-br"}}};
  if (!options.parse(argc, argv, {"--rules", "--exceptions", "--words", "--out", "--name"})) {
    return fail(
        "usage: build_units --rules FILE --exceptions FILE --words FILE --out DIR --name NAME "
        "[--voice NAME] [--report FILE]");
  }
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  Language language;
  if (!load_language(options, language, error)) return fail(error);
  const LookupTally inventory = synthesize_all(language, synth::VoiceDatabase());
  Rendered rendered;
  size_t period = 0;
  if (!render_units(options, inventory, rendered, period, error)) return fail(error);
  DatabaseImage image;
  if (!build_database_image(level_and_convert(rendered.units), image, error) ||
      !write_database(options.get("--out"), options.get("--name"), image, error)) {
    return fail(error);
  }
  platform::PosixFileSystem files;
  synth::VoiceDatabase database;
  if (!database.open_in(files, {options.get("--out") + "/", options.get("--out") + "/"},
                        options.get("--name"))) {
    return fail("cannot open the database just written in " + options.get("--out"));
  }
  const LookupTally coverage = synthesize_all(language, database);
  if (!options.get("--report").empty()) {
    write_report(options.get("--report"), rendered, coverage, period, image.data.size());
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf(
      "unit database %s: %zu units, %zu bytes; %.2f %% of %llu lookups found, %llu noise bursts; "
      "%.1f s\n",
      options.get("--name").c_str(), rendered.units.size(), image.data.size(),
      coverage.found_share() * 100.0, static_cast<unsigned long long>(coverage.lookups),
      static_cast<unsigned long long>(coverage.noise_bursts), took.count());
  // The database is kept either way (the voice still speaks); the kit's
  // tests hold the targets.
  if (coverage.found_share() < kCoverageTarget || coverage.noise_bursts > 0) {
    std::fprintf(stderr, "build_units: warning: below 99.5 %% found or noise bursts; see %s\n",
                 options.get("--report").c_str());
  }
  return 0;
}

}  // namespace
}  // namespace zorave::voicekit

int main(int argc, char** argv) {
  return zorave::voicekit::run(argc, argv);
}
