// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/kit_file.h"

#include <fstream>

namespace zorave::voicekit {

// Writes the bytes to `path` plus ".tmp" and renames that over `path`, so a failed write leaves an
// existing target as it was; `error` is set only on failure.
bool write_kit_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, so this one check covers both.
    if (!out.flush()) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) error = "cannot write " + path.string() + ": " + failure.message();
  return !failure;
}

}  // namespace zorave::voicekit
