// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory WAV header, finding the samples of an image, and reading
// the headers of a WAV file.
#include <gtest/gtest.h>

#include <cstring>

#include "riff/little_endian.h"
#include "riff/wave_format.h"
#include "riff/wave_image.h"
#include "riff/wave_reading.h"
#include "tests/audio/wav_builder.h"

namespace zorave::riff {
namespace {

using testing::block;
using testing::bytes_of;
using testing::le32;
using testing::wav_file;

// The bytes of a string, read as a file.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // Gives fewer bytes than asked near the end and 0 once there. The subtraction cannot wrap
  // because at_ never passes the size.
  size_t read(uint8_t* into, size_t n) override {
    const size_t got = std::min(n, bytes_.size() - at_);
    std::memcpy(into, bytes_.data() + at_, got);
    at_ += got;
    return got;
  }
  // Stops at the end yet still reports success, so a reader that skips too far finds out only from
  // the short read that follows.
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
  std::array<uint8_t, kHeaderSize> header;
  // A filler that is not zero exposes any checked field that write_header leaves unwritten.
  header.fill(0xEE);
  uint8_t* image = header.data();
  write_header(header, 256, {11025, 8, 1});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 4), "RIFF");
  // The RIFF size counts all that follows its own field: 256 bytes of samples and 36 of the 44
  // header bytes.
  EXPECT_EQ(read_u32(image + 4), 292u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 8), 8), "WAVEfmt ");
  EXPECT_EQ(read_u32(image + 16), 16u);
  EXPECT_EQ(read_u16(image + 20), 1u);
  EXPECT_EQ(read_u32(image + 28), 11025u);
  EXPECT_EQ(read_u16(image + 32), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 36), 4), "data");
  EXPECT_EQ(read_u32(image + 40), 256u);

  write_header(header, 1000, {16000, 16, 2});
  EXPECT_EQ(read_u16(image + 22), 2u);
  EXPECT_EQ(read_u32(image + 24), 16000u);
  // Bytes per second are 16000 frames of 2 channels at 2 bytes, 64000; the 4 checked next is the
  // size of one frame.
  EXPECT_EQ(read_u32(image + 28), 64000u);
  EXPECT_EQ(read_u16(image + 32), 4u);
  EXPECT_EQ(read_u16(image + 34), 16u);
  EXPECT_EQ(read_u32(image + 4), 1036u);
}

TEST(WaveImage, FindsTheDataBlockAfterOtherBlocks) {
  const std::string file =
      wav_file(22050, 2, 16, std::string(40, 'x'), block("LIST", "info") + block("fact", ""));
  // Needs a name of its own: the samples found are a span into this vector, so it must outlive
  // them.
  const std::vector<uint8_t> image = bytes_of(file);
  const std::optional<ImageSamples> found = find_image_samples(image);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->samples.size(), 40u);
  // The same address, not just equal bytes, shows that nothing was copied. The extra blocks take
  // 12 and 8 bytes, moving the samples from offset 44 to 64.
  EXPECT_EQ(found->samples.data(), image.data() + file.size() - 40);
  EXPECT_EQ(found->format, (PcmFormat{22050, 16, 2}));
}

TEST(WaveImage, NamesMatchInEitherCaseAndNothingOutsideTheImageIsRead) {
  std::string file = wav_file(11025, 1, 8, "abcd");
  // In the plain layout the names stand at 0, 12 and 36, and the sizes patched further down at 4
  // and 40.
  file.replace(0, 4, "riff");
  file.replace(12, 4, "FMT ");
  file.replace(36, 4, "DATA");
  std::vector<uint8_t> image = bytes_of(file);
  ASSERT_TRUE(find_image_samples(image));
  EXPECT_EQ(find_image_samples(image)->samples.size(), 4u);

  // A data block stating more than there is is cut to what there is, and
  // so is one whose RIFF size states more than the span holds; one that is
  // missing, or a block size that jumps past the end, finds nothing.
  std::string oversized = wav_file(11025, 1, 8, "abcd");
  oversized.replace(40, 4, le32(0xFFFFFFFF));
  oversized.replace(4, 4, le32(0xFFFFFFFF));
  image = bytes_of(oversized);
  ASSERT_TRUE(find_image_samples(image));
  EXPECT_EQ(find_image_samples(image)->samples.size(), 4u);
  // The span ends 2 bytes after the 44 header bytes, so 2 of the 4 samples are left.
  EXPECT_EQ(find_image_samples(std::span(image).first(46))->samples.size(), 2u);
  // The LIST block's body would start at 44. Added in 32 bits, 44 + 0xFFFFFFF0 wraps to 28, back
  // inside the image, so the walk must not trust such a sum.
  const std::string no_data = "RIFF" + le32(36) + "WAVE" +
                              block("fmt ", testing::format_body(11025, 1, 8)) + "LIST" +
                              le32(0xFFFFFFF0);
  image = bytes_of(no_data);
  EXPECT_FALSE(find_image_samples(image));
  // Hides the format block under another name; the data block alone is not enough.
  image = bytes_of(wav_file(11025, 1, 8, "abcd").replace(12, 4, "LIST"));
  EXPECT_FALSE(find_image_samples(image));
  image = bytes_of(wav_file(11025, 1, 8, "abcd"));
  // Twenty bytes end right after the format block's name and size, before its body.
  EXPECT_FALSE(find_image_samples(std::span(image).first(20)));
  // The RIFF size ends the walk even when the span goes on.
  image = bytes_of(wav_file(11025, 1, 8, "abcd").replace(4, 4, le32(20)));
  // A RIFF size of 20 ends the walk at 8 + 20 = 28, inside the format block and short of the data
  // at 36.
  EXPECT_FALSE(find_image_samples(image));
}

