// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/units/unit_database_writer.h"

#include <algorithm>
#include <filesystem>

#include "synth/unit_index_writer.h"
#include "voicekit/kit_file.h"

namespace zorave::voicekit {
namespace {

constexpr size_t kEntrySize = synth::UnitIndex::kEntrySize;
constexpr size_t kNameCapacity = synth::UnitIndex::kNameCapacity;

}  // namespace

bool build_database_image(const UnitSounds& units, DatabaseImage& image, std::string& error) {
  image = DatabaseImage();
  image.index.reserve(units.size() * kEntrySize);
  // std::map orders the names by char; the names are ASCII, so this is
  // the byte order the synthesizer's binary search expects.
  for (const auto& [name, samples] : units) {
    if (name.empty() || name.size() > kNameCapacity) {
      error = "the unit name \"" + name + "\" does not have 1 to 8 characters";
      return false;
    }
    if (samples.size() > kLongestUnit) {
      error = "the unit " + name + " is longer than " + std::to_string(kLongestUnit) + " samples";
      return false;
    }
    synth::append_index_entry(image.index, name, static_cast<uint16_t>(samples.size()),
                              static_cast<uint32_t>(image.data.size()));
    image.data.insert(image.data.end(), samples.begin(), samples.end());
  }
  return true;
}

bool write_database(const std::string& directory, const std::string& name,
                    const DatabaseImage& image, std::string& error) {
  const std::filesystem::path base = std::filesystem::path(directory) / name;
  // The data first: an index never points into a data file older than it.
  return write_kit_file(base.string() + ".DIF", image.data, error) &&
         write_kit_file(base.string() + ".IND", image.index, error);
}

}  // namespace zorave::voicekit
