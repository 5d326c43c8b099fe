// SPDX-License-Identifier: GPL-3.0-or-later
// The voice database of the built-in synthesizer: the unit index (".IND"),
// held whole in memory, and the unit data file (".DIF"), kept open, both in
// the diphone directory; and the directory of the character recordings.
//
// Unit index: 15-byte entries without a header, sorted by name (ordinal):
//   0: name length (0 to 8); 1..8: name, upper case; 9..10: unit length,
//   little-endian; 11..14: offset of the unit in the data file, little-endian.
// A remainder shorter than 15 bytes at the end is ignored. An index of more
// than 65535 entries is a damaged one: it does not open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zorave::synth {

struct UnitEntry {
  uint16_t length = 0;
  uint32_t offset = 0;
};

class UnitIndex {
 public:
  static constexpr size_t kEntrySize = 15;
  static constexpr size_t kNameCapacity = 8;
  // A unit inventory is a few thousand diphones; an index of more entries
  // than this is not one.
  static constexpr size_t kLargestCount = 65535;
  // The largest index file, with the remainder that is ignored.
  static constexpr uint64_t kLargestFileSize = kLargestCount * kEntrySize + kEntrySize - 1;

  UnitIndex() = default;
  explicit UnitIndex(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t count() const { return bytes_.size() / kEntrySize; }
  // Binary search for an upper-case name.
  std::optional<UnitEntry> find(std::string_view name) const;

  std::string_view name_of(size_t entry) const;

 private:
  std::vector<uint8_t> bytes_;
};

// Where the database and the character recordings live.
struct DatabaseDirectories {
  std::string letters;   // the synthesizer letters directory, with a trailing "/"
  std::string diphones;  // the diphone directory, with a trailing "/"
};

// True when a directory is named and exists.
bool usable_directory(platform::FileSystem& files, const std::string& directory);

class VoiceDatabase {
 public:
  // Reads the whole index of the database in the diphone directory and
  // opens its data file; false when either file does not open. The
  // current directory is never changed.
  bool open_in(platform::FileSystem& files, const DatabaseDirectories& directories,
               const std::string& database_name);
  void close();
  bool is_open() const { return data_ != nullptr; }

  const DatabaseDirectories& directories() const { return directories_; }
  const UnitIndex& index() const { return index_; }
  // Reads up to `count` bytes of the data file at `offset`; the number read.
  size_t read_data(uint32_t offset, uint8_t* out, size_t count) const;
  // The recording `name` + ".wav" of the letters directory; null when it
  // does not open or the database was never opened.
  std::unique_ptr<platform::RandomAccessFile> open_letter_recording(std::string_view name) const;

 private:
  bool open_files(const std::string& database_name);

  // The file system the database was opened on; it outlives the open database.
  platform::FileSystem* files_ = nullptr;
  DatabaseDirectories directories_;
  UnitIndex index_;
  std::unique_ptr<platform::RandomAccessFile> data_;
};

}  // namespace zorave::synth
