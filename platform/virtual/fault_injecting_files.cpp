// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/fault_injecting_files.h"

namespace zorave::platform {
namespace {

// Reads pass through until one fails; the file then reads as ended and
// failed, as a file whose disk gave a read error does.
class FaultInjectingInput : public InputFile {
 public:
  FaultInjectingInput(std::unique_ptr<InputFile> file, OperationFaults& faults, std::string path)
      : file_(std::move(file)), faults_(faults), path_(std::move(path)) {}

  bool read_line(std::string& line) override {
    if (broken()) {
      line.clear();
      return false;
    }
    return file_->read_line(line);
  }
  // A read of nothing is no operation: it has nothing to lose.
  size_t read(char* buffer, size_t size) override {
    return size > 0 && broken() ? 0 : file_->read(buffer, size);
  }
  size_t skip(size_t size) override { return size > 0 && broken() ? 0 : file_->skip(size); }
  bool at_end() override { return failed_ || file_->at_end(); }
  bool failed() const override { return failed_ || file_->failed(); }

 private:
  // Counts one read; true when the file cannot be read any more.
  bool broken() {
    if (!failed_ && faults_.fails(Operation::kRead, path_)) failed_ = true;
    return failed_;
  }

  std::unique_ptr<InputFile> file_;
  OperationFaults& faults_;
  std::string path_;
  bool failed_ = false;
};

// Each read at an offset may fail on its own, as a short read.
class FaultInjectingRandomAccess : public RandomAccessFile {
 public:
  FaultInjectingRandomAccess(std::unique_ptr<RandomAccessFile> file, OperationFaults& faults,
                             std::string path)
      : file_(std::move(file)), faults_(faults), path_(std::move(path)) {}

  uint64_t size() const override { return file_->size(); }
  size_t read_at(uint64_t offset, uint8_t* out, size_t count) const override {
    if (count > 0 && faults_.fails(Operation::kRead, path_)) return 0;
    return file_->read_at(offset, out, count);
  }

 private:
  std::unique_ptr<RandomAccessFile> file_;
  OperationFaults& faults_;
  std::string path_;
};

// A write or flush that fails loses what it was given, and the failure
// sticks: later writes take nothing and the close reports the loss.
class FaultInjectingOutput : public OutputFile {
 public:
  FaultInjectingOutput(std::unique_ptr<OutputFile> file, OperationFaults& faults, std::string path)
      : file_(std::move(file)), faults_(faults), path_(std::move(path)) {}

  bool write(std::string_view bytes) override {
    return !broken(Operation::kWrite) && file_->write(bytes);
  }
  bool flush() override { return !broken(Operation::kWrite) && file_->flush(); }
  bool close() override {
    const bool was_failed = failed_;
    const bool fails = !failed_ && faults_.fails(Operation::kClose, path_);
    // The file is closed either way.
    const bool closed = file_->close();
    return closed && !was_failed && !fails;
  }

 private:
  bool broken(Operation operation) {
    if (!failed_ && faults_.fails(operation, path_)) failed_ = true;
    return failed_;
  }

  std::unique_ptr<OutputFile> file_;
  OperationFaults& faults_;
  std::string path_;
  bool failed_ = false;
};

// An append or a flush that fails loses what it was given, and later
// appends take nothing; a write in place that fails writes nothing there
// but leaves the appends alone, as an overwrite of bytes the disk holds
// already needs no space. Each write, write in place and flush is one
// counted write.
class FaultInjectingSeekable : public SeekableFile {
 public:
  FaultInjectingSeekable(std::unique_ptr<SeekableFile> file, OperationFaults& faults,
                         std::string path)
      : file_(std::move(file)), faults_(faults), path_(std::move(path)) {}

