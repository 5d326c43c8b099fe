// SPDX-License-Identifier: GPL-3.0-or-later
// The modal message box of the desktop, over the console window when it is
// open.
#pragma once

#include "platform/message_box.h"
#include "platform/sdl/sdl_window.h"

namespace zorave::platform {

class SdlMessageBox : public MessageBox {
 public:
  explicit SdlMessageBox(SdlWindow& window) : window_(window) {}
  // Returns when the user dismissed the box. When the desktop cannot show
  // one, the message goes to the standard error output instead.
  void show(const std::string& title, const std::string& text) override;

 private:
  SdlWindow& window_;
};

}  // namespace zorave::platform
