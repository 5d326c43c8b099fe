// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_event_queue.h"

#include "platform/key_messages.h"
#include "platform/sdl/sdl_window.h"

namespace zorave::platform {
// Gathers everything in ready_, from which peek takes messages in order. Posts travel as heap
// copies inside SDL events of a registered type and are unpacked by translate; keyboard, mouse and
// window events are turned into messages in translated_ first. Posts that SDL does not take go to
// overflow_, which has its own mutex and is emptied into ready_ once that has run dry. Other
// threads may post, but ready_ and translated_ have no lock and belong to the thread that calls
// peek and wait.
SdlEventQueue::SdlEventQueue() : posted_type_(SDL_RegisterEvents(1)) {}

// Posts still in SDL's queue own their copies, so these are taken out and deleted here; without a
// registered type there are none.
SdlEventQueue::~SdlEventQueue() {
  if (posted_type_ == static_cast<uint32_t>(-1)) return;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, posted_type_, posted_type_) == 1) {
    delete static_cast<Message*>(event.user.data1);
  }
}

void SdlEventQueue::post(const Message& message) {
  auto* copy = new Message(message);
  SDL_Event event{};
  event.type = posted_type_;
  event.user.data1 = copy;
  // The copy belongs to SDL's queue only when the push returns 1. After 0 (filtered out) or a
  // negative value (an error) it is still ours, so it is deleted and the message kept in
  // overflow_.
  if (posted_type_ != static_cast<uint32_t>(-1) && SDL_PushEvent(&event) == 1) return;
  delete copy;
  std::lock_guard<std::mutex> lock(overflow_mutex_);
  overflow_.push_back(message);
}

bool SdlEventQueue::take_overflow() {
  std::lock_guard<std::mutex> lock(overflow_mutex_);
  if (overflow_.empty()) return false;
  ready_.insert(ready_.end(), overflow_.begin(), overflow_.end());
  overflow_.clear();
  return true;
}

bool SdlEventQueue::peek(Message& out) {
  if (window_ != nullptr) window_->show_if_due();
  SDL_Event event;
  while (ready_.empty() && SDL_PollEvent(&event) == 1) translate(event);
  if (ready_.empty()) take_overflow();
  if (ready_.empty()) return false;
  out = ready_.front();
  ready_.pop_front();
  return true;
}

void SdlEventQueue::wait() {
  SDL_Event event;
  // An SDL event may yield no message at all, such as a left click, so the wait goes on until
  // ready_ holds one.
  while (ready_.empty() && !take_overflow()) {
    // Nothing drawn stays unseen while the program waits.
    if (window_ != nullptr) window_->show_drawing();
    if (SDL_WaitEvent(&event) == 1) {
      translate(event);
    } else {
      SDL_Delay(10);  // SDL could not wait; look again shortly
    }
  }
}

void SdlEventQueue::translate(const SDL_Event& event) {
  translated_.clear();
  if (event.type == posted_type_) {
    auto* message = static_cast<Message*>(event.user.data1);
    ready_.push_back(*message);
    delete message;
    return;
  }
  switch (event.type) {
    case SDL_KEYDOWN: {
      SDL_Event following;
      // The next event is looked at but left in the queue: text right after a key press tells the
      // key translator whether AltGr typed it.
      const bool has_following =
          SDL_PeepEvents(&following, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
      keys_.key_down(event.key, has_following ? &following : nullptr, translated_);
      break;
    }
    case SDL_KEYUP:
      keys_.key_up(event.key, translated_);
      break;
    case SDL_TEXTINPUT:
      keys_.text_input(event.text, translated_);
      break;
    case SDL_WINDOWEVENT:
      translate_window_event(event.window);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      translate_mouse(event);
      break;
    default:
      break;
  }
  ready_.insert(ready_.end(), translated_.begin(), translated_.end());
}

void SdlEventQueue::translate_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (window_ != nullptr) window_->on_exposed();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      translated_.push_back(plain_message(MessageType::FocusGained));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      translated_.push_back(plain_message(MessageType::FocusLost));
      break;
    case SDL_WINDOWEVENT_CLOSE:
      translated_.push_back(plain_message(MessageType::Close));
      break;
    default:
      break;
  }
}

void SdlEventQueue::translate_mouse(const SDL_Event& event) {
  Message message;
  if (event.type == SDL_MOUSEMOTION) {
    message.type = MessageType::MouseMove;
    message.x = event.motion.x;
    message.y = event.motion.y;
  } else {
    // Presses and releases of the other buttons give no message.
    if (event.button.button != SDL_BUTTON_RIGHT) return;
    message.type = event.type == SDL_MOUSEBUTTONDOWN ? MessageType::RightButtonDown
                                                     : MessageType::RightButtonUp;
    message.x = event.button.x;
    message.y = event.button.y;
  }
  translated_.push_back(message);
}

}  // namespace zorave::platform
