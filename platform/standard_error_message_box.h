// SPDX-License-Identifier: GPL-3.0-or-later
// A message box where there is no screen to show one: the message goes to
// the standard error output, in UTF-8, and nothing is waited for.
#pragma once

#include <cstdio>
#include <string>

#include "platform/encoding.h"
#include "platform/message_box.h"

namespace zorave::platform {

class StandardErrorMessageBox : public MessageBox {
 public:
  void show(const std::string& title, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", cp1252_to_utf8(title).c_str(), cp1252_to_utf8(text).c_str());
  }
};

}  // namespace zorave::platform
