// SPDX-License-Identifier: GPL-3.0-or-later
// The sample types the library can hand out besides linear 16-bit.
#pragma once

#include <cstdint>

namespace zorave::mbrola {

enum SampleType { kLinear16 = 0, kLinear8 = 1, kMuLaw = 2, kALaw = 3 };

// Unsigned 8-bit, as 8-bit WAV files hold it.
uint8_t to_linear8(short sample);
uint8_t to_mu_law(short sample);
uint8_t to_a_law(short sample);

}  // namespace zorave::mbrola
