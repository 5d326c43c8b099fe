// SPDX-License-Identifier: GPL-3.0-or-later
// A machine-wide settings store that answers from a table a test fills.
// Key paths and value names match without regard to case, as the store
// of the desktop platform matches them.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"

namespace zorave::platform {

class VirtualRegistry : public Registry {
 public:
  // Sets the plain string value `value_name` of key `key_path` (an empty
  // name is the key's default value), replacing one set before.
  void set(const std::string& key_path, const std::string& value_name, const std::string& value);
  std::optional<std::string> read_machine_string(const std::string& key_path,
                                                 const std::string& value_name) override;

 private:
  struct Entry {
    std::string key_path;
    std::string value_name;
    std::string value;
  };
  Entry* find(const std::string& key_path, const std::string& value_name);

  std::vector<Entry> entries_;
};

}  // namespace zorave::platform
