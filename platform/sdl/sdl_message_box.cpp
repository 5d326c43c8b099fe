// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/encoding.h"

namespace zorave::platform {

void SdlMessageBox::show(const std::string& title, const std::string& text) {
  const std::string utf8_title = cp1252_to_utf8(title);
  const std::string utf8_text = cp1252_to_utf8(text);
  // The window is made by the console's first use; before that the box
  // stands on its own.
  SDL_Window* parent = window_.id() != 0 ? SDL_GetWindowFromID(window_.id()) : nullptr;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8_title.c_str(), utf8_text.c_str(),
                               parent) != 0) {
    // A message must not be lost where no box can be shown.
    std::fprintf(stderr, "%s: %s\n", utf8_title.c_str(), utf8_text.c_str());
  }
}

}  // namespace zorave::platform
