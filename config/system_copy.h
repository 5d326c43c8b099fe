// SPDX-License-Identifier: GPL-3.0-or-later
// The few settings read straight from the copy of the settings file in the
// system configuration directory: no copy in the start directory is looked
// at, and no "@" marker is expanded.
#pragma once

#include <cstddef>
#include <string>

#include "platform/profile.h"

namespace zorave::config {

// The value of `key` in `section` of the system copy, or `fallback` when
// the file, the section or the key is missing; cut to `capacity` characters.
std::string read_system_copy(platform::Profile& profile, const std::string& section,
                             const std::string& key, const std::string& fallback, size_t capacity);

}  // namespace zorave::config
