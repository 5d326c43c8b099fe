// The in-memory WAV header, finding the samples of an image, and reading
// the headers of a WAV file.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/little_endian.h"
#include "audio/wave_file.h"
#include "audio/wave_image.h"
#include "audio/wave_player.h"
#include "tests/audio/wav_builder.h"

namespace zorave::audio {
namespace {

using testing::block;
using testing::bytes_of;
using testing::le32;
using testing::wav_file;

// The bytes of a string, read as a file.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // Near the end a short count comes back, and at the end 0. The subtraction cannot wrap, since
  // skip() also keeps at_ from going past bytes_.size().
  size_t read(uint8_t* into, size_t n) override {
    const size_t got = std::min(n, bytes_.size() - at_);
    std::memcpy(into, bytes_.data() + at_, got);
    at_ += got;
    return got;
  }
  // Stops at the end of the bytes and still returns true, so a block size that jumps too far shows
  // only when the next read() comes back short.
  bool skip(uint32_t n) override {
    at_ = std::min<size_t>(bytes_.size(), at_ + n);
    return true;
  }
  size_t position() const { return at_; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

TEST(WaveHeader, HoldsTheFormatAndTheSampleCount) {
  uint8_t image[kWaveHeaderSize];
  // A field that the builder leaves unwritten would then read as 0xEE bytes, not as a zero that
  // could pass for a right value.
  std::memset(image, 0xEE, sizeof image);
  build_wave_header(image, 256, 11025, 1, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 4), "RIFF");
  // 256 sample bytes plus 36, which is the 44-byte header less the RIFF name and this size field.
  // The second header below gives 1000 + 36 = 1036.
  EXPECT_EQ(read_u32(image + 4), 292u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 8), 8), "WAVEfmt ");
  EXPECT_EQ(read_u32(image + 16), 16u);
  EXPECT_EQ(read_u16(image + 20), 1u);
  EXPECT_EQ(read_u32(image + 28), 11025u);
  EXPECT_EQ(read_u16(image + 32), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 36), 4), "data");
  EXPECT_EQ(read_u32(image + 40), 256u);

  build_wave_header(image, 1000, 16000, 2, 16);
  EXPECT_EQ(read_u16(image + 22), 2u);
  EXPECT_EQ(read_u32(image + 24), 16000u);
  // 16000 samples x 2 channels x 2 bytes each; the 4 in the next check is one sample of both
  // channels together.
  EXPECT_EQ(read_u32(image + 28), 64000u);
  EXPECT_EQ(read_u16(image + 32), 4u);
  EXPECT_EQ(read_u16(image + 34), 16u);
  EXPECT_EQ(read_u32(image + 4), 1036u);
}

TEST(WaveImage, FindsTheDataBlockAfterOtherBlocks) {
  const std::string file =
      wav_file(22050, 2, 16, std::string(40, 'x'), block("LIST", "info") + block("fact", ""));
  const std::vector<uint8_t> image = bytes_of(file);
  WaveSamples found;
  ASSERT_TRUE(find_image_samples(image.data(), image.size(), found));
  EXPECT_EQ(found.count, 40u);
  // The result points into the image and is no copy, so the image has to outlive it.
  EXPECT_EQ(found.data, image.data() + file.size() - 40);
  EXPECT_EQ(found.format, (platform::WaveFormat{22050, 16, 2}));
  // The RIFF size field holds 96 here; the 8 bytes of the name and the field itself make it the
  // whole 104.
  EXPECT_EQ(stated_image_size(image.data()), image.size());
}

TEST(WaveImage, NamesMatchInEitherCaseAndNothingOutsideTheImageIsRead) {
  std::string file = wav_file(11025, 1, 8, "abcd");
  file.replace(0, 4, "riff");
  file.replace(12, 4, "FMT ");
  file.replace(36, 4, "DATA");
  WaveSamples found;
  std::vector<uint8_t> image = bytes_of(file);
  ASSERT_TRUE(find_image_samples(image.data(), image.size(), found));
  EXPECT_EQ(found.count, 4u);

  // A data block stating more than there is is cut to what there is; one
  // that is missing, or a block size that jumps past the end, finds nothing.
  std::string oversized = wav_file(11025, 1, 8, "abcd");
  oversized.replace(40, 4, le32(0xFFFFFFFF));
  image = bytes_of(oversized);
  ASSERT_TRUE(find_image_samples(image.data(), image.size(), found));
  EXPECT_EQ(found.count, 4u);
  // The LIST header ends at 44. Adding 0xFFFFFFF0 to that in 32 bits would wrap round to 28, back
  // inside the format block, so the bounds check must not rely on such a sum.
  const std::string no_data = "RIFF" + le32(36) + "WAVE" +
                              block("fmt ", testing::format_body(11025, 1, 8)) + "LIST" +
                              le32(0xFFFFFFF0);
  image = bytes_of(no_data);
  EXPECT_FALSE(find_image_samples(image.data(), image.size(), found));
  // With its format block renamed, the image still has samples but nothing that says how to play
  // them, so it is refused.
  image = bytes_of(wav_file(11025, 1, 8, "abcd").replace(12, 4, "LIST"));
  EXPECT_FALSE(find_image_samples(image.data(), image.size(), found));
  EXPECT_FALSE(find_image_samples(image.data(), 20, found));
}

