// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a file of phoneme lines through the synthesizer library, loaded
// by name through the platform's libraries as the voice loads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/libraries.h"

namespace zorave::tools {

// Where the samples go as the library makes them.
class SampleTarget {
 public:
  virtual ~SampleTarget() = default;
  // Once the library is ready, before any samples, with its rate; false
  // ends the rendering.
  virtual bool begin(int rate) = 0;
  // One piece of 16-bit mono samples; false ends the rendering.
  virtual bool take(std::span<const int16_t> samples) = 0;
};

// `database`: a path or a bare name the library resolves. Hands the
// samples of `lines` to `target` piece by piece; false with `error` when
// the library failed (a target that ends the rendering is not an error of
// the library).
bool render_phoneme_lines(platform::Libraries& libraries, const std::string& database,
                          const std::string& lines, SampleTarget& target, std::string& error);

}  // namespace zorave::tools
