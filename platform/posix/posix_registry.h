// SPDX-License-Identifier: GPL-3.0-or-later
// The machine-wide settings store on POSIX: there is none, so nothing is
// ever found and callers take their defaults.
#pragma once

#include "platform/registry.h"

namespace zorave::platform {

class PosixRegistry : public Registry {
 public:
  std::optional<std::string> read_machine_string(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

}  // namespace zorave::platform
