// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_registry.h"

#include "platform/encoding.h"
#include "text/characters.h"

namespace zorave::platform {

// Keeps the settings in a plain list that both set and read_machine_string search through find.
// Since set overwrites the entry that find returns, names that differ only in case share one
// entry, which keeps the spelling it was first given.
void VirtualRegistry::set(const std::string& key_path, const std::string& value_name,
                          const std::string& value) {
  if (Entry* entry = find(key_path, value_name)) {
    entry->value = value;
    return;
  }
  entries_.push_back(Entry{key_path, value_name, value});
}

std::optional<std::string> VirtualRegistry::read_machine_string(const std::string& key_path,
                                                                const std::string& value_name) {
  const Entry* entry = find(key_path, value_name);
  if (entry == nullptr) return std::nullopt;
  return entry->value;
}

// The pointer goes into entries_, so it must not be kept across a set that adds an entry.
VirtualRegistry::Entry* VirtualRegistry::find(const std::string& key_path,
                                              const std::string& value_name) {
  for (Entry& entry : entries_) {
    if (text::same_text_ignoring_case(entry.key_path, key_path) &&
        text::same_text_ignoring_case(entry.value_name, value_name)) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace zorave::platform
