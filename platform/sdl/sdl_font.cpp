// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

// Finds a monospaced font file through fontconfig, opens it with SDL_ttf and renders characters on
// demand into masks of one cell. open drops the earlier font and its masks, then tries the matched
// face and after it the fallback; load opens the file and fit_size scales it and sets the metrics,
// by which coverage sizes its masks. The masks stay in glyphs_ until the font is closed. When no
// font loads, the metrics are worked out from the request and the masks stay zero.
constexpr const char* kFallbackFace = "DejaVu Sans Mono";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kDefaultHeight = 16;
constexpr int kLargestSize = 400;
// Sizes are set at 72 points, so that a resolution in dots per inch is the
// size of the em square in pixels.
constexpr int kPoints = 72;

// Every character of Windows-1252 from the blank up, as code points.
bool covers_windows_1252(FcCharSet* charset) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
        byte == 0x9D || byte == 0xA0 || byte == 0xAD) {
      continue;  // controls and invisible characters need no glyph
    }
    const std::string utf8 = cp1252_to_utf8(std::string(1, static_cast<char>(byte)));
    FcChar32 code_point = 0;
    FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(utf8.data()), &code_point,
                 static_cast<int>(utf8.size()));
    if (!FcCharSetHasChar(charset, code_point)) return false;
  }
  return true;
}

const char* program_name() {
  return program_invocation_short_name;
}

}  // namespace

// fontconfig answers with its nearest font even for a face it does not have, so spacing and
// character set are checked on the match itself. The two substitutions must come before the match,
// which relies on a completed pattern. A weight of 0 or less leaves the choice of weight to
// fontconfig.
std::optional<std::string> monospaced_font_file(const std::string& face, int weight) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  if (weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<std::string> file;
  int spacing = 0;
  FcChar8* path = nullptr;
  FcCharSet* charset = nullptr;
  if (FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch &&
      (spacing == FC_MONO || spacing == FC_CHARCELL) &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
      FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
      covers_windows_1252(charset)) {
    // The path points into the match, so it is copied before the match is destroyed.
    file = reinterpret_cast<const char*>(path);
  }
  FcPatternDestroy(match);
  return file;
}

std::string fallback_font_file() {
  return monospaced_font_file(kFallbackFace, 0).value_or(kFallbackFile);
}

void release_font_lookup() {
  FcFini();
}

CellFont::CellFont() {
  ttf_started_ = TTF_Init() == 0;
}

CellFont::~CellFont() {
  // The font must be closed before TTF_Quit shuts the library down.
  close();
  if (ttf_started_) TTF_Quit();
}

void CellFont::close() {
  if (font_ != nullptr) TTF_CloseFont(font_);
  font_ = nullptr;
  for (auto& glyph : glyphs_) glyph.reset();
}

bool CellFont::open(const FontRequest& request) {
  close();
  FontRequest sized = request;
  // Signs are dropped and sizes capped: -20 becomes 20, and 1000 becomes 400. A width of 0 stays 0
  // and leaves the width to the face, while a height of 0 becomes 16.
  sized.width = std::min(std::abs(request.width), kLargestSize);
  sized.height = std::min(std::abs(request.height), kLargestSize);
  if (sized.height == 0) sized.height = kDefaultHeight;
  const std::optional<std::string> file = monospaced_font_file(request.face, request.weight);
  // A face that matched but does not load is reported; one without a suitable match goes to the
  // fallback silently. Both give false.
  if (file && load(*file, sized)) return true;
  if (file) {
    std::fprintf(stderr, "%s: cannot load the font %s: %s; using %s\n", program_name(),
                 file->c_str(), TTF_GetError(), kFallbackFace);
  }
  const std::string fallback = fallback_font_file();
  if (!load(fallback, sized)) {
    std::fprintf(stderr, "%s: cannot load the font %s: %s\n", program_name(), fallback.c_str(),
                 TTF_GetError());
    // The caller still gets a cell to lay text out with: a height of 16 and no width give a width
    // of 8.
    metrics_ = FontMetrics{std::max(sized.width, sized.height / 2), sized.height, 0,
                           sized.height * 4 / 5, 0};
  }
  return false;
}

