/*
 * Wires the terminal, window, files, process and sound services together and feeds standard input
 * into the shared event queue. The constructor registers read_input() with the queue; the bytes it
 * reads go through the decoder, which posts key messages, and the end of input posts Close.
 */
#include "platform/plain/plain_platform.h"

#include <unistd.h>

#include <cerrno>

namespace zorave::platform {

PlainPlatform::PlainPlatform()
    : profile_(default_system_directory()),
      process_(running_program_path()),
      platform_{events_, clock_, window_, files_, profile_, process_, tone_, wave_out_} {
  // restore() clears its own flag, so the destructor's later call does nothing.
  process_.at_end([this] { terminal_.restore(); });
  process_.at_end([this] { tone_.close(); });
  events_.add_input(STDIN_FILENO, [this] { return read_input(); });
}

bool PlainPlatform::read_input() {
  char bytes[256];
  const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
  // An interrupted read, or one with nothing ready, is not the end of the input.
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got <= 0) {
    // The end of the input closes the console, as a user closing the window.
    decoder_.finish();
    // Posted after finish(), so keys still pending in the decoder are queued before Close.
    Message close;
    close.type = MessageType::Close;
    events_.post(close);
    return false;
  }
  decoder_.feed(std::string_view(bytes, static_cast<size_t>(got)));
  return true;
}

}  // namespace zorave::platform
