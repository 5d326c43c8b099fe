// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolalib/mbrola_engine.h"

#include <cstring>
#include <filesystem>
#include <sstream>

namespace zorave::mbrola {

MbrolaEngine::MbrolaEngine(std::string family_directory)
    : family_directory_(std::move(family_directory)) {}

// Records the error and hands the code back, so that callers can fail in one return statement. A
// later success of write, flush or read does not clear it; init and reset do.
int MbrolaEngine::fail(int code, std::string text) {
  last_error_ = code;
  last_error_text_ = std::move(text);
  return code;
}

// The order is the priority, since init takes the first candidate that is a regular file. A bare
// name is tried last as given, relative to the working directory. An empty family directory adds
// no candidate.
std::vector<std::string> MbrolaEngine::database_candidates(const std::string& name) const {
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> out;
  if (!family_directory_.empty()) out.push_back(family_directory_ + "/terunatts/" + name);
  out.push_back("/usr/share/mbrola/" + name + "/" + name);
  out.push_back(name);
  return out;
}

int MbrolaEngine::init(const char* database, const char* renaming, const char* cloning) {
  // The old database goes before the new one is looked for, so a failed init leaves nothing
  // loaded.
  close();
  last_error_ = kNoError;
  last_error_text_.clear();
  if (database == nullptr || *database == '\0') return fail(kErrorArgument, "no database named");
  std::string error = "cannot find the database " + std::string(database);
  for (const std::string& path : database_candidates(database)) {
    std::error_code ec;
    // The error_code overload keeps an unreadable or missing path from throwing; such a path is
    // just passed over.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    auto loaded = std::make_unique<DiphoneDatabase>();
    if (!loaded->load_file(path, error)) {
      error = path + ": " + error;
      // A file that exists but does not load ends the search, so its own error is reported and not
      // hidden by a later candidate.
      break;
    }
    database_ = std::move(loaded);
    database_path_ = path;
    break;
  }
  if (!database_) return fail(kErrorDatabase, error);
  // Pairs change the loaded database itself, and those before a bad one have already taken effect.
  // The whole database is therefore dropped on failure.
  if (!apply_pairs(renaming, false) || !apply_pairs(cloning, true)) {
    const std::string text = last_error_text_;
    close();
    return fail(kErrorArgument, text);
  }
  // The synthesizer keeps a reference to the database, which must outlive it. Settings made before
  // init, or under an earlier database, are held in the engine and handed on here.
  synthesizer_ = std::make_unique<DiphoneSynthesizer>(*database_);
  synthesizer_->set_no_error(no_error_);
  synthesizer_->set_volume(volume_);
  // Zero means no rate was ever chosen, and the synthesizer then keeps the one it starts with.
  if (frequency_ > 0) synthesizer_->set_output_rate(frequency_);
  return kNoError;
}

// "old new old new ..." pairs of renaming or cloning.
bool MbrolaEngine::apply_pairs(const char* text, bool cloning) {
  // Null means no pairs, and a text of blanks alone has the same effect because the loop finds no
  // word.
  if (text == nullptr) return true;
  std::istringstream words{std::string(text)};
  std::string from, to;
  while (words >> from) {
    if (!(words >> to)) {
      fail(kErrorArgument,
           "an odd phoneme in the " + std::string(cloning ? "cloning" : "renaming"));
      return false;
    }
    const bool done = cloning ? database_->clone(from, to) : database_->rename(from, to);
    if (!done) {
      fail(kErrorArgument,
           "cannot " + std::string(cloning ? "clone " : "rename ") + from + " as " + to);
      return false;
    }
  }
  return true;
}

void MbrolaEngine::close() {
  // The synthesizer goes first because it refers to the database. The last error is left alone, so
  // it can still be read after closing.
  synthesizer_.reset();
  database_.reset();
  database_path_.clear();
}

int MbrolaEngine::write(const char* lines) {
  if (!synthesizer_) return fail(kErrorNoDatabase, "no database is loaded");
  if (lines == nullptr) return fail(kErrorArgument, "no lines given");
  std::string error;
  if (synthesizer_->write(lines, error)) return kNoError;
  // The code is derived from how the synthesizer's message begins, so rewording those messages
  // changes the codes. The line parser's messages begin with "phoneme", match neither prefix and
  // stay kErrorLine.
  int code = kErrorLine;
  if (error.rfind("unknown phoneme", 0) == 0) code = kErrorPhoneme;
  if (error.rfind("diphone", 0) == 0) code = kErrorDiphone;
  return fail(code, error);
}

int MbrolaEngine::flush() {
  if (!synthesizer_) return fail(kErrorNoDatabase, "no database is loaded");
  synthesizer_->flush();
  // Success is 1 here, while write, init and reset return 0 for it.
  return 1;
}

int MbrolaEngine::read(short* buffer, int wanted) {
  if (!synthesizer_) return fail(kErrorNoDatabase, "no database is loaded");
  return synthesizer_->read(buffer, wanted);
}

int MbrolaEngine::reset() {
  // Succeeds even with no database loaded; a loaded one stays, with its settings.
  last_error_ = kNoError;
  last_error_text_.clear();
  if (synthesizer_) synthesizer_->reset();
  return kNoError;
}

void MbrolaEngine::set_no_error(bool on) {
  no_error_ = on;
  if (synthesizer_) synthesizer_->set_no_error(on);
}

void MbrolaEngine::set_frequency(int hertz) {
  if (hertz <= 0) return;
  frequency_ = hertz;
  if (synthesizer_) synthesizer_->set_output_rate(hertz);
}

int MbrolaEngine::frequency() const {
  // The synthesizer's rate wins once there is one. Before that the chosen rate is reported, or
  // 16000 when none was chosen.
  if (synthesizer_) return synthesizer_->output_rate();
  return frequency_ > 0 ? frequency_ : 16000;
}

void MbrolaEngine::set_volume(float ratio) {
  // The negated comparison also turns away NaN, which fails every comparison. A refused ratio
  // leaves the old volume and sets no error.
  if (!(ratio >= 0) || ratio > 16) return;
  volume_ = ratio;
  if (synthesizer_) synthesizer_->set_volume(ratio);
}

std::string MbrolaEngine::database_info(int index) const {
  if (!database_) return "";
  switch (index) {
    case 0:
      return "Brazilian Portuguese diphones (" + database_path_ + ")";
    case 1:
      return std::to_string(database_->phonemes().size()) + " phonemes, " +
             std::to_string(database_->diphones().size()) + " diphones, " +
             std::to_string(database_->sample_rate()) + " Hz, pitch " +
             std::to_string(database_->pitch()) + " Hz";
    case 2: {
      std::string names;
      for (const auto& name : database_->phonemes()) names += (names.empty() ? "" : " ") + name;
      return names;
    }
    default:
      return "";
  }
}

char* copy_text(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  // One byte is kept for the terminator: with size 4, "abcdef" becomes "abc".
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace zorave::mbrola
