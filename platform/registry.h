// SPDX-License-Identifier: GPL-3.0-or-later
// The machine-wide settings store of the platform, read only.
#pragma once

#include <optional>
#include <string>

namespace zorave::platform {

class Registry {
 public:
  virtual ~Registry() = default;
  // The plain string value `value_name` of the machine-wide key `key_path`
  // (components separated by backslashes, as the store names them; an empty
  // value name is the key's default value). Nothing when the key or the
  // value does not exist or the value is not a plain string.
  virtual std::optional<std::string> read_machine_string(const std::string& key_path,
                                                         const std::string& value_name) = 0;
};

}  // namespace zorave::platform
