// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_tone.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include "riff/wave_format.h"

namespace zorave::platform {
namespace {

// The system reads as far as the image's RIFF size says: it must be there.
bool holds_its_riff_size(const uint8_t* image, size_t size) {
  if (image == nullptr || size < riff::kHeaderSize) return false;
  if (image[0] != 'R' || image[1] != 'I' || image[2] != 'F' || image[3] != 'F') return false;
  const uint64_t stated = riff::read_u32(image + 4);
  return stated + 8 <= size;
}

}  // namespace

void Win32TonePlayer::play_looping(const uint8_t* image, size_t size) {
  if (!holds_its_riff_size(image, size)) {
    stop();
    return;
  }
  playing_ = sndPlaySoundA(reinterpret_cast<LPCSTR>(image),
                           SND_MEMORY | SND_ASYNC | SND_LOOP | SND_NODEFAULT) != FALSE;
}

void Win32TonePlayer::stop() {
  sndPlaySoundA(nullptr, 0);
  playing_ = false;
}

void Win32TonePlayer::beep() {
  MessageBeep(MB_OK);
}

}  // namespace zorave::platform
