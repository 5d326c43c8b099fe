// SPDX-License-Identifier: GPL-3.0-or-later
// Running a program with input through posix_spawn and pipes.
#pragma once

#include "platform/child_program.h"

namespace zorave::platform {

class PosixChildPrograms : public ChildPrograms {
 public:
  ChildOutcome run(const std::vector<std::string>& arguments, std::string_view input) override;
};

}  // namespace zorave::platform
