// SPDX-License-Identifier: GPL-3.0-or-later
// How the wave player reads a RIFF/WAVE file: the format block must follow
// the RIFF header at once and be a whole PCM format block, the names "fmt "
// and "data" are matched exactly, and any block before the data block is
// skipped. The data are then streamed in pieces of at most a sound buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "riff/wave_reading.h"

namespace zorave::audio {

inline constexpr riff::HeaderRules kWaveFileRules{.block_names = riff::NameCase::kExact,
                                                  .pcm_format_required = true};

// The size of the next piece to read when `remaining` data bytes are left:
// at most a sound buffer, and never a last piece shorter than 257 bytes.
size_t next_file_piece(uint64_t remaining);

}  // namespace zorave::audio
