// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/sound_log.h"

#include "platform/encoding.h"

namespace zorave::talk {

bool SoundLog::open(platform::FileSystem& files, const std::string& path) {
  // A failed open leaves no file, even if one was open before, and so turns the log off.
  file_ = files.create_or_truncate(platform::utf8_to_cp1252(path));
  return file_ != nullptr;
}

void SoundLog::wave(std::string_view path, int result) {
  line("wave", std::string(path) + " " + std::to_string(result));
}

void SoundLog::words(std::string_view text, bool feminine) {
  line("words", std::string(text) + (feminine ? " f" : ""));
}

void SoundLog::synth(std::string_view phonemes) {
  line("synth", phonemes);
}

void SoundLog::engine(std::string_view text) {
  line("engine", text);
}

void SoundLog::line(std::string_view event, std::string_view text) {
  // Every event ends here, so callers may log without asking enabled(); with no file open the line
  // is dropped.
  if (file_ == nullptr) return;
  std::string out = std::to_string(clock_.elapsed_ms()) + " " + std::string(event);
  // Only the text is converted; the event is written as given. Without a text no blank follows the
  // event, as in "1200 tick".
  if (!text.empty()) out.append(" ").append(platform::cp1252_to_utf8(text));
  out += '\n';
  // Each line goes out at once: the program may end without unwinding.
  file_->write(out);
  file_->flush();
}

}  // namespace zorave::talk
