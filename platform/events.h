// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue: window messages, key messages and posted messages, in the
// order they happened. Every wait of the program ends up here.
#pragma once

#include <cstdint>

namespace zorave::platform {

enum class MessageType : uint16_t {
  KeyDown,
  SysKeyDown,  // a key pressed with Alt alone, and F10
  KeyUp,
  Char,  // a translated character, code in `code` (Windows-1252), or
         // kUntypable
  Paint,
  FocusGained,
  FocusLost,
  Close,    // the user asks the window to close
  Destroy,  // the window was destroyed
  Quit,
  MouseMove,
  RightButtonDown,
  RightButtonUp,
  WaveDone,  // a wave-out buffer came back; param1 names it
  SilenceWake = 1123,
  WakeUp = 2980,
  // A speech engine object's notification: param1 names the object that
  // registered for it, param2 the notification.
  EngineNotify = 2990,
};

// Modifier state at the time of a key message.
enum Modifier : uint8_t {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
};

// Key codes of key messages. Values below 256 follow the PC virtual-key
// numbering; keys that type a sign are kSignKey plus the sign's character.
namespace key {
inline constexpr uint16_t kBreak = 3;
inline constexpr uint16_t kBackspace = 8;
inline constexpr uint16_t kTab = 9;
inline constexpr uint16_t kEnter = 13;
inline constexpr uint16_t kShift = 16;
inline constexpr uint16_t kControl = 17;
inline constexpr uint16_t kAlt = 18;
inline constexpr uint16_t kEscape = 27;
inline constexpr uint16_t kSpace = 32;
inline constexpr uint16_t kPageUp = 33;
inline constexpr uint16_t kPageDown = 34;
inline constexpr uint16_t kEnd = 35;
inline constexpr uint16_t kHome = 36;
inline constexpr uint16_t kLeft = 37;
inline constexpr uint16_t kUp = 38;
inline constexpr uint16_t kRight = 39;
inline constexpr uint16_t kDown = 40;
inline constexpr uint16_t kInsert = 45;
inline constexpr uint16_t kDelete = 46;
inline constexpr uint16_t kDigit0 = 48;   // '0'..'9' are 48..57
inline constexpr uint16_t kLetterA = 65;  // 'A'..'Z' are 65..90
inline constexpr uint16_t kF1 = 112;      // F1..F12 are 112..123
inline constexpr uint16_t kSignKey = 256;

constexpr uint16_t function_key(int n) {
  return static_cast<uint16_t>(kF1 + n - 1);
}
constexpr bool is_letter(uint16_t k) {
  return k >= kLetterA && k < kLetterA + 26;
}
constexpr bool is_digit(uint16_t k) {
  return k >= kDigit0 && k < kDigit0 + 10;
}
}  // namespace key

// The code of a Char message for a character typed that Windows-1252 does
// not have (the Unicode replacement character).
inline constexpr uint32_t kUntypable = 0xFFFD;

struct Message {
  MessageType type = MessageType::Paint;
  uint32_t code = 0;  // key code for key messages, character for Char
  uint8_t modifiers = 0;
  int32_t x = 0;  // mouse position
  int32_t y = 0;
  uintptr_t param1 = 0;
  uintptr_t param2 = 0;

  bool has(Modifier m) const { return (modifiers & m) != 0; }
};

class EventQueue {
 public:
  virtual ~EventQueue() = default;
  // Removes the next waiting message into `out`; false when none is waiting.
  virtual bool peek(Message& out) = 0;
  // Blocks until a message is waiting (it is not removed).
  virtual void wait() = 0;
  // Appends a message; may be called from any thread.
  virtual void post(const Message& message) = 0;
};

}  // namespace zorave::platform
