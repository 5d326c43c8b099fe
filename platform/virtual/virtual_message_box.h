// SPDX-License-Identifier: GPL-3.0-or-later
// A message box that is dismissed the moment it is shown; every message
// is kept for the test to read.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace zorave::platform {

class VirtualMessageBox : public MessageBox {
 public:
  struct Shown {
    std::string title;
    std::string text;
    bool operator==(const Shown&) const = default;
  };

  void show(const std::string& title, const std::string& text) override {
    shown_.push_back(Shown{title, text});
  }
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  std::vector<Shown> shown_;
};

}  // namespace zorave::platform
