// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wave_file.h"

#include <algorithm>

#include "audio/wave_player.h"

namespace zorave::audio {

size_t next_file_piece(uint64_t remaining) {
  // A full 65534 here would leave a tail of 1 to 255 bytes; 65278 leaves 257 to 511.
  if (remaining >= 65535 && remaining <= 65789) return 65278;
  return static_cast<size_t>(std::min<uint64_t>(remaining, kSoundBufferSize));
}

}  // namespace zorave::audio
