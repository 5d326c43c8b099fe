// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_braille.h"

namespace zorave::platform {

bool VirtualBrailleDisplay::connect() {
  if (connected_) return true;
  ++attempts_;
  connected_ = present_;
  return connected_;
}

bool VirtualBrailleDisplay::show(std::string_view text, int cursor) {
  if (!connected_) return false;
  if (!present_) {
    connected_ = false;
    return false;
  }
  std::string cells(text.substr(0, static_cast<size_t>(columns_)));
  cells.resize(static_cast<size_t>(columns_), ' ');
  showing_ = {cells, cursor >= 0 && cursor < columns_ ? cursor : -1};
  history_.push_back(showing_);
  return true;
}

std::optional<BrailleKey> VirtualBrailleDisplay::read_key() {
  if (connected_ && !present_) connected_ = false;
  if (!connected_ || keys_.empty()) return std::nullopt;
  const BrailleKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void VirtualBrailleDisplay::press(BrailleKey key) {
  keys_.push_back(key);
  Message wake;
  wake.type = MessageType::WakeUp;
  events_.post(wake);
}

void VirtualBrailleDisplay::set_present(bool present) {
  present_ = present;
  // Keys pressed on a display that went away are lost with it.
  if (!present) keys_.clear();
}

}  // namespace zorave::platform
