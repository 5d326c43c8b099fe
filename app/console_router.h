// SPDX-License-Identifier: GPL-3.0-or-later
// The console's message pump as the engine objects' router of
// notifications.
#pragma once

#include "console/console.h"
#include "platform/speech/message_router.h"

namespace zorave::app {

class ConsoleRouter final : public platform::speech::MessageRouter {
 public:
  explicit ConsoleRouter(console::Console& console) : console_(console) {}
  uintptr_t add_target(OnNotify on_notify, OnWaveDone on_wave_done) override {
    return console_.add_notify_target(std::move(on_notify), std::move(on_wave_done));
  }
  void remove_target(uintptr_t id) override { console_.remove_notify_target(id); }

 private:
  console::Console& console_;
};

}  // namespace zorave::app
