// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary directories of tests and fuzz targets: a directory of its own
// for one test, removed with everything in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace zorave::testing {

// Makes a new, empty directory "PREFIX-XXXXXXXX" (a random name, private
// to the user) in the system's temporary directory and returns its path.
// Without it no test can run: the program stops with a message when it
// cannot be made.
inline std::string make_temp_directory(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  for (int attempt = 0; !error && attempt < 100; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    const fs::path candidate = base / (prefix + "-" + suffix);
    if (fs::create_directory(candidate, error)) {
      fs::permissions(candidate, fs::perms::owner_all, error);
      if (!error) return candidate.string();
    }
  }
  std::fprintf(stderr, "cannot make a temporary directory in %s: %s\n", base.string().c_str(),
               error.message().c_str());
  std::abort();
}

class TempDir {
 public:
  TempDir() : path_(make_temp_directory("zorave-test")) {}
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file (and its directories) below this directory; returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string full = *this / name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  std::string make_directory(const std::string& name) const {
    const std::string full = *this / name;
    std::filesystem::create_directories(full);
    return full;
  }

 private:
  std::string path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace zorave::testing
