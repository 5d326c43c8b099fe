// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/synthesizer.h"

namespace zorave::synth {
namespace {

// Why a directory the synthesizer needs is not usable; empty when it is.
std::string directory_problem(platform::FileSystem& files, const char* what,
                              const std::string& directory) {
  if (directory.empty()) return std::string("no ") + what + " is named";
  // An empty answer means the directory can be used; otherwise it is the reason, which ends the
  // message.
  const std::string failure = files.directory_failure(directory);
  if (failure.empty()) return {};
  return std::string("the ") + what + " " + directory + " cannot be used: " + failure;
}

// A file that did not open: one that is there (a directory, say) cannot
// be read, any other is missing.
std::string file_problem(platform::FileSystem& files, const char* what, const std::string& path) {
  // Either test is enough to call the file present, so "is missing" is said only when both fail.
  const bool there = files.file_exists(path) || files.can_open_for_reading(path);
  return std::string("the ") + what + " " + path + (there ? " cannot be read" : " is missing");
}

// Which file of the voice database did not open, or could not be read.
std::string database_problem(platform::FileSystem& files, const std::string& directory,
                             const std::string& name) {
  if (name.empty()) return "no voice database is named";
  const std::string base = directory + name;
  const std::string index = base + ".IND";
  const std::unique_ptr<platform::RandomAccessFile> file = files.open_random_access(index);
  if (file == nullptr) return file_problem(files, "unit index", index);
  // Repeats the size limit that opening applies, because open_in answers only true or false. The
  // limit is 65535 entries of 15 bytes plus a remainder of 14, or 983039 bytes.
  if (file->size() > UnitIndex::kLargestFileSize) {
    return "the unit index " + index + " is larger than an index can be";
  }
  const std::string data = base + ".DIF";
  // With the data file there, it was the index that could not be read whole.
  if (files.can_open_for_reading(data)) return "the unit index " + index + " cannot be read";
  return file_problem(files, "unit data file", data);
}

}  // namespace

Synthesizer::Synthesizer(SynthesizerServices services)
    : services_(services), buffer_(services.output) {}

void Synthesizer::apply_synthesizer_settings(const SpeedSettings& settings) {
  // An open database stays as it is: a new database name takes effect only at the next
  // start_synthesizer.
  settings_ = settings;
  services_.output.set_playback(settings_.playback);
  services_.output.set_pause_lengths(settings_.pauses);
}

// Goes from the directories to the database, the rules and the exceptions, and returns at the
// first failure with its reason in start_failure_. The buffer comes last because started() asks
// only whether it is allocated.
int Synthesizer::start_synthesizer(const DatabaseDirectories& directories) {
  platform::FileSystem& files = services_.files;
  // Also clears the reason of an earlier failure, since a usable directory gives an empty text.
  start_failure_ = directory_problem(files, "letters directory", directories.letters);
  if (start_failure_.empty()) {
    start_failure_ = directory_problem(files, "diphone directory", directories.diphones);
  }
  if (!start_failure_.empty()) {
    // open_in, which closes the old database itself, is not reached on this path, so a database
    // from an earlier start is closed here.
    database_.close();
    return kVoiceDatabaseMissing;
  }
  if (!database_.open_in(files, directories, settings_.units.database_name)) {
    start_failure_ = database_problem(files, directories.diphones, settings_.units.database_name);
    return kVoiceDatabaseMissing;
  }
  // These are the directories open_in has just stored; the name is joined directly, which is why
  // the trailing "/" is required.
  const std::string& diphones = database_.directories().diphones;
  if (!rules_.load(files, diphones + kRulesFileName)) {
    start_failure_ = file_problem(files, "rules file", diphones + kRulesFileName);
    return kTranslatorFilesMissing;
  }
  if (!exceptions_.load(files, diphones + kExceptionsFileName)) {
    start_failure_ = file_problem(files, "exceptions file", diphones + kExceptionsFileName);
    return kTranslatorFilesMissing;
  }
  buffer_.allocate();
  return kStarted;
}

// The exceptions and the directory names are kept, so letters_directory() still answers
// afterwards. A new start_synthesizer loads the rules and opens the database again.
void Synthesizer::release_synthesizer() {
  buffer_.release();
  rules_.release();
  database_.close();
}

void Synthesizer::synthesize_phonemes(std::string_view phonemes,
                                      bool without_punctuation_silences) {
  concatenator_.synthesize_phonemes(phonemes, without_punctuation_silences);
}

// Uses only the rules and exceptions, so neither the voice database nor the output buffer takes
// part.
std::string Synthesizer::translate_to_phonemes(std::string_view text) {
  return translator_.translate_to_phonemes(text);
}

bool load_translator_files(platform::FileSystem& files, const std::string& diphone_directory,
                           RuleLists& rules, TranslatorExceptions& exceptions) {
  // The exceptions are not touched when the rules fail to load; when only the exceptions fail, the
  // rules have already been replaced.
  return rules.load(files, diphone_directory + kRulesFileName) &&
         exceptions.load(files, diphone_directory + kExceptionsFileName);
}

}  // namespace zorave::synth
