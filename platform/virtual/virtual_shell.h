// SPDX-License-Identifier: GPL-3.0-or-later
// The shell of the virtual platform: nothing is started; every request is
// recorded so that tests can see what would have run.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace zorave::platform {

struct ShellRequest {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const ShellRequest&) const = default;
};

class VirtualShell : public Shell {
 public:
  bool open(const std::string& program, const std::vector<std::string>& arguments) override;

  const std::vector<ShellRequest>& requests() const { return requests_; }
  // What open answers from now on (true at start).
  void set_result(bool started) { result_ = started; }

 private:
  std::vector<ShellRequest> requests_;
  bool result_ = true;
};

}  // namespace zorave::platform
