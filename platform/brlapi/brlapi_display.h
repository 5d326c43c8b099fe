// SPDX-License-Identifier: GPL-3.0-or-later
// A braille display reached through BRLTTY's BrlAPI: text goes as text in
// UTF-8, so that the user's own braille table applies, with the cursor
// marked the way BRLTTY marks it; the program takes the panning, routing
// and braille keyboard keys and leaves every other key to BRLTTY.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/braille.h"

namespace zorave::platform {

class BrlapiDisplay final : public BrailleDisplay {
 public:
  // `host` as BrlAPI names servers ("host:N", ":N", "127.0.0.1:4102"); empty:
  // BrlAPI's default (BRLAPI_HOST, else the local server). The
  // authorization is BrlAPI's own: BRLAPI_AUTH, else its key file.
  explicit BrlapiDisplay(std::string host);
  ~BrlapiDisplay() override;
  BrlapiDisplay(const BrlapiDisplay&) = delete;
  BrlapiDisplay& operator=(const BrlapiDisplay&) = delete;

  bool connect() override;
  bool connected() const override { return connected_; }
  int columns() const override { return connected_ ? columns_ : 0; }
  bool show(std::string_view text, int cursor) override;
  std::optional<BrailleKey> read_key() override;
  bool needs_watching() const override { return true; }
  bool wait_input(int milliseconds) override;

  // Whether a server answers at `host` (a connection is made and closed).
  static bool server_answers(const std::string& host);

  // The key of a BrlAPI command code, or nothing for a code the program
  // does not take.
  static std::optional<BrailleKey> key_of(uint64_t code);

  // Called by BrlAPI's exception handler of this connection.
  void on_exception() { failed_ = true; }

 private:
  void disconnect();
  // Takes the next code BrlAPI has, without waiting; false when none.
  bool next_code(uint64_t& code);

  std::string host_;
  // BrlAPI's handle, of the size the library asks for.
  std::unique_ptr<std::max_align_t[]> handle_;
  bool connected_ = false;
  bool failed_ = false;
  int descriptor_ = -1;
  int columns_ = 0;
  std::optional<uint64_t> waiting_code_;
};

}  // namespace zorave::platform
