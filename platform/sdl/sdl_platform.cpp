// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorave::platform {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

bool start_video() {
  // The program's signals keep their usual meaning.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(kSubsystems) == 0;
}

// A desktop the user sees: when X or Wayland cannot be reached, SDL falls
// back to drivers that open windows nobody sees (offscreen, a bare frame
// buffer), where the program would speak and wait for keys that cannot
// come.
bool on_a_desktop() {
  const char* used = SDL_GetCurrentVideoDriver();
  return used != nullptr && (std::strcmp(used, "x11") == 0 || std::strcmp(used, "wayland") == 0);
}

}  // namespace

bool sdl_display_available() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool named = driver != nullptr && *driver != '\0';
  if (!named && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    return false;
  }
  if (!start_video()) return false;
  const bool displays = SDL_GetNumVideoDisplays() > 0 && (named || on_a_desktop());
  SDL_QuitSubSystem(kSubsystems);
  return displays;
}

std::unique_ptr<SdlPlatform> SdlPlatform::open(MakeAudioDriver make_audio) {
  if (!start_video()) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name,
                 SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(make_audio));
}

SdlPlatform::SdlPlatform(const MakeAudioDriver& make_audio)
    : audio_(make_audio(events_)),
      window_(events_, [this] { audio_->beep(); }),
      platform_(posix_.platform_with(events_, clock_, window_, audio_->tone(), audio_->wave_out(),
                                     message_box_)) {
  events_.set_window(&window_);
  posix_.process.at_end([this] { shut_down(); });
}

SdlPlatform::~SdlPlatform() {
  shut_down();
  SDL_QuitSubSystem(kSubsystems);
}

void SdlPlatform::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  audio_->close();
  window_.destroy();
  release_font_lookup();
}

}  // namespace zorave::platform
