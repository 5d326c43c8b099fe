// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the unit index: one 15-byte entry per unit, in the layout the
// synthesizer's UnitIndex reads. The entries must be written in ascending
// order of their names (byte by byte) for the binary search to find them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "riff/little_endian.h"
#include "synth/unit_database.h"

namespace zorave::synth {

// Appends the entry of a unit to `index` (a byte string or vector): the
// name's length, the name padded with zero bytes to 8 (a longer name is cut
// to 8), the unit's length and its offset in the data file.
template <typename Bytes>
void append_index_entry(Bytes& index, std::string_view name, uint16_t length, uint32_t offset) {
  using Byte = typename Bytes::value_type;
  const std::string_view kept = name.substr(0, UnitIndex::kNameCapacity);
  index.push_back(static_cast<Byte>(kept.size()));
  for (const char c : kept) index.push_back(static_cast<Byte>(c));
  for (size_t k = kept.size(); k < UnitIndex::kNameCapacity; ++k) index.push_back(Byte{0});
  riff::append_little_endian(index, length, 2);
  riff::append_little_endian(index, offset, 4);
}

}  // namespace zorave::synth
