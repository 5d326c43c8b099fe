// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/spoken_numbers.h"

#include <array>
#include <cstring>

#include "talk/number_words.h"

namespace zorave::talk {
namespace {

// Speaks numbers, dates and times by joining word recordings into one buffer and playing it
// through the talking services. speak_number_words collects the samples of each word behind a
// header area, and play_collected completes the header, plays and empties the buffer. Dates and
// times mix such numbers with single prompts, so each part is heard in the order of the calls.
constexpr std::array<std::string_view, 7> kDays = {"Domingo", "Segunda", "Terca", "Quarta",
                                                   "Quinta",  "Sexta",   "Sabado"};
constexpr std::array<std::string_view, 12> kMonths = {
    "Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
    "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
// Prompt names hold at most 7 letters of the month: "Setembro" gives "_Setembr", "Marco" stays
// whole.
constexpr size_t kMonthPromptLetters = 7;

}  // namespace

int day_of_week(int day, int month, int year) {
  // Sakamoto's method.
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the year before, so a leap day falls at the end. For 1
  // January 2000: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and 2484 % 7 = 6, Saturday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[(month + 11) % 12] + day) % 7;
}

void SpokenNumbers::speak_number_words(std::string_view words, bool feminine) {
  log_.words(words, feminine);
  collected_ = 0;
  for (const std::string& name : word_recording_names(words, feminine)) collect(name);
  if (collected_ > 0) play_collected();
}

void SpokenNumbers::collect(const std::string& name) {
  auto file = files_.open_read(talk_.character_directory + name + ".wav");
  // A missing recording is left out and the other words are still heard.
  if (file == nullptr) return;
  // The 44-byte header is skipped without being read.
  file->skip(audio::kWaveHeaderSize);
  // Read into its own buffer first, because the size must be known before choosing whether to
  // play. With 29000 collected and 2000 read, the 29000 are played and the new word starts the
  // buffer again.
  const size_t count = file->read(reinterpret_cast<char*>(word_.data()), kSoundArea);
  if (collected_ + count > kSoundArea) play_collected();
  std::memcpy(sound_.data() + audio::kWaveHeaderSize + collected_, word_.data(), count);
  collected_ += count;
}

void SpokenNumbers::play_collected() {
  // The whole array is handed over, so the header has to tell how many samples count; older ones
  // may lie behind them.
  audio::build_wave_header(sound_.data(), static_cast<uint32_t>(collected_), 11025, 1, 8);
  talk_.play_sound_and_wait(sound_);
  talk_.wait_while_speech_busy();
  collected_ = 0;
}

void SpokenNumbers::speak_date(int day, int month, int year) {
  talk_.play_prompt(std::string("_").append(kDays[day_of_week(day, month, year)]));
  if (day == 1) {
    talk_.play_prompt("_primeir");
  } else {
    speak_number_words(number_to_words(static_cast<uint64_t>(day)), false);
  }
  talk_.play_prompt("_de");
  // A month outside 1 to 12 is spoken as January, which keeps the index inside the table.
  const int month_index = month >= 1 && month <= 12 ? month - 1 : 0;
  talk_.play_prompt(std::string("_").append(kMonths[month_index].substr(0, kMonthPromptLetters)));
  talk_.play_prompt("_de");
  // 2024 is heard as 2000, "_e", 24; 2000 stops after the first part, and 1999 is heard as 99
  // alone.
  if (year >= 2000) speak_number_words(number_to_words(2000), false);
  if (year > 2000) talk_.play_prompt("_e");
  if (year % 100 != 0)
    speak_number_words(number_to_words(static_cast<uint64_t>(year % 100)), false);
}

void SpokenNumbers::speak_time(int hour, int minute) {
  // Hours take the feminine number words, minutes the masculine ones.
  speak_number_words(number_to_words(static_cast<uint64_t>(hour)), true);
  talk_.play_prompt(hour < 2 ? "_hora" : "_horas");
  if (minute == 0) return;
  speak_number_words(number_to_words(static_cast<uint64_t>(minute)), false);
  talk_.play_prompt(minute < 2 ? "_minuto" : "_minutos");
}

void SpokenNumbers::speak_current_date() {
  const platform::DateTime now = clock_.local_time();
  speak_date(now.day, now.month, now.year);
}

void SpokenNumbers::speak_current_time() {
  const platform::DateTime now = clock_.local_time();
  speak_time(now.hour, now.minute);
}

}  // namespace zorave::talk
