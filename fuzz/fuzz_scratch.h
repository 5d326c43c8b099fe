// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch directory where a fuzz target writes the files it reads back,
// made once per process and removed with everything in it at exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

inline const std::string& fuzz_scratch_directory() {
  static const std::string directory = zorave::testing::make_temp_directory("zorave-fuzz");
  // Registered once the name exists, so it runs while the name is still alive.
  static const bool cleanup_registered =
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(fuzz_scratch_directory(), ignored);
      }) == 0;
  (void)cleanup_registered;
  return directory;
}

// Writes the whole file; false when it could not be written.
inline bool fuzz_write_file(const std::string& path, std::string_view bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}
