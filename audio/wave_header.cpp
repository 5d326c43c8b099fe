// The 44-byte header of an in-memory WAV.
#include <cstring>

#include "audio/little_endian.h"
#include "audio/wave_player.h"

namespace zorave::audio {
namespace {

// RIFF, WAVE, a 16-byte PCM format block of 11025 samples per second, one
// channel, 8 bits, and the data block.
constexpr uint8_t kTemplate[kWaveHeaderSize] = {
    'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
    ' ', 16,  0,   0,   0, 1, 0,   1,   0,   0x11, 0x2B, 0,   0,   0x11, 0x2B,
    0,   0,   1,   0,   8, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};

}  // namespace

void build_wave_header(uint8_t* image, uint32_t sample_bytes, uint32_t samples_per_second,
                       uint16_t channels, uint16_t bits_per_sample) {
  std::memcpy(image, kTemplate, kWaveHeaderSize);
  const uint32_t bytes_per_sample = bits_per_sample / 8u;
  write_u32(image + 4, sample_bytes + 36);
  write_u16(image + 22, channels);
  write_u32(image + 24, samples_per_second);
  write_u32(image + 28, samples_per_second * channels * bytes_per_sample);
  write_u16(image + 32, static_cast<uint16_t>(channels * bytes_per_sample));
  write_u16(image + 34, bits_per_sample);
  write_u32(image + 40, sample_bytes);
}

}  // namespace zorave::audio