  bool write(std::string_view bytes) override {
    if (!append_failed_ && fails(Operation::kWrite)) append_failed_ = true;
    return !append_failed_ && file_->write(bytes);
  }
  bool write_at(uint64_t offset, std::string_view bytes) override {
    return !fails(Operation::kWrite) && file_->write_at(offset, bytes);
  }
  uint64_t size() const override { return file_->size(); }
  bool flush() override {
    if (!append_failed_ && fails(Operation::kWrite)) append_failed_ = true;
    return !append_failed_ && file_->flush();
  }
  bool close() override {
    const bool fails_now = failure_.empty() && fails(Operation::kClose);
    // The file is closed either way.
    const bool closed = file_->close();
    return closed && failure_.empty() && !fails_now;
  }
  std::string failure() const override { return failure_.empty() ? file_->failure() : failure_; }

 private:
  bool fails(Operation operation) {
    if (!faults_.fails(operation, path_)) return false;
    if (failure_.empty()) failure_ = faults_.reason();
    return true;
  }

  std::unique_ptr<SeekableFile> file_;
  OperationFaults& faults_;
  std::string path_;
  bool append_failed_ = false;
  std::string failure_;
};

// A pending file whose write fails stays failed; a publish that fails
// leaves it pending, so that it vanishes with the object.
class FaultInjectingPending : public PendingFile {
 public:
  FaultInjectingPending(std::unique_ptr<PendingFile> file, OperationFaults& faults,
                        std::string directory)
      : file_(std::move(file)), faults_(faults), directory_(std::move(directory)) {}

  bool write(std::string_view bytes) override {
    return !broken(Operation::kWrite) && file_->write(bytes);
  }
  Result publish(const std::string& name) override {
    if (broken(Operation::kPublish)) return Result::kFailed;
    return file_->publish(name);
  }
  std::string failure() const override { return failure_.empty() ? file_->failure() : failure_; }

 private:
  bool broken(Operation operation) {
    if (failure_.empty() && faults_.fails(operation, directory_)) failure_ = faults_.reason();
    return !failure_.empty();
  }

  std::unique_ptr<PendingFile> file_;
  OperationFaults& faults_;
  std::string directory_;
  std::string failure_;
};

}  // namespace

std::unique_ptr<InputFile> FaultInjectingFileSystem::open_read(const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return nullptr;
  std::unique_ptr<InputFile> file = files_.open_read(path);
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultInjectingInput>(std::move(file), faults_, path);
}

std::unique_ptr<RandomAccessFile> FaultInjectingFileSystem::open_random_access(
    const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return nullptr;
  std::unique_ptr<RandomAccessFile> file = files_.open_random_access(path);
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultInjectingRandomAccess>(std::move(file), faults_, path);
}

std::unique_ptr<OutputFile> FaultInjectingFileSystem::create_new(const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return nullptr;
  return output(files_.create_new(path), path);
}

std::unique_ptr<OutputFile> FaultInjectingFileSystem::create_or_truncate(const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return nullptr;
  return output(files_.create_or_truncate(path), path);
}

std::unique_ptr<OutputFile> FaultInjectingFileSystem::output(std::unique_ptr<OutputFile> file,
                                                             const std::string& path) {
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultInjectingOutput>(std::move(file), faults_, path);
}

std::unique_ptr<SeekableFile> FaultInjectingFileSystem::create_seekable(const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return nullptr;
  std::unique_ptr<SeekableFile> file = files_.create_seekable(path);
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultInjectingSeekable>(std::move(file), faults_, path);
}

std::unique_ptr<PendingFile> FaultInjectingFileSystem::create_pending(const std::string& directory,
                                                                      std::string& failure) {
  if (faults_.fails(Operation::kOpen, directory)) {
    failure = faults_.reason();
    return nullptr;
  }
  std::unique_ptr<PendingFile> file = files_.create_pending(directory, failure);
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultInjectingPending>(std::move(file), faults_, directory);
}

bool FaultInjectingFileSystem::can_open_for_reading(const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return false;
  return files_.can_open_for_reading(path);
}

std::string FaultInjectingFileSystem::unreadable_reason(const std::string& path) {
  if (faults_.fails(Operation::kOpen, path)) return faults_.reason();
  return files_.unreadable_reason(path);
}

std::string FaultInjectingFileSystem::sync_directory(const std::string& directory) {
  if (faults_.fails(Operation::kWrite, directory)) return faults_.reason();
  return files_.sync_directory(directory);
}

}  // namespace zorave::platform
