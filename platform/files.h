// Files and directories, as the core uses them. Every name is in the
// system's single-byte text; implementations convert at the boundary.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zorave::platform {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads the next line without its line end (LF, or CR LF); false at the end
  // of the file or on a read error.
  virtual bool read_line(std::string& line) = 0;
  virtual bool at_end() = 0;
  // True when a read error, not the end of the file, stopped the reading.
  virtual bool failed() const = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(std::string_view bytes) = 0;
  // Flushes and closes; false when anything written was lost.
  virtual bool close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<InputFile> open_read(const std::string& path) = 0;
  // Creates a new file; fails when the name exists already.
  virtual std::unique_ptr<OutputFile> create_new(const std::string& path) = 0;
  enum class PublishResult { kDone, kNameTaken, kFailed };
  // Creates a new file of a unique name in `directory` (a name that no
  // program of the family takes for its own files) and stores that name.
  virtual std::unique_ptr<OutputFile> create_temporary(const std::string& directory,
                                                       std::string& name) = 0;
  // Gives the file `from` the name `to` without ever replacing an existing
  // `to`; on kNameTaken and kFailed `from` is left as it was.
  virtual PublishResult publish(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
  virtual bool file_exists(const std::string& path) = 0;
  virtual std::string current_directory() = 0;
  virtual bool change_directory(const std::string& path) = 0;
};

}  // namespace zorave::platform
