// SPDX-License-Identifier: GPL-3.0-or-later
// The sound log: one line for everything the system said, so that users
// and tests can see it. Each line starts with the milliseconds since the
// start (virtual time on the virtual platform):
//   wave PATH RESULT    a wave file played, with its result
//   words TEXT [f]      number words (f: feminine)
//   synth PHONEMES      phonemes sent to the built-in synthesizer
//   engine TEXT         text handed to a speech engine
//   message TEXT        a message an engine showed in a box
//   tick | beep | silence
//   pause MS
//   key CODE            a byte taken from the key queue
//   audio none REASON   no sound device could be opened (said once)
//   engine none REASON  a speech engine could not be opened: "type N: " and
//                       why (said once for each reason); the built-in
//                       synthesizer speaks instead
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"

namespace zorave::talk {

class SoundLog {
 public:
  explicit SoundLog(platform::Clock& clock) : clock_(clock) {}
  // Starts writing to `path` (UTF-8), emptied first; false when it cannot
  // be created.
  bool open(platform::FileSystem& files, const std::string& path);
  bool enabled() const { return file_ != nullptr; }

  void wave(std::string_view path, int result);
  void words(std::string_view text, bool feminine);
  void synth(std::string_view phonemes);
  void engine(std::string_view text);
  void message(std::string_view text) { line("message", text); }
  void tick() { line("tick"); }
  void beep() { line("beep"); }
  void silence() { line("silence"); }
  void pause(int milliseconds) { line("pause " + std::to_string(milliseconds)); }
  void key(uint8_t code) { line("key " + std::to_string(code)); }
  void audio_none(std::string_view reason) { line("audio none", reason); }
  void engine_none(std::string_view reason) { line("engine none", reason); }

 private:
  // Writes one line; texts of the system are converted to UTF-8.
  void line(std::string_view event, std::string_view text = {});

  platform::Clock& clock_;
  std::unique_ptr<platform::OutputFile> file_;
};

}  // namespace zorave::talk
