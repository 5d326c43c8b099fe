// SPDX-License-Identifier: GPL-3.0-or-later
// The console's font on SDL: a monospaced TrueType face found through
// fontconfig, scaled to the requested character width and height, with the
// glyphs of all Windows-1252 characters rendered once as coverage masks of
// one character cell.
#pragma once

#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zorave::platform {

// The file of the face fontconfig matches for `face` (UTF-8), taken only
// when that match is monospaced and has a glyph for every Windows-1252
// character.
std::optional<std::string> monospaced_font_file(const std::string& face, int weight);
// The file of DejaVu Sans Mono.
std::string fallback_font_file();
// Releases what looking fonts up kept (at the end of the program).
void release_font_lookup();

class CellFont {
 public:
  CellFont();
  ~CellFont();
  CellFont(const CellFont&) = delete;
  CellFont& operator=(const CellFont&) = delete;

  // Opens the requested face, or DejaVu Sans Mono when the face is not a
  // monospaced one; a file that cannot be loaded is reported on standard
  // error. False when the requested face was not used.
  bool open(const FontRequest& request);
  const FontMetrics& metrics() const { return metrics_; }
  // The coverage (0..255) of a character's glyph over one cell, row by row;
  // all 0 when no font could be loaded.
  const std::vector<uint8_t>& coverage(uint8_t character);

 private:
  bool load(const std::string& file, const FontRequest& request);
  void fit_size(const FontRequest& request);
  void close();

  TTF_Font* font_ = nullptr;
  bool ttf_started_ = false;
  FontMetrics metrics_;
  std::array<std::optional<std::vector<uint8_t>>, 256> glyphs_;
};

}  // namespace zorave::platform
