// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the headers of a RIFF/WAVE file from its start up to its
// samples: the RIFF header, a format block right after it, and any blocks
// before the data block, which are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "riff/wave_format.h"

namespace zorave::riff {

// Where the bytes of a file come from, in order.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes; the count read (short at the end or on an error).
  virtual size_t read(uint8_t* into, size_t n) = 0;
  // Skips n bytes; false when that cannot be done.
  virtual bool skip(uint32_t n) = 0;
};

// How strictly the headers are read. "RIFF" matches in either case and the
// form type ("WAVE") is never examined.
struct HeaderRules {
  // How the names "fmt " and "data" are compared.
  NameCase block_names = NameCase::kExact;
  // Whether a format block shorter than the 16 bytes of PCM is refused;
  // when it is taken, its format is all zero.
  bool pcm_format_required = true;
};

struct WaveHeaders {
  PcmFormat format;
  uint32_t data_size = 0;  // as the file states it; the file may hold fewer
};

// Reads the headers, leaving `source` at the first sample. `scratch` (at
// least 16 bytes) receives the start of the format block. False for a file
// that is not a RIFF file with a format block and a data block, or that
// ends early.
bool read_wave_headers(ByteSource& source, std::span<uint8_t> scratch, const HeaderRules& rules,
                       WaveHeaders& headers);

}  // namespace zorave::riff
