// SPDX-License-Identifier: GPL-3.0-or-later
// Files and directories, as the core uses them. Every name is in the
// system's single-byte text; implementations convert at the boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zorave::platform {

// The longest line `read_line` gives: the rest of a longer line is skipped,
// so that a file without line ends cannot fill the memory. A file whose
// lines must reach their reader whole is read in pieces with `read`.
inline constexpr size_t kLongestLine = 1024 * 1024;

// What `unreadable_reason` says of a directory, a pipe or a device.
inline constexpr std::string_view kNotRegularFile = "not a regular file";

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads the next line without its line end (LF, or CR LF); false at the end
  // of the file or on a read error. A line longer than `kLongestLine` is cut
  // there.
  virtual bool read_line(std::string& line) = 0;
  // Reads up to `size` bytes; fewer only at the end of the file or on an
  // error (0 there).
  virtual size_t read(char* buffer, size_t size) = 0;
  // Skips up to `size` bytes without reading them where the file allows.
  virtual size_t skip(size_t size) = 0;
  virtual bool at_end() = 0;
  // True when a read error, not the end of the file, stopped the reading.
  virtual bool failed() const = 0;
};

// A file read at any offset, such as a data file that stays open while it is
// used.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  // The size when the file was opened.
  virtual uint64_t size() const = 0;
  // Reads up to `count` bytes at `offset`; the number read (short at the end
  // of the file or on an error).
  virtual size_t read_at(uint64_t offset, uint8_t* out, size_t count) const = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(std::string_view bytes) = 0;
  // Hands everything written so far to the system; false when it was lost.
  virtual bool flush() = 0;
  // Flushes and closes; false when anything written was lost.
  virtual bool close() = 0;
};

// A file written from its start, whose bytes already written can be
// written over in place: a file whose header tells the size of what
// follows it is written with its header first and the sizes filled in at
// the end, in constant memory.
class SeekableFile {
 public:
  virtual ~SeekableFile() = default;
  // Appends at the end. A failure sticks: later appends take nothing, so
  // that the file never holds a gap.
  virtual bool write(std::string_view bytes) = 0;
  // Writes over bytes the file holds already, from `offset`; false, and
  // nothing written, when they would reach past `size()`. What was
  // appended goes to the system first. It is tried also after an append
  // failed, over what the file then holds.
  virtual bool write_at(uint64_t offset, std::string_view bytes) = 0;
  // The bytes the file holds from its start: all that was appended while
  // nothing failed, and after a failure what the system took.
  virtual uint64_t size() const = 0;
  // Hands everything written so far to the system; false when some was lost.
  virtual bool flush() = 0;
  // Flushes and closes; false when anything written was lost.
  virtual bool close() = 0;
  // Why something failed, in the system's words (such as "No space left on
  // device"); empty while nothing has failed.
  virtual std::string failure() const = 0;
};

// A file being written in a directory without a name there yet: nobody
// sees it until it is complete and published, and a file never published
// leaves nothing behind.
class PendingFile {
 public:
  enum class Result { kDone, kNameTaken, kFailed };
  virtual ~PendingFile() = default;
  virtual bool write(std::string_view bytes) = 0;
  // Completes the file and gives it `name`, never replacing an existing file.
  // The file's bytes are on the disk before it has the name, so that a
  // power failure cannot leave it named but empty or short; the name itself
  // lasts once its directory is synchronized (`FileSystem::sync_directory`).
  // kNameTaken leaves it pending, to be published under another name.
  virtual Result publish(const std::string& name) = 0;
  // Why a write or the publishing failed, in the system's words (such as
  // "No space left on device"); empty while nothing has failed.
  virtual std::string failure() const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Files from outside (named by the user or found in a directory) open only
  // when they are regular files: a pipe, a device or a directory could block
  // or never end, and counts as a file that cannot be opened.
  virtual std::unique_ptr<InputFile> open_read(const std::string& path) = 0;
  virtual std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) = 0;
  // Creates a new file; fails when the name exists already.
  virtual std::unique_ptr<OutputFile> create_new(const std::string& path) = 0;
  // Creates the file, or empties it when it exists already.
  virtual std::unique_ptr<OutputFile> create_or_truncate(const std::string& path) = 0;
  // Creates the file, or empties it when it exists already, for writing in
  // place; null when it cannot be made.
  virtual std::unique_ptr<SeekableFile> create_seekable(const std::string& path) = 0;
  // A pending file in `directory`; null when none can be made there, with
  // the reason in `failure`.
  virtual std::unique_ptr<PendingFile> create_pending(const std::string& directory,
                                                      std::string& failure) = 0;
  // Why `path`, which exists, does not open with `open_read`: the system's
  // words (such as "Permission denied"), or `kNotRegularFile`; empty when it
  // opens, and when nothing of that name exists.
  virtual std::string unreadable_reason(const std::string& path) = 0;
  // Makes the names given in `directory` so far (the published files) last
  // through a power failure; why it could not, in the system's words, or
  // empty when done.
  virtual std::string sync_directory(const std::string& directory) = 0;
  // True when the file (or directory) of that name opens for reading.
  virtual bool can_open_for_reading(const std::string& path) = 0;
  // True when `path` is a directory that could be made the current one.
  virtual bool can_enter_directory(const std::string& path) = 0;
  // Why `path` cannot be made the current directory, in the system's words;
  // empty when it can.
  virtual std::string directory_failure(const std::string& path) = 0;
  // Makes the directory `path` and every missing directory above it,
  // private to the user (mode 700); directories already there stay as they
  // are. "" when all is well, else what went wrong: "cannot make the
  // directory NAME: REASON", NAME being the first that could not be made.
  virtual std::string make_directories(const std::string& path) = 0;
  virtual bool remove(const std::string& path) = 0;
  virtual bool file_exists(const std::string& path) = 0;
  virtual std::string current_directory() = 0;
  virtual bool change_directory(const std::string& path) = 0;
};

// Removes an output file that could not be written, when it is a regular
// file: a device or a pipe named as the output (such as /dev/full) is never
// removed.
inline void remove_failed_output(FileSystem& files, const std::string& path) {
  if (files.unreadable_reason(path) != kNotRegularFile) files.remove(path);
}

}  // namespace zorave::platform
