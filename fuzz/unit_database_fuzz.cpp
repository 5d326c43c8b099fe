// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the unit database: the input is the unit index and the
// unit data in one, the first two bytes (little-endian) giving the index's
// length. The synthesizer starts with them and synthesizes short phoneme
// strings into memory; the index is also searched for each of its names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_voice.h"
#include "synth/unit_database.h"

namespace {

using namespace zorave;

// A small set of rules and exceptions.
bool write_fixed_files(const std::string& directory) {
  return fuzz_write_file(directory + "/regras.rgr",
                         "#(S)#= z\n(S)=s\n(C)+=s\n(C)=k\n(A)=a\n(O)%=u\n(O)=o\n(NH)=N\n") &&
         fuzz_write_file(directory + "/portug.exc", "casa=kA~za\nlivro=li'vru\n");
}

// Checks the index parser straight from memory, before the synthesizer reads the same bytes from
// F.IND. The count must be the number of whole entries, so a partial entry at the end is not
// counted. The results of find are dropped, as duplicate or odd names may match another entry or
// none; the searches only have to return.
void search_index(std::string_view index_bytes) {
  const synth::UnitIndex index(std::vector<uint8_t>(index_bytes.begin(), index_bytes.end()));
  if (index.count() != index_bytes.size() / synth::UnitIndex::kEntrySize) std::abort();
  // At most 64 names are searched, which bounds the work per input: the two length bytes allow an
  // index of up to 65535 bytes.
  for (size_t i = 0; i < std::min<size_t>(index.count(), 64); ++i) {
    const std::string_view name = index.name_of(i);
    if (name.size() > synth::UnitIndex::kNameCapacity) std::abort();
    (void)index.find(name);
  }
  (void)index.find("$KA");
  (void)index.find("");
}

// The low byte comes first: 60000 is 0xEA60 and gives 0x60, 0xEA. Bits above the sixteenth are
// dropped, so an index of 65536 bytes or more would get a wrong length.
std::string le16(size_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Builds an input in the layout that the target takes apart again: length, index, unit data.
std::string database(const std::string& index, const std::string& data) {
  return le16(index.size()) + index + data;
}

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  // The seeds mix sound entries with broken ones: $ZA points to 999999 in 1600 bytes of data, and
  // the last seed declares 60000 index bytes but holds one entry and no data.
  static const std::vector<std::string> seeds = [] {
    const std::string wave(1600, '\x50');
    std::string ramp(3000, '\0');
    // As 7 and 256 share no factor, the ramp passes through all 256 byte values before it repeats;
    // at i = 37 it wraps to 259 % 256 = 3.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<char>((i * 7) % 256);
    return std::vector<std::string>{
        "",
        database(unit_index_entry("$A", 300, 0) + unit_index_entry("$KA", 900, 300) +
                     unit_index_entry("$S", 5000, 1200) + unit_index_entry("$ZA", 100, 999999),
                 wave),
        database(unit_index_entry("$", 0, 0) + unit_index_entry("$CIRC", 2, 1) +
                     unit_index_entry("$TIL", 65535, 0xFFFFFFFF) +
                     unit_index_entry("_65", 400, 2000) + unit_index_entry("ABCDEFGH", 3, 2),
                 ramp),
        database(unit_index_entry("$ZA", 10, 0) + unit_index_entry("$A", 10, 0) + "\x09$", "xy"),
        le16(60000) + unit_index_entry("$A", 3, 0),
    };
  }();
  return seeds;
}

// Unit names, lengths and offsets.
const std::vector<std::string>& fuzz_words() {
  // Words with zero bytes need an explicit length, or the string would end at the first zero. The
  // 10 counts the nine bytes written out and the literal's own terminator.
  static const std::vector<std::string> words = {"$",
                                                 "$A",
                                                 "$KA",
                                                 "_",
                                                 "CIRC",
                                                 "TIL",
                                                 std::string("\x02$A\0\0\0\0\0\0", 10),
                                                 "\x08",
                                                 "\x09",
                                                 "\xFF\xFF",
                                                 std::string("\0\0", 2),
                                                 "\x10\x27",
                                                 "\xFF\xFF\xFF\xFF"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& directory = fuzz_scratch_directory();
  static const bool fixed = write_fixed_files(directory);
  // The casts to uint8_t keep bytes from 0x80 up from being sign-extended. The shift binds tighter
  // than the OR: 0x2C 0x01 gives 0x2C | 0x100 = 300.
  const size_t declared = bytes.size() < 2
                              ? 0
                              : static_cast<size_t>(static_cast<uint8_t>(bytes[0])) |
                                    static_cast<size_t>(static_cast<uint8_t>(bytes[1])) << 8;
  // Clamps the declared length to the bytes after the prefix: 12 bytes declaring 60000 give an
  // index of 10 and no unit data. The inner min keeps the subtraction from wrapping below zero on
  // inputs of 0 or 1 byte.
  const size_t index_size = std::min(declared, bytes.size() - std::min<size_t>(2, bytes.size()));
  const std::string_view index = bytes.substr(std::min<size_t>(2, bytes.size()), index_size);
  // substr throws when its start is past the end, and for a 1-byte input 2 + index_size is 2,
  // hence the min.
  const std::string_view unit_data = bytes.substr(std::min(bytes.size(), 2 + index_size));
  if (!fixed || !fuzz_write_file(directory + "/F.IND", index) ||
      !fuzz_write_file(directory + "/F.DIF", unit_data)) {
    return 0;
  }
  search_index(index);

  // Built once, after the first set of files is on disk, and kept for all later inputs.
  static FuzzVoice voice(directory);
  synth::Synthesizer& synthesizer = voice.synthesizer;
  // The voice outlives the input, so the synthesizer is released and started again to take up the
  // files just written. Starting must succeed whatever the index and data hold.
  synthesizer.release_synthesizer();
  if (synthesizer.start_synthesizer(voice.directories) != 0) std::abort();
  for (const char* phonemes : {"ka~za li'vru", "a^ ka~ _65 zA, s. a: z; a", "nNaAkKsSzZ_"}) {
    synthesizer.synthesize_phonemes(phonemes, false);
  }
  synthesizer.synthesize_phonemes(synthesizer.translate_to_phonemes("casa livros s\xE3o"), true);
  voice.capture.clear();
  return 0;
}
