// A directory of its own for one test on Windows, removed with everything in it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zorave::testing {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    static std::atomic<unsigned> made{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = (base / ("zorave-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                       std::to_string(made++)))
                  .string();
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // A Windows path, with backslashes.
  const std::string& path() const { return path_; }

  // Writes `bytes` unchanged to `name` in the directory; returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "\\" + name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

 private:
  std::string path_;
};

}  // namespace zorave::testing
