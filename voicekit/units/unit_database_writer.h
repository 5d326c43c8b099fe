// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a unit database: the index (".IND", 15-byte entries sorted by
// name) and the data file (".DIF", the samples of every unit one after
// the other), from units already in unsigned 8-bit samples.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "synth/output_buffer.h"
#include "synth/unit_database.h"

namespace zorave::voicekit {

// Unit name (upper case, at most 8 characters) -> samples.
using UnitSounds = std::map<std::string, std::vector<uint8_t>>;

struct DatabaseImage {
  std::vector<uint8_t> index;
  std::vector<uint8_t> data;
};

// The longest unit the format and the synthesizer's buffer take.
inline constexpr size_t kLongestUnit = synth::OutputBuffer::kLargestAppend;

// False with `error` when a name or a unit does not fit the format.
bool build_database_image(const UnitSounds& units, DatabaseImage& image, std::string& error);

// Writes DIRECTORY/NAME.IND and DIRECTORY/NAME.DIF.
bool write_database(const std::string& directory, const std::string& name,
                    const DatabaseImage& image, std::string& error);

}  // namespace zorave::voicekit
