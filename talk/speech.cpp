// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/speech.h"

#include "platform/files.h"
#include "talk/number_words.h"
#include "text/characters.h"

namespace zorave::talk {
namespace {

// Turns text, characters and named prompts into sound by playing recordings, feeding an external
// engine or walking the text through the built-in speech. speak_text picks the path: an active
// engine gets the whole text at once, otherwise speak_built_in takes zeros, numbers, word runs and
// symbols off the front until nothing is left. Recordings first let pending engine speech end, so
// the two do not overlap. A waiting key cuts the sound: speech_busy notices it and calls
// silence_speech, whose stop_request_ flag also ends the walk through the text.
constexpr uint32_t kPauseStepMs = 50;

}  // namespace

TalkingServices::TalkingServices(platform::Platform& platform, console::Console& console,
                                 audio::WavePlayer& player, EngineDispatch& engines, SoundLog& log)
    : platform_(platform), console_(console), player_(player), engines_(engines), log_(log) {
  make_click();
}

// Fills only the samples, since tick writes the header in front of them. The seed is fixed, so the
// click is the same in each run.
void TalkingServices::make_click() {
  // Pseudo-random values from 128 to 187, then silence.
  uint32_t seed = 0x2545F491u;
  uint8_t* samples = click_.data() + audio::kWaveHeaderSize;
  for (size_t k = 0; k < kClickSamples; ++k) {
    seed = seed * 1103515245u + 12345u;
    samples[k] = k < 64 ? static_cast<uint8_t>(128 + (seed >> 16) % 60) : 128;
  }
}

// "_zero" gives letters_directory + "_zero.wav"; a name without the underscore, or an empty one,
// is looked for in prompt_directory.
std::string TalkingServices::prompt_file(std::string_view name) const {
  const std::string& directory =
      !name.empty() && name.front() == '_' ? letters_directory : prompt_directory;
  return directory + std::string(name) + ".wav";
}

// The code is written in decimal, so 'A' (65) is "_65.wav".
std::string TalkingServices::character_file(uint8_t code) const {
  return character_directory + "_" + std::to_string(code) + ".wav";
}

void TalkingServices::set_playback(const synth::PlaybackSwitches& switches) {
  player_.period_cutting = switches.period_cutting;
  player_.quick_playback = switches.quick_playback;
}

void TalkingServices::wait_for_engine_speech() {
  if (!engines_.speech_pending()) return;
  wait_while_speech_busy();
  // Reached also when a key cut the wait short.
  engines_.speech_heard();
}

// Not a pure query: a waiting key silences everything here and the answer is then false, which
// ends the waits built on it. The key is not read, so callers can still see it and drop what they
// had left to say.
bool TalkingServices::speech_busy() {
  if (console_.key_available()) {
    silence_speech();
    return false;
  }
  if (engine_active()) return player_.wave_playing() || engines_.engine_busy(false);
  return player_.wave_playing();
}

void TalkingServices::wait_while_speech_busy() {
  while (speech_busy()) platform_.events.wait();
}

void TalkingServices::silence_speech() {
  log_.silence();
  player_.stop_wave();
  // Makes speak_built_in stop before its next piece, even if the key has been read by then.
  stop_request_ = true;
  // The MBROLA voice is silenced even when it reports nothing queued: its
  // sound may still be playing.
  if (engine_active() &&
      (engines_.engine_busy(false) || engines_.engine_type() == engine_type::kMbrolaVoice)) {
    engines_.engine_silence();
  }
  // Gives a loop sleeping in events.wait() something to wake for, so it checks again after the
  // sounds have been stopped.
  platform::Message wake;
  wake.type = platform::MessageType::SilenceWake;
  platform_.events.post(wake);
}

void TalkingServices::play_file(const std::string& path) {
  const int result = player_.play_wave_file(path);
  // The result goes to the log only; callers are not told that a recording failed to play.
  log_.wave(path, result);
}

void TalkingServices::play_prompt(std::string_view name) {
  wait_for_engine_speech();
  play_file(prompt_file(name));
}

bool TalkingServices::prompt_exists(std::string_view name) {
  return platform_.files.file_exists(prompt_file(name));
}

void TalkingServices::play_character(uint8_t code) {
  wait_for_engine_speech();
  play_file(character_file(code));
}

void TalkingServices::spell(std::string_view text) {
  for (const char c : text) {
    if (console_.key_available()) return;
    // Where char is signed, a letter above 127 would be negative; the cast turns it into its code
    // from 128 to 255, which names the recording.
    play_character(static_cast<uint8_t>(c));
  }
}

void TalkingServices::speak_text(std::string_view text) {
  if (engine_active()) return speak_with_engine(text);
  speak_built_in(text);
}

void TalkingServices::speak_with_engine(std::string_view text) {
  wait_while_speech_busy();
  // The wait above also ends on a key, and then this text is dropped instead of being queued after
  // the silence.
  if (console_.key_available()) return;
  log_.engine(text);
  engines_.engine_speak(std::string(text));
}

void TalkingServices::speak_built_in(std::string_view text) {
  // The text with a blank after it, walked from the front: `rest` is what
  // is still to be heard.
  std::string spoken;
  spoken.reserve(text.size() + 1);
  // The added blank lets a final mark count as followed by one: "Oi." becomes "Oi. ", so its full
  // stop gets the pause.
  spoken.append(text).push_back(' ');
  std::string_view rest = spoken;
  char last_symbol = ' ';
  int repeats = 0;
  // A silence from before this text must not stop it.
  stop_request_ = false;
  while (!stop_request_ && !rest.empty()) {
    if (console_.key_available()) return silence_speech();
    // Leading zeros would vanish in the conversion to a number, so each is heard on its own: "007"
    // is zero, zero, seven. Zeros inside a run, as in "100", stay with speak_digits.
    while (!rest.empty() && rest.front() == '0') {
      play_prompt("_zero");
      rest.remove_prefix(1);
    }
    if (rest.empty()) break;
    if (rest.front() >= '1' && rest.front() <= '9') {
      speak_digits(rest);
    } else if (text::is_text_word_character(rest.front())) {
      speak_word_run(rest);
    } else {
      speak_symbol(rest, last_symbol, repeats);
    }
  }
}

void TalkingServices::speak_digits(std::string_view& text) {
  size_t length = 0;
  while (length < text.size() && (text::is_digit(text[length]) || text[length] == '-')) ++length;
  const std::string_view run = text.substr(0, length);
  // Taken off before any return, so the caller's loop moves on whichever way the run is read.
  text.remove_prefix(length);
  // Runs of 7 digits or more, and runs with a hyphen, are read digit by digit.
  if (run.find('-') != std::string_view::npos || run.size() >= 7) return spell(run);
  if (numbers_ != nullptr) {
    // At most 6 digits get here and the first is 1 to 9, so the conversion can neither overflow
    // nor meet an empty string. "1234" is read as a number, "1234567" and "555-1234" by digits.
    numbers_->speak_number_words(number_to_words(std::stoull(std::string(run))), false);
  }
}

// Takes off the whole run, and a hyphen that joins it to a letter: "guarda-chuva" is heard as two
// runs, with no sound for the hyphen.
void TalkingServices::speak_word_run(std::string_view& text) {
  size_t length = 0;
  while (length < text.size() && text::is_text_word_character(text[length])) ++length;
  const std::string_view run = text.substr(0, length);
  text.remove_prefix(length);
  // The run carries the blanks around the word (the text always ends in
  // one), so "www" is recognised, and spelled, without them.
  const size_t first = run.find_first_not_of(' ');
  const std::string_view word = first == std::string_view::npos
                                    ? std::string_view()
                                    : run.substr(first, run.find_last_not_of(' ') + 1 - first);
  if (text::upper_spoken(word) == "WWW") {
    spell(word);
  } else if (voice_ != nullptr) {
    voice_->speak_words(run.substr(0, kWordRunLimit));
  }
  // A hyphenated word goes on as a word.
  if (text.size() >= 2 && text[0] == '-' && text::is_text_letter(text[1])) text.remove_prefix(1);
}

void TalkingServices::speak_symbol(std::string_view& text, char& last_symbol, int& repeats) {
  // A copy, because a tick replaces it with a blank while the real symbol stays at the front of
  // the text until the last line removes it.
  char symbol = text.front();
  if (symbol == last_symbol) {
    // A run of one symbol is heard four times; every further one is a tick.
    if (++repeats > 3) {
      tick();
      symbol = ' ';
    }
  } else {
    last_symbol = symbol;
    repeats = 0;
  }
  if (symbol == '-') {
    // With fewer than 3 characters left, only the closing blank can follow the hyphen. "-5" is "-5
    // " here, long enough to be heard as minus.
    const char second = text.size() < 3 ? ' ' : text[1];
    if (second == ' ' || second == '-') {
      speak_punctuation(text);
    } else if (text::is_digit(second)) {
      play_prompt("_MENOS");
    } else {
      play_character('-');
    }
  } else if (symbol != ' ' && text.starts_with("://")) {
    // The colon of an address is heard without the pause that speak_punctuation would add; the
    // slashes follow as ordinary symbols.
    spell(text.substr(0, 1));
  } else if (symbol == '\t' || symbol == ' ') {
    // nothing is heard
  } else if (std::string_view("(),.:;").find(symbol) != std::string_view::npos) {
    speak_punctuation(text);
  } else if (!console_.key_available()) {
    play_character(static_cast<uint8_t>(symbol));
  }
  text.remove_prefix(1);
}

// Sounds the first character and pauses after it, but takes nothing off the text. Brackets, colons
// and semicolons pause whatever follows; a comma, hyphen or full stop only before a blank, so
// "3,5" and "1.5" run on.
void TalkingServices::speak_punctuation(std::string_view text) {
  if (text.empty() || console_.key_available()) return;
  wait_while_speech_busy();
  const char first = text.front();
  play_character(static_cast<uint8_t>(first));
  const bool blank_follows = text.size() > 1 && text[1] == ' ';
  if (std::string_view("():;").find(first) != std::string_view::npos) {
    pause(pauses.colon);
  } else if ((first == ',' || first == '-') && blank_follows) {
    pause(pauses.comma);
  } else if (first == '.' && blank_follows) {
    pause(pauses.full_stop);
  }
}

void TalkingServices::pause(int milliseconds) {
  log_.pause(milliseconds);
  // Cut into steps so that a key skips the remaining delay. Division drops the remainder: 120 ms
  // gives two steps, 100 ms, and less than 50 gives none.
  for (int step = 0; step < milliseconds / static_cast<int>(kPauseStepMs); ++step) {
    if (!console_.key_available()) console_.pumped_delay(kPauseStepMs);
  }
}

void TalkingServices::tick() {
  wait_for_engine_speech();
  log_.tick();
  audio::Playback click = player_.settings();
  // Changed in a copy, so period cutting is off for this click and the player's own setting stays.
  click.period_cutting = false;
  audio::build_wave_header(click_.data(), kClickSamples, 11025, 1, 8);
  player_.play_wave_image(click_, click);
  wait_while_speech_busy();
}

void TalkingServices::error_beep() {
  wait_for_engine_speech();
  // Keys typed ahead are thrown away first, since one still waiting would make speech_busy silence
  // the beep.
  log_.beep();
  while (console_.key_available()) console_.read_key();
  static constexpr uint8_t kPattern[] = {128, 112, 96, 80, 64, 80, 96, 112};
  uint8_t* samples = beep_.data() + audio::kWaveHeaderSize;
  for (size_t k = 0; k < kBeepSamples; ++k) samples[k] = kPattern[k % 8];
  // The pattern would end on 112; 128 is the resting level of 8-bit sound.
  samples[kBeepSamples - 1] = 128;
  audio::build_wave_header(beep_.data(), kBeepSamples, 11025, 1, 8);
  player_.play_wave_image(beep_);
  wait_while_speech_busy();
}

void TalkingServices::play_sound_and_wait(std::span<const uint8_t> image) {
  wait_for_engine_speech();
  player_.play_wave_image(image);
  wait_while_speech_busy();
}

void TalkingServices::write_and_speak(std::string_view text) {
  console_.write(text);
  speak_text(text);
}

void TalkingServices::write_and_speak_number(int32_t number) {
  write_and_speak(std::to_string(number));
}

uint8_t TalkingServices::read_key_and_speak() {
  const uint8_t key = console_.read_key();
  // Comes after the read, so the key just taken no longer counts as waiting, and before the
  // recording, so that the silence does not cut it.
  silence_speech();
  play_character(key);
  return key;
}

}  // namespace zorave::talk
