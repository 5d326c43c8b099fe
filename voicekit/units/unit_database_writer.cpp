#include "voicekit/units/unit_database_writer.h"

#include <algorithm>
#include <filesystem>

#include "voicekit/kit_file.h"

namespace zorave::voicekit {
namespace {

constexpr size_t kEntrySize = synth::UnitIndex::kEntrySize;
constexpr size_t kNameCapacity = synth::UnitIndex::kNameCapacity;

void put_little_endian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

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
    image.index.push_back(static_cast<uint8_t>(name.size()));
    std::string padded = name;
    padded.resize(kNameCapacity, '\0');
    image.index.insert(image.index.end(), padded.begin(), padded.end());
    put_little_endian(image.index, static_cast<uint32_t>(samples.size()), 2);
    put_little_endian(image.index, static_cast<uint32_t>(image.data.size()), 4);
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
