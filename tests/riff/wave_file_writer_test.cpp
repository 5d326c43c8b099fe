// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV file written as its samples come: the header first, its sizes
// in place at the end, and after a failure a header that tells what the
// file holds.
#include "riff/wave_file_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace zorave::riff {
namespace {

// A file in memory on a disk with `space` bytes; a write in place can be
// made to fail.
class MemoryFile : public platform::SeekableFile {
 public:
  MemoryFile(std::string& bytes, size_t space, bool fail_in_place)
      : bytes_(bytes), space_(space), fail_in_place_(fail_in_place) {}
  bool write(std::string_view bytes) override {
    if (!failure_.empty()) return false;
    const size_t room = space_ - bytes_.size();
    bytes_.append(bytes.substr(0, room));
    if (bytes.size() > room) failure_ = "No space left on device";
    return failure_.empty();
  }
  bool write_at(uint64_t offset, std::string_view bytes) override {
    if (fail_in_place_ || offset + bytes.size() > bytes_.size()) {
      failure_ = "Input/output error";
      return false;
    }
    bytes_.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    return true;
  }
  uint64_t size() const override { return bytes_.size(); }
  bool flush() override { return failure_.empty(); }
  bool close() override { return failure_.empty(); }
  std::string failure() const override { return failure_; }

 private:
  std::string& bytes_;
  size_t space_;
  bool fail_in_place_;
  std::string failure_;
};

uint32_t u32_at(const std::string& bytes, size_t at) {
  return read_u32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

constexpr PcmFormat kFormat{16000, 16, 1};

TEST(WaveFileWriter, TheSizesAreWrittenInPlaceOverTheHeaderOfZeros) {
  std::string bytes;
  WaveFileWriter writer(std::make_unique<MemoryFile>(bytes, 1000, false), kFormat);
  ASSERT_TRUE(writer.start());
  EXPECT_EQ(bytes.size(), kHeaderSize);
  EXPECT_EQ(u32_at(bytes, 40), 0u);
  const uint8_t samples[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(writer.write(samples));
  EXPECT_TRUE(writer.write(samples));
  EXPECT_TRUE(writer.finish());
  const std::vector<uint8_t> whole =
      wave_image(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}, kFormat);
  EXPECT_EQ(bytes, std::string(whole.begin(), whole.end()));
}

TEST(WaveFileWriter, AFullDiskLeavesAHeaderOfTheWholeSamplesHeld) {
  struct Case {
    size_t space;
    bool fail_in_place;
    bool starts;
    uint32_t data_size;  // what the header tells at the end
  };
  const Case cases[] = {
      {20, false, false, 0},               // not even the header
      {kHeaderSize + 7, false, true, 6},   // half a sample is not told
      {kHeaderSize + 100, true, true, 0},  // the sizes cannot be written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    std::string bytes;
    WaveFileWriter writer(std::make_unique<MemoryFile>(bytes, c.space, c.fail_in_place), kFormat);
    ASSERT_EQ(writer.start(), c.starts);
    const uint8_t samples[10] = {};
    writer.write(samples);
    EXPECT_FALSE(writer.finish());
    EXPECT_NE(writer.failure(), "");
    if (!c.starts) continue;
    EXPECT_EQ(u32_at(bytes, 40), c.data_size);
    EXPECT_EQ(u32_at(bytes, 4), c.data_size + 36);
  }
}

}  // namespace
}  // namespace zorave::riff
