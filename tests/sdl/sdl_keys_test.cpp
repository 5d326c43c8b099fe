// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

SDL_KeyboardEvent key_event(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.keysym.scancode = scancode;
  event.keysym.sym = sym;
  event.keysym.mod = mod;
  return event;
}

SDL_Event text_event(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// D/S/U/C as in the key scripts' tests: key-down, system key-down, key-up,
// character; then the code and ":sca" for the modifiers.
std::string describe(const std::vector<Message>& messages) {
  std::string out;
  for (const Message& m : messages) {
    if (!out.empty()) out += " ";
    out += m.type == MessageType::KeyDown      ? "D"
           : m.type == MessageType::SysKeyDown ? "S"
           : m.type == MessageType::KeyUp      ? "U"
                                               : "C";
    out += std::to_string(m.code);
    if (m.modifiers != 0) {
      out += ":";
      if (m.has(kShift)) out += "s";
      if (m.has(kCtrl)) out += "c";
      if (m.has(kAlt)) out += "a";
    }
  }
  return out;
}

struct Case {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  uint16_t mod;
  const char* text;  // the text input SDL sends after the key, or null
  std::string messages;
};

TEST(SdlKeys, KeyEventsBecomeTheConsolesMessages) {
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", "D65 C97"},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", "D65:s C65:s"},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr, "D65:c C1:c"},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, nullptr, "D90:sc C26:sc"},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, "c", "D67:c C3:c"},  // Ctrl types no text
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, "D13 C13"},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LCTRL, nullptr, "D13:c C13:c"},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, nullptr, "D8:c C8:c"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, nullptr, "D9:s C9:s"},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, "D27 C27"},
      {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, nullptr, "D347:c C27:c"},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, "D112"},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr, "S121"},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL | KMOD_LALT, nullptr, "D122:ca"},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_RSHIFT, nullptr, "D45:s"},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, nullptr, "D3:c"},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, nullptr, "D19"},
      // Alt alone makes system keys and takes the text away.
      {SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x", "S88:a"},
      {SDL_SCANCODE_X, SDLK_x, KMOD_LALT | KMOD_LCTRL, nullptr, "D88:ca"},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RALT, nullptr, "S37:a"},
      {SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL | KMOD_LALT, "1", "D49:ca"},
      // Right Alt typing another character is AltGr: a plain character key.
      {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "/", "D81 C47"},
      {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "q", "S81:a"},
      // Digits by their place, letters by the layout, signs by their character.
      {SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, "&", "D49 C38"},
      {SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a", "D65 C97"},
      {SDL_SCANCODE_SEMICOLON, 0xE7, KMOD_NONE, "\xC3\xA7", "D487 C231"},
      {SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_NONE, ",", "D300 C44"},
      // The keypad: cursor keys without Num Lock, digits with it.
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, nullptr, "D36"},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, "7", "D103 C55"},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, nullptr, "D46"},
      // A character outside Windows-1252 comes as one that cannot be typed.
      {SDL_SCANCODE_E, SDLK_e, KMOD_NONE,
       "\xE2\x82\xAC\xCE\xB1"
       "e",
       "D69 C128 C65533 C101"},
      // The second combinations of Ctrl+Alt with F9, F11 and F12 come as
      // those keys; Ctrl+Alt+F9 itself still does.
      {SDL_SCANCODE_F9, SDLK_F9, KMOD_LSHIFT | KMOD_LALT, nullptr, "D120:ca"},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_RSHIFT | KMOD_RALT, nullptr, "D122:ca"},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT | KMOD_LALT, nullptr, "D123:ca"},
      {SDL_SCANCODE_F9, SDLK_F9, KMOD_LCTRL | KMOD_LALT, nullptr, "D120:ca"},
      {SDL_SCANCODE_F9, SDLK_F9, KMOD_LALT, nullptr, "S120:a"},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT | KMOD_LALT, nullptr, "S121:sa"},
      {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, KMOD_NONE, nullptr, ""},
  };
  for (const Case& c : cases) {
    SdlKeyTranslator translator;
    std::vector<Message> out;
    const SDL_KeyboardEvent down = key_event(c.scancode, c.sym, c.mod);
    const SDL_Event text = text_event(c.text != nullptr ? c.text : "");
    translator.key_down(down, c.text != nullptr ? &text : nullptr, out);
    if (c.text != nullptr) translator.text_input(text.text, out);
    EXPECT_EQ(describe(out), c.messages) << c.scancode << " " << c.mod;
  }
}

TEST(SdlKeys, KeyUpsCarryTheirOwnModifiers) {
  SdlKeyTranslator translator;
  std::vector<Message> out;
  SDL_KeyboardEvent up = key_event(SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL);
  up.type = SDL_KEYUP;
  translator.key_up(up, out);
  up.keysym.mod = KMOD_NONE;
  up.keysym.scancode = SDL_SCANCODE_SPACE;
  up.keysym.sym = SDLK_SPACE;
  translator.key_up(up, out);
  EXPECT_EQ(describe(out), "U70:c U32");
}

TEST(SdlKeys, SecondCombinationsComeFromTheSettings) {
  const testing::TempDir dir;
  dir.write("CONFIG.INI", "[TECLADO]\nREVISAOTELA=Ctrl+Shift+F8\n");
  PrivateProfile profile(dir.path());
  SdlKeyTranslator translator;
  translator.set_second_keys(SecondKeys::read(profile, "CONFIG.INI"));
  std::vector<Message> out;
  SDL_KeyboardEvent key = key_event(SDL_SCANCODE_F8, SDLK_F8, KMOD_LCTRL | KMOD_LSHIFT);
  translator.key_down(key, nullptr, out);
  key.type = SDL_KEYUP;
  translator.key_up(key, out);
  // The default is gone when the settings name another.
  key = key_event(SDL_SCANCODE_F9, SDLK_F9, KMOD_LSHIFT | KMOD_LALT);
  translator.key_down(key, nullptr, out);
  EXPECT_EQ(describe(out), "D120:ca U120:ca S120:sa");
}

TEST(SdlKeys, TextWithoutAKeyCountsWithTheKeysStillHeld) {
  // Text put together by an input method, or typed by a character with no
  // key of its own, comes after the keys that were pressed before.
  SdlKeyTranslator translator;
  std::vector<Message> out;
  translator.text_input(text_event("\xC3\xA3").text, out);
  SDL_KeyboardEvent key = key_event(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL);
  translator.key_down(key, nullptr, out);
  translator.text_input(text_event("x").text, out);
  key.type = SDL_KEYUP;
  translator.key_up(key, out);
  translator.text_input(text_event("y").text, out);
  key.keysym.mod = KMOD_NONE;
  translator.key_up(key, out);
  translator.text_input(text_event("\xC3\xA7").text, out);
  EXPECT_EQ(describe(out), "C227 D36:c U36:c U36 C231");
}

}  // namespace
}  // namespace zorave::platform
