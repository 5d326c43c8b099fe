// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine objects need of the core's message pump: posted
// notifications reach the object that registered for them, and wave-out
// buffers coming back reach every registered object (each ignores the
// buffers that are not its own). Everything a target is told runs on the
// core's thread, inside the pump.
#pragma once

#include <cstdint>
#include <functional>

namespace zorave::platform::speech {

class MessageRouter {
 public:
  virtual ~MessageRouter() = default;
  using OnNotify = std::function<void(uintptr_t event)>;
  using OnWaveDone = std::function<void(uintptr_t tag)>;
  // The id to post notifications to (the message's first parameter).
  virtual uintptr_t add_target(OnNotify on_notify, OnWaveDone on_wave_done) = 0;
  // Notifications still queued for a removed target are dropped.
  virtual void remove_target(uintptr_t id) = 0;
};

}  // namespace zorave::platform::speech
