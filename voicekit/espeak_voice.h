// SPDX-License-Identifier: GPL-3.0-or-later
// The espeak-ng voice the recordings are spoken with. The library's
// synchronous interface keeps its state in the process, so there is one
// voice per process and rendering happens on one thread.
#pragma once

#include <string>
#include <vector>

namespace zorave::voicekit {

// Where the library began one phoneme of a rendering: its mnemonic and the
// first sample of it.
struct PhonemeMark {
  std::string name;
  int sample = 0;
};

class EspeakVoice {
 public:
  // Starts the library and selects `voice_name`; `error()` tells why when
  // that fails (library data missing, voice not installed).
  explicit EspeakVoice(const std::string& voice_name);
  ~EspeakVoice();
  EspeakVoice(const EspeakVoice&) = delete;
  EspeakVoice& operator=(const EspeakVoice&) = delete;

  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int sample_rate() const { return sample_rate_; }

  // Speaks UTF-8 text into 16-bit samples at `sample_rate()`; false when
  // the library refuses the text.
  bool render(const std::string& utf8_text, std::vector<short>& samples);
  // The same for text that may hold phoneme mnemonics in "[[ ]]", with the
  // place of every phoneme (pauses included, their names begin with "_").
  bool render_marked(const std::string& utf8_text, std::vector<short>& samples,
                     std::vector<PhonemeMark>& marks);

  // Words per minute, the base pitch (espeak-ng's 0 to 100, 50 its
  // voice's own) and the pitch range (0 is a monotone).
  void set_rate(int words_per_minute);
  void set_pitch(int pitch);
  void set_pitch_range(int range);

 private:
  std::string error_;
  int sample_rate_ = 0;
  bool initialised_ = false;
};

}  // namespace zorave::voicekit
