// Reading the headers of a RIFF/WAVE file up to its samples, as the wave
// player streams them: the format block must follow the RIFF header at
// once, and any block before the data block is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wave_out.h"

namespace zorave::audio {

// Where the bytes of a file come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes; the count read (short at the end or on an error).
  virtual size_t read(uint8_t* into, size_t n) = 0;
  // Skips n bytes; false when that cannot be done.
  virtual bool skip(uint32_t n) = 0;
};

struct WaveFileHeaders {
  platform::WaveFormat format;
  uint32_t data_size = 0;  // as the file states it; the file may hold fewer
};

// Reads the RIFF header, the format block and the headers of the blocks up
// to the data block, leaving `source` at the first sample. `scratch` (at
// least 16 bytes) receives the start of the format block. False for a file
// that is not a RIFF file with a format block and a data block, or that
// ends early.
bool read_wave_headers(ByteSource& source, uint8_t* scratch, size_t scratch_size,
                       WaveFileHeaders& headers);

// The size of the next piece to read when `remaining` data bytes are left:
// at most a sound buffer, and never a last piece shorter than 257 bytes.
size_t next_file_piece(uint64_t remaining);

}  // namespace zorave::audio
