// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/wave_rendering.h"

namespace zorave::synth {

std::vector<uint8_t> render_phonemes(Synthesizer& synthesizer, WaveCapture& capture,
                                     std::string_view phonemes, bool without_punctuation_silences) {
  // Without this the image would begin with the samples of the previous rendering. The new samples
  // stay in `capture` afterwards.
  capture.clear();
  synthesizer.synthesize_phonemes(phonemes, without_punctuation_silences);
  return capture.wave_image();
}

std::vector<uint8_t> render_text(Synthesizer& synthesizer, WaveCapture& capture,
                                 std::string_view text) {
  // The translation is complete before the capture is cleared; punctuation silences keep their
  // default, false.
  return render_phonemes(synthesizer, capture, synthesizer.translate_to_phonemes(text));
}

}  // namespace zorave::synth
