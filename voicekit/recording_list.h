// SPDX-License-Identifier: GPL-3.0-or-later
// Every recording of the kit: where it goes, its name, and what it says
// (Windows-1252 text for the voice) or which touch tone it is.
#pragma once

#include <string>
#include <vector>

namespace zorave::voicekit {

enum class Place { kPrompts, kLetters };

struct Recording {
  Place place = Place::kLetters;
  std::string name;   // base name, without ".wav"
  std::string text;   // spoken text, Windows-1252; empty for a touch tone
  char tone_key = 0;  // 0-9, '*' or '#' for a touch tone
};

// The ten prompts of the letter preparer, with the program's own texts.
std::vector<Recording> prompt_recordings();

// Every number word the spoken numbers can ask for, feminine forms included.
std::vector<Recording> number_word_recordings();

// The words of spoken dates and times: days, months and the joining words.
std::vector<Recording> date_time_recordings();

// dtmf_0 .. dtmf_9, dtmf_# and dtmf_X (the star key).
std::vector<Recording> touch_tone_recordings();

// Reads a UTF-8 table of "KEY<TAB>spoken text" lines; blank lines and lines
// starting with "#" are skipped. False with `error` naming file and line.
struct TableLine {
  std::string key;
  std::string text;  // Windows-1252
  int line = 0;
};
bool read_table(const std::string& path, std::vector<TableLine>& lines, std::string& error);

// The names of the characters 0 to 255 ("_" and the decimal code), from a
// table keyed by the decimal code that must name every code exactly once.
bool character_recordings(const std::string& path, std::vector<Recording>& out, std::string& error);

// The editor's system prompts, from a table keyed by recording name that
// must give every one of them (the _FON names of A-Z and a-z included).
bool system_prompt_recordings(const std::string& path, std::vector<Recording>& out,
                              std::string& error);

// The names the editor asks for, in order.
std::vector<std::string> system_prompt_names();

}  // namespace zorave::voicekit
