// SPDX-License-Identifier: GPL-3.0-or-later
// The modal message box of Windows.
#pragma once

#include "platform/message_box.h"

namespace zorave::platform {

class Win32MessageBox : public MessageBox {
 public:
  // MessageBoxA with an OK button, modal to the whole program (no owner
  // window is needed, so it also shows before the console window exists),
  // and waited for. Only the windowed platform owns one: the headless and
  // test platforms show their messages in the virtual box, so no run
  // without a user ever waits on a real one.
  void show(const std::string& title, const std::string& text) override;
};

}  // namespace zorave::platform
