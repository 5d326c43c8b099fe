// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/system_copy.h"

#include "config/configuration.h"

namespace zorave::config {

std::string read_system_copy(platform::Profile& profile, const std::string& section,
                             const std::string& key, const std::string& fallback, size_t capacity) {
  // The profile reader looks for a bare name in the system directory only.
  std::string value = profile.get_string(section, key, fallback, kSettingsFileName);
  if (value.size() > capacity) value.resize(capacity);
  return value;
}

}  // namespace zorave::config
