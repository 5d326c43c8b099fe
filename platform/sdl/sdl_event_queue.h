// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue of the SDL platform: SDL's own events, turned into the
// console's messages as they are taken, and messages posted from any thread
// (carried through SDL's queue, so that everything keeps its order and a
// post wakes a thread waiting for events).
#pragma once

#include <SDL.h>

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/sdl/sdl_keys.h"

namespace zorave::platform {

class SdlWindow;

class SdlEventQueue : public EventQueue {
 public:
  // SDL's event handling must be running.
  SdlEventQueue();
  ~SdlEventQueue() override;
  SdlEventQueue(const SdlEventQueue&) = delete;
  SdlEventQueue& operator=(const SdlEventQueue&) = delete;

  // The window that learns when it must be drawn anew, and shows what was
  // drawn before the program waits.
  void set_window(SdlWindow* window) { window_ = window; }

  // The second combinations of the keys the desktop keeps for itself.
  void set_second_keys(SecondKeys keys) { keys_.set_second_keys(std::move(keys)); }

  bool peek(Message& out) override;
  void wait() override;
  void post(const Message& message) override;

 private:
  void translate(const SDL_Event& event);
  void translate_window_event(const SDL_WindowEvent& event);
  void translate_mouse(const SDL_Event& event);
  bool take_overflow();

  uint32_t posted_type_ = 0;
  SdlWindow* window_ = nullptr;
  SdlKeyTranslator keys_;
  std::vector<Message> translated_;
  std::deque<Message> ready_;
  // Posts SDL's queue had no room for.
  std::mutex overflow_mutex_;
  std::deque<Message> overflow_;
};

}  // namespace zorave::platform
