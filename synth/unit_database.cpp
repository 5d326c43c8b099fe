// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/unit_database.h"

#include <algorithm>

#include "riff/little_endian.h"

namespace zorave::synth {
namespace {

// The whole index file; nothing when it does not open, is larger than an
// index can be (refused before anything is read) or cannot be read whole.
std::optional<std::vector<uint8_t>> read_index_file(platform::FileSystem& files,
                                                    const std::string& path) {
  const std::unique_ptr<platform::RandomAccessFile> file = files.open_random_access(path);
  if (file == nullptr || file->size() > UnitIndex::kLargestFileSize) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(file->size()));
  // A short read counts as failure, so a partly read index is never searched.
  if (file->read_at(0, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace

// The entry must be below count(); nothing is checked here. The view points into the index bytes
// and is valid only as long as they are.
std::string_view UnitIndex::name_of(size_t entry) const {
  const uint8_t* at = bytes_.data() + entry * kEntrySize;
  // A length byte above 8 is cut to 8, which keeps the view out of the length and offset fields.
  const size_t length = std::min<size_t>(at[0], kNameCapacity);
  return std::string_view(reinterpret_cast<const char*>(at + 1), length);
}

std::optional<UnitEntry> UnitIndex::find(std::string_view name) const {
  size_t low = 0;
  size_t high = count();
  // The name, if present, lies in low up to but not including high. With 5 entries the first probe
  // is 2; a greater name leaves 3 to 5 and probes 4. This relies on the file's sort order, and an
  // empty index finds nothing.
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const std::string_view candidate = name_of(middle);
    if (candidate == name) {
      const uint8_t* at = bytes_.data() + middle * kEntrySize;
      return UnitEntry{riff::read_u16(at + 9), riff::read_u32(at + 11)};
    }
    if (candidate < name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

bool usable_directory(platform::FileSystem& files, const std::string& directory) {
  return !directory.empty() && files.can_enter_directory(directory);
}

bool VoiceDatabase::open_in(platform::FileSystem& files, const DatabaseDirectories& directories,
                            const std::string& database_name) {
  // Closing first means a failed open never leaves the previous database in use.
  close();
  files_ = &files;
  directories_ = directories;
  return open_files(database_name);
}

bool VoiceDatabase::open_files(const std::string& database_name) {
  const std::string base = directories_.diphones + database_name;
  std::optional<std::vector<uint8_t>> index = read_index_file(*files_, base + ".IND");
  if (!index) return false;
  index_ = UnitIndex(std::move(*index));
  data_ = files_->open_random_access(base + ".DIF");
  // is_open() looks at the data file alone, so an index loaded without its data file still counts
  // as not open.
  return data_ != nullptr;
}

// The file system and the directories are kept, so letter recordings can still be opened after
// closing.
void VoiceDatabase::close() {
  index_ = UnitIndex();
  data_.reset();
}

size_t VoiceDatabase::read_data(uint32_t offset, uint8_t* out, size_t count) const {
  // A closed database reads as 0 bytes.
  if (data_ == nullptr) return 0;
  return data_->read_at(offset, out, count);
}

std::unique_ptr<platform::RandomAccessFile> VoiceDatabase::open_letter_recording(
    std::string_view name) const {
  // Null only until the first open_in, which sets it even when the open then fails.
  if (files_ == nullptr) return nullptr;
  return files_->open_random_access(directories_.letters + std::string(name) + ".wav");
}

}  // namespace zorave::synth