bool CellFont::load(const std::string& file, const FontRequest& request) {
  if (!ttf_started_) return false;
  font_ = TTF_OpenFontDPI(file.c_str(), kPoints, kPoints, kPoints);
  if (font_ == nullptr) return false;
  fit_size(request);
  return true;
}

// Sets the vertical and horizontal scales so that the font's height and its
// characters' advance are the requested pixels, as near as the face allows.
void CellFont::fit_size(const FontRequest& request) {
  // In a monospaced face the advance of "0" stands for that of the other characters.
  const auto advance = [this] {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, step = 0;
    TTF_GlyphMetrics32(font_, '0', &minx, &maxx, &miny, &maxy, &step);
    return step;
  };
  const int natural_height = std::max(TTF_FontHeight(font_), 1);
  const int natural_advance = std::max(advance(), 1);
  // Pixel rounding keeps the measured size from following the resolution exactly, so up to seven
  // values around the estimate are tried and the nearest is kept, the lowest one on a tie. With a
  // natural height of 84 and 16 wanted, 72 * 16 / 84 is 13.7, rounded to 14, so 11 to 17 are
  // tried.
  const auto nearest = [](int estimate, int wanted, auto&& measure, auto&& set) {
    int best = std::max(estimate, 1);
    int best_error = -1;
    for (int dpi = std::max(estimate - 3, 1); dpi <= estimate + 3; ++dpi) {
      set(dpi);
      const int error = std::abs(measure() - wanted);
      if (best_error < 0 || error < best_error) {
        best = dpi;
        best_error = error;
      }
    }
    set(best);
    return best;
  };
  const int vertical = nearest(
      static_cast<int>(std::lround(double{kPoints} * request.height / natural_height)),
      request.height, [this] { return TTF_FontHeight(font_); },
      [this](int dpi) { TTF_SetFontSizeDPI(font_, kPoints, dpi, dpi); });
  // The height is fitted first and its resolution held while the width varies. Without a requested
  // width both resolutions stay equal, which keeps the face's own proportions.
  if (request.width > 0) {
    nearest(static_cast<int>(std::lround(double{kPoints} * request.width / natural_advance)),
            request.width, advance,
            [this, vertical](int dpi) { TTF_SetFontSizeDPI(font_, kPoints, dpi, vertical); });
  }
  metrics_.average_width = std::max(advance(), 1);
  metrics_.height = std::max(TTF_FontHeight(font_), 1);
  metrics_.ascent = TTF_FontAscent(font_);
  metrics_.external_leading = std::max(0, TTF_FontLineSkip(font_) - metrics_.height);
  metrics_.overhang = 0;
}

const std::vector<uint8_t>& CellFont::coverage(uint8_t character) {
  std::optional<std::vector<uint8_t>>& glyph = glyphs_[character];
  if (glyph) return *glyph;
  const int width = metrics_.average_width;
  const int height = metrics_.height + metrics_.external_leading;
  // The zeros are stored before any return, so a control character or a failed rendering is kept
  // as an empty mask and not tried again.
  glyph.emplace(static_cast<size_t>(width * height), 0);
  if (font_ == nullptr || character < ' ') return *glyph;
  const std::string utf8 = cp1252_to_utf8(std::string(1, static_cast<char>(character)));
  SDL_Surface* rendered = TTF_RenderUTF8_Shaded(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                SDL_Color{0, 0, 0, 255});
  if (rendered == nullptr) return *glyph;
  const SDL_Palette* palette = rendered->format->palette;
  // A glyph larger than the cell is cut at the right and bottom; a smaller one leaves zeros there.
  const int rows = std::min(height, rendered->h);
  const int columns = std::min(width, rendered->w);
  for (int y = 0; y < rows; ++y) {
    // Rows of the surface lie pitch bytes apart, which can be more than its width.
    const auto* source = static_cast<const uint8_t*>(rendered->pixels) + y * rendered->pitch;
    for (int x = 0; x < columns; ++x) {
      // The shaded surface holds palette indices. With white on black, the red part of an entry is
      // the coverage.
      const uint8_t index = source[x];
      (*glyph)[static_cast<size_t>(y * width + x)] =
          palette != nullptr && index < palette->ncolors ? palette->colors[index].r : index;
    }
  }
  SDL_FreeSurface(rendered);
  return *glyph;
}

}  // namespace zorave::platform
