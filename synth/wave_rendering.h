// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesis into memory instead of the wave player: the samples of every
// flushed buffer, in order, as one WAV file image (11025 samples per second,
// 8 bits, mono). The synthesizer must have been made with `capture` as its
// output, and started.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "synth/synthesizer.h"
#include "synth/wave_capture.h"

namespace zorave::synth {

std::vector<uint8_t> render_phonemes(Synthesizer& synthesizer, WaveCapture& capture,
                                     std::string_view phonemes,
                                     bool without_punctuation_silences = false);

// The text through the translator, then the synthesis.
std::vector<uint8_t> render_text(Synthesizer& synthesizer, WaveCapture& capture,
                                 std::string_view text);

}  // namespace zorave::synth
