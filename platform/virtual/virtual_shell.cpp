// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_shell.h"

namespace zorave::platform {

// Records the request and gives the answer chosen by set_result, whatever the program is.
bool VirtualShell::open(const std::string& program, const std::vector<std::string>& arguments) {
  requests_.push_back({program, arguments});
  return result_;
}

}  // namespace zorave::platform
