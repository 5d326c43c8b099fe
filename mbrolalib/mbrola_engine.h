// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer library's state behind its C interface: the database in
// use, the synthesizer over it, the last error, and the phone objects the
// interface hands out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mbrolalib/diphone_database.h"
#include "mbrolalib/diphone_synthesizer.h"
#include "mbrolalib/phoneme_lines.h"

namespace zorave::mbrola {

// The interface's error numbers (0 is no error).
enum MbrolaError {
  kNoError = 0,
  kErrorDatabase = -1,    // the database cannot be found or read
  kErrorNoDatabase = -2,  // no database is loaded
  kErrorLine = -3,        // a line is not a phoneme line
  kErrorPhoneme = -4,     // a phoneme the database does not know
  kErrorDiphone = -5,     // a diphone the database lacks
  kErrorArgument = -6,    // a null or impossible argument
};

// A phone made through the interface: a name, a length and pitch points.
struct Phone {
  std::string name;
  float length = 0;
  std::vector<PitchTarget> targets;
};

class MbrolaEngine {
 public:
  // `family_directory` is where bare database names are looked up first
  // (in its terunatts/ directory).
  explicit MbrolaEngine(std::string family_directory);

  int init(const char* database, const char* renaming, const char* cloning);
  void close();
  int write(const char* lines);
  int flush();
  int read(short* buffer, int wanted);
  int reset();

  int last_error() const { return last_error_; }
  const std::string& last_error_text() const { return last_error_text_; }
  void set_no_error(bool on);
  bool no_error() const { return no_error_; }
  void set_frequency(int hertz);
  int frequency() const;
  void set_volume(float ratio);
  float volume() const { return volume_; }
  // The database's facts, one per index: nothing past the last.
  std::string database_info(int index) const;

  // Where a database name is found: the name itself when it is a path,
  // else the family's terunatts/ directory, else /usr/share/mbrola/NAME/NAME.
  std::vector<std::string> database_candidates(const std::string& name) const;

 private:
  int fail(int code, std::string text);
  bool apply_pairs(const char* text, bool cloning);

  std::string family_directory_;
  std::unique_ptr<DiphoneDatabase> database_;
  std::unique_ptr<DiphoneSynthesizer> synthesizer_;
  std::string database_path_;
  int last_error_ = kNoError;
  std::string last_error_text_;
  bool no_error_ = false;
  int frequency_ = 0;
  float volume_ = 1.0f;
};

// Copies `text` into `buffer` of `size` bytes, always ending it; the buffer.
char* copy_text(const std::string& text, char* buffer, int size);

}  // namespace zorave::mbrola
