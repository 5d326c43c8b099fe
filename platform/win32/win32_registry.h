// SPDX-License-Identifier: GPL-3.0-or-later
// The machine-wide settings store of Windows, read only.
#pragma once

#include "platform/registry.h"

namespace zorave::platform {

class Win32Registry : public Registry {
 public:
  // From HKEY_LOCAL_MACHINE with read access only. The value must be of the
  // plain string type (REG_SZ); its text ends at its terminating zero, and
  // a value of no bytes is the empty text.
  std::optional<std::string> read_machine_string(const std::string& key_path,
                                                 const std::string& value_name) override;
};

}  // namespace zorave::platform