// data_size is compared only where readable is true; the zeros in the other rows are fillers.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool readable;
  uint32_t data_size;
};

std::string with_u32(std::string bytes, size_t at, uint32_t value) {
  return bytes.replace(at, 4, le32(value));
}

TEST(WaveFileHeaders, AcceptOnlyARiffFileWithFormatThenData) {
  const std::string good = wav_file(16000, 1, 16, std::string(10, 'x'));
  // The RIFF size of 0 is accepted too: the reader goes by the blocks, not by that field.
  const std::string fmt_of_18 = "RIFF" + le32(0) + "WAVE" +
                                block("fmt ", testing::format_body(8000, 2, 8) + "xx") +
                                block("data", "abcd");
  // The format block has to come first, while blocks between it and the data are passed over. A
  // data size is handed on as stated, even when the file holds far less; it is for the player to
  // cope with the shortage.
  const std::vector<HeaderCase> cases = {
      {"plain", good, true, 10},
      {"lower-case riff", std::string(good).replace(0, 4, "riff"), true, 10},
      {"format block of 18 bytes", fmt_of_18, true, 4},
      {"blocks before the data", wav_file(16000, 1, 16, "ab", block("LIST", "xyz")), true, 2},
      {"data size of 4 GB", with_u32(good, 40, 0xFFFFFFFF), true, 0xFFFFFFFF},
      {"empty file", "", false, 0},
      {"not RIFF", std::string(good).replace(0, 4, "RIFX"), false, 0},
      {"list block first", wav_file(16000, 1, 16, "ab").insert(12, block("LIST", "abcd")), false,
       0},
      {"format block of size 0", with_u32(good, 16, 0), false, 0},
      {"format block larger than the file", with_u32(good, 16, 0x7FFFFFFF), false, 0},
      {"block size past the end", wav_file(8000, 1, 8, "ab", "LIST" + le32(0xFFFFFFF0)), false, 0},
      {"no data block", good.substr(0, 36), false, 0},
      {"cut inside the RIFF header", good.substr(0, 11), false, 0},
      {"cut inside the format block", good.substr(0, 30), false, 0},
      {"cut inside a block header", good.substr(0, 40), false, 0},
  };
  for (const HeaderCase& c : cases) {
    StringSource source(c.bytes);
    // Room for just the 16 bytes of a PCM format block, so the case of 18 bytes also checks that
    // the rest is passed over without overrunning the scratch space.
    uint8_t scratch[16];
    WaveFileHeaders headers;
    EXPECT_EQ(read_wave_headers(source, scratch, sizeof scratch, headers), c.readable) << c.name;
    if (c.readable) {
      EXPECT_EQ(headers.data_size, c.data_size) << c.name;
    }
  }
  StringSource source(good);
  uint8_t scratch[16];
  WaveFileHeaders headers;
  ASSERT_TRUE(read_wave_headers(source, scratch, sizeof scratch, headers));
  EXPECT_EQ(headers.format, (platform::WaveFormat{16000, 16, 1}));
  // 12 bytes of RIFF header, 8 + 16 of format block and 8 of data header: the source is left at
  // the first sample, ready for streaming.
  EXPECT_EQ(source.position(), 44u);
}

TEST(WaveFileHeaders, PiecesNeverLeaveALastPieceBelow257Bytes) {
  // A full piece is 65534 bytes. From 65535 to 65789 it would leave only 1 to 255 bytes, so the
  // piece is made 256 shorter: 65535 gives 65278 and leaves 257. At 65790 a full piece leaves 256
  // and is used again.
  EXPECT_EQ(next_file_piece(100), 100u);
  EXPECT_EQ(next_file_piece(65534), 65534u);
  EXPECT_EQ(next_file_piece(65535), 65278u);
  EXPECT_EQ(next_file_piece(65600), 65278u);
  EXPECT_EQ(next_file_piece(65789), 65278u);
  EXPECT_EQ(next_file_piece(65790), 65534u);
  EXPECT_EQ(next_file_piece(0xFFFFFFFFull), 65534u);
}

}  // namespace
}  // namespace zorave::audio