struct HeaderCase {
  const char* name;
  std::string bytes;
  bool readable;
  uint32_t data_size;
};

// Exact names concern the blocks inside the file; a lower-case "riff" at its start is accepted
// even under these rules.
constexpr HeaderRules kStrict{.block_names = NameCase::kExact, .pcm_format_required = true};

// Takes its string by value, so the shared good file stays as it was for the other cases.
std::string with_u32(std::string bytes, size_t at, uint32_t value) {
  return bytes.replace(at, 4, le32(value));
}

TEST(WaveFileHeaders, AcceptOnlyARiffFileWithFormatThenData) {
  const std::string good = wav_file(16000, 1, 16, std::string(10, 'x'));
  // Its RIFF size is 0 and it is still readable: this reader does not hold the file to that field.
  const std::string fmt_of_18 = "RIFF" + le32(0) + "WAVE" +
                                block("fmt ", testing::format_body(8000, 2, 8) + "xx") +
                                block("data", "abcd");
  // The cuts fall on chosen borders: 36 is right after the format block, 11 one byte short of the
  // RIFF header, 30 inside the format body and 40 between the data block's name and its size. The
  // 4 GB case has only 10 bytes of samples, so data_size is what the header states and a caller
  // must expect fewer.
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
    // Just the 16 bytes of a PCM format body. The format block of 18 bytes does not fit, so the
    // reader has to get past the rest without storing it.
    uint8_t scratch[16];
    WaveHeaders headers;
    EXPECT_EQ(read_wave_headers(source, scratch, kStrict, headers), c.readable) << c.name;
    if (c.readable) {
      EXPECT_EQ(headers.data_size, c.data_size) << c.name;
    }
  }
  StringSource source(good);
  uint8_t scratch[16];
  WaveHeaders headers;
  ASSERT_TRUE(read_wave_headers(source, scratch, kStrict, headers));
  EXPECT_EQ(headers.format, (PcmFormat{16000, 16, 1}));
  // The source is left on the first sample, 12 + 24 + 8 bytes in, so a caller can go on reading
  // without seeking.
  EXPECT_EQ(source.position(), 44u);
}

TEST(WaveFileHeaders, LenientRulesTakeAnyCaseAndAnyFormatBlock) {
  constexpr HeaderRules kLenient{.block_names = NameCase::kAny, .pcm_format_required = false};
  const std::string upper =
      wav_file(11025, 1, 8, "abc").replace(12, 4, "FMT ").replace(36, 4, "DATA");
  // A format body of 2 bytes, too short to hold a PCM format.
  const std::string short_format =
      "RIFF" + le32(0) + "WAVE" + block("fmt ", "xy") + block("data", "abcd");
  struct Case {
    std::string bytes;
    bool strict;
    bool lenient;
  };
  for (const Case& c : {Case{upper, false, true}, Case{short_format, false, true}}) {
    for (const bool lenient : {false, true}) {
      StringSource source(c.bytes);
      uint8_t scratch[16];
      WaveHeaders headers;
      EXPECT_EQ(read_wave_headers(source, scratch, lenient ? kLenient : kStrict, headers),
                lenient ? c.lenient : c.strict);
    }
  }
  StringSource source(short_format);
  uint8_t scratch[16];
  WaveHeaders headers;
  ASSERT_TRUE(read_wave_headers(source, scratch, kLenient, headers));
  // Accepted, but the format keeps its default values; a lenient caller cannot rely on it being
  // filled in.
  EXPECT_EQ(headers.format, PcmFormat{});
  EXPECT_EQ(headers.data_size, 4u);
  // 12 for the RIFF header, 10 for the format block and 8 for the data block's header.
  EXPECT_EQ(source.position(), 30u);
}

TEST(PcmSamples, EightBitIsUnsignedAndSixteenBitSigned) {
  // Three 8-bit samples, then two 16-bit ones with the low byte first. Eight-bit silence is 128
  // and values are scaled by 256: 0 gives -128 * 256 = -32768, while 255 gives only 32512, short
  // of the 16-bit maximum.
  const uint8_t bytes[] = {128, 0, 255, 0x00, 0x80, 0xFF, 0x7F};
  EXPECT_EQ(sample_value(bytes, 8), 0);
  EXPECT_EQ(sample_value(bytes + 1, 8), -32768);
  EXPECT_EQ(sample_value(bytes + 2, 8), 127 * 256);
  EXPECT_EQ(sample_value(bytes + 3, 16), -32768);
  EXPECT_EQ(sample_value(bytes + 5, 16), 32767);
}

}  // namespace
}  // namespace zorave::riff
