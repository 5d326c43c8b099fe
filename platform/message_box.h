// SPDX-License-Identifier: GPL-3.0-or-later
// A modal message with an OK button, shown to the user and waited for.
#pragma once

#include <string>

namespace zorave::platform {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows `text` (in the system's single-byte text) under `title` and
  // returns when the user has dismissed it.
  virtual void show(const std::string& title, const std::string& text) = 0;
};

}  // namespace zorave::platform
