// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term/term_platform.h"

#include <SDL.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zorave::platform {
namespace {

// How long the bytes of one escape sequence may take to arrive: an escape
// byte with nothing after it for this long is the Escape key.
constexpr int kEscapeTimeoutMs = 50;

}  // namespace

void StandardTerminal::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    // A terminal that went away takes no more drawing.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

Size StandardTerminal::size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return Size{80, 25};
  }
  return Size{size.ws_col, size.ws_row};
}

TermPlatform::TermPlatform(const MakeAudioDriver& make_audio)
    : terminal_(terminal_log_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"),
                                  program_invocation_short_name)),
      audio_(make_audio(events_)),
      clipboard_(desktop_clipboard_tools(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))),
      posix_(PosixShell::ChildErrors::kDiscarded),
      platform_(posix_.platform_with(events_, clock_, window_, audio_->tone(), audio_->wave_out(),
                                     message_box_)),
      input_is_terminal_(isatty(STDIN_FILENO) != 0) {
  // The terminal's signal handlers stay in place when SDL's audio starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  posix_.process.at_end([this] { terminal_.restore(); });
  posix_.process.at_end([this] { audio_->close(); });
  events_.add_input(STDIN_FILENO, [this] { return read_input(); });
  if (terminal_.signal_descriptor() >= 0) {
    events_.add_input(terminal_.signal_descriptor(), [this] { return read_signals(); });
  }
}

bool TermPlatform::read_input() {
  if (!read_once()) return false;
  // An escape byte waits a moment for the rest of its sequence.
  while (decoder_.awaiting_more()) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const int got = ::poll(&ready, 1, kEscapeTimeoutMs);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      decoder_.expire();
    } else if (!read_once()) {
      return false;
    }
  }
  return true;
}

bool TermPlatform::read_once() {
  char bytes[256];
  const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<size_t>(got)));
    return true;
  }
  decoder_.expire();
  // A terminal whose input ends was closed: the program ends as with a
  // quit message. The end of other input closes the console, as a user
  // closing the window.
  post(input_is_terminal_ || got < 0 ? MessageType::Quit : MessageType::Close);
  return false;
}

bool TermPlatform::read_signals() {
  char bytes[64];
  const ssize_t got = ::read(terminal_.signal_descriptor(), bytes, sizeof bytes);
  for (ssize_t k = 0; k < got; ++k) {
    if (bytes[k] == static_cast<char>(TerminalSignal::kHangUp)) post(MessageType::Quit);
    if (bytes[k] == static_cast<char>(TerminalSignal::kResized)) window_.resized();
  }
  return true;
}

void TermPlatform::post(MessageType type) {
  Message message;
  message.type = type;
  events_.post(message);
}

}  // namespace zorave::platform
