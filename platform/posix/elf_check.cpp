// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/elf_check.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zorave::platform {
namespace {

// Where one class of ELF file keeps what the check reads.
struct ElfLayout {
  uint64_t header_size;
  size_t table_offset_at;    // e_phoff, the program headers' offset
  size_t address_size;       // of e_phoff, p_offset and p_filesz
  size_t entry_size_at;      // e_phentsize
  size_t entry_count_at;     // e_phnum
  uint64_t entry_size;       // of one program header
  size_t segment_offset_at;  // p_offset, in a program header
  size_t segment_size_at;    // p_filesz
};
constexpr ElfLayout kElf32{52, 28, 4, 42, 44, 32, 4, 16};
constexpr ElfLayout kElf64{64, 32, 8, 54, 56, 56, 8, 32};

constexpr uint8_t kMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr size_t kIdentSize = 16;
constexpr size_t kClassAt = 4;
constexpr size_t kByteOrderAt = 5;
constexpr size_t kLongestHeader = 64;
constexpr size_t kLongestEntry = 56;

// A number of `size` bytes in the file's byte order.
uint64_t number_at(const uint8_t* bytes, size_t size, bool big_endian) {
  uint64_t value = 0;
  for (size_t k = 0; k < size; ++k) {
    value |= uint64_t{bytes[big_endian ? size - 1 - k : k]} << (8 * k);
  }
  return value;
}

// Whether `size` bytes from `offset` lie within a file of `file_size` bytes.
bool within(uint64_t offset, uint64_t size, uint64_t file_size) {
  return offset <= file_size && size <= file_size - offset;
}

// What reaches past the end, and how far.
std::string past_the_end(const std::string& what, const char* verb, uint64_t offset, uint64_t size,
                         uint64_t file_size) {
  return what + " (" + std::to_string(size) + " bytes from byte " + std::to_string(offset) + ") " +
         verb + " past the end of the file (" + std::to_string(file_size) + " bytes)";
}

std::string ends_in_header(uint64_t file_size) {
  return "the file ends inside its ELF header (" + std::to_string(file_size) + " bytes)";
}

}  // namespace

std::string elf_file_problem(const RandomAccessFile& file) {
  const uint64_t file_size = file.size();
  std::array<uint8_t, kLongestHeader> header{};
  const size_t got = file.read_at(0, header.data(), header.size());
  if (got < sizeof kMagic || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {};
  if (got < kIdentSize) return ends_in_header(got);
  const uint8_t elf_class = header[kClassAt];
  const uint8_t byte_order = header[kByteOrderAt];
  if ((elf_class != 1 && elf_class != 2) || (byte_order != 1 && byte_order != 2)) return {};
  const ElfLayout& layout = elf_class == 1 ? kElf32 : kElf64;
  const bool big_endian = byte_order == 2;
  if (file_size < layout.header_size) return ends_in_header(file_size);
  if (got < layout.header_size) return "the ELF header cannot be read";
  const uint64_t table =
      number_at(&header[layout.table_offset_at], layout.address_size, big_endian);
  const uint64_t entry_size = number_at(&header[layout.entry_size_at], 2, big_endian);
  const uint64_t count = number_at(&header[layout.entry_count_at], 2, big_endian);
  // Program headers of another size are refused by the system loader.
  if (count == 0 || entry_size < layout.entry_size) return {};
  if (!within(table, count * entry_size, file_size)) {
    return past_the_end("the program headers", "reach", table, count * entry_size, file_size);
  }
  std::array<uint8_t, kLongestEntry> entry{};
  for (uint64_t k = 0; k < count; ++k) {
    if (file.read_at(table + k * entry_size, entry.data(), layout.entry_size) !=
        layout.entry_size) {
      return "the program headers cannot be read";
    }
    const uint64_t offset =
        number_at(&entry[layout.segment_offset_at], layout.address_size, big_endian);
    const uint64_t size =
        number_at(&entry[layout.segment_size_at], layout.address_size, big_endian);
    if (!within(offset, size, file_size)) {
      return past_the_end("segment " + std::to_string(k), "reaches", offset, size, file_size);
    }
  }
  return {};
}

}  // namespace zorave::platform
