// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a file of the kit whole or not at all: under a temporary name
// first, renamed into place when complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorave::voicekit {

// False with `error` naming the file when it cannot be written.
bool write_kit_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string& error);

}  // namespace zorave::voicekit
