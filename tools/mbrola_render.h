// Renders a file of phoneme lines through the synthesizer library, loaded
// by name through the platform's libraries as the voice loads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/libraries.h"

namespace zorave::tools {

// `database`: a path or a bare name the library resolves. The 16-bit mono
// samples of `lines` at the library's rate, or false with `error`.
bool render_phoneme_lines(platform::Libraries& libraries, const std::string& database,
                          const std::string& lines, std::vector<int16_t>& samples, int& rate,
                          std::string& error);

}  // namespace zorave::tools
