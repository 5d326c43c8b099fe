// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/brlapi/brlapi_display.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstddef>
#include <ctime>

#define BRLAPI_NO_SINGLE_SESSION 1
#define BRLAPI_NO_DEPRECATED 1
#include <brlapi.h>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

brlapi_handle_t* as_handle(std::max_align_t* storage) {
  return reinterpret_cast<brlapi_handle_t*>(storage);
}

// An error the server reports on its own (for a write it refused, say)
// would end the program under BrlAPI's default handler; here it only
// marks the connection as gone.
void BRLAPI_STDCALL on_brlapi_exception(brlapi_handle_t* handle, int, brlapi_packetType_t,
                                        const void*, size_t) {
  if (auto* display = static_cast<BrlapiDisplay*>(brlapi__getClientData(handle))) {
    display->on_exception();
  }
}

// Writing to a server that has gone must not end this program: SIGPIPE is
// held back on this thread while BrlAPI writes, and one raised meanwhile is
// taken away before it is let through again.
class HeldPipeSignal {
 public:
  HeldPipeSignal() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous_);
  }
  ~HeldPipeSignal() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HeldPipeSignal(const HeldPipeSignal&) = delete;
  HeldPipeSignal& operator=(const HeldPipeSignal&) = delete;

 private:
  sigset_t previous_{};
};

// Every code of a command block, whatever its argument and flags.
brlapi_range_t block(brlapi_keyCode_t command_block) {
  const brlapi_keyCode_t first = BRLAPI_KEY_TYPE_CMD | command_block;
  return {first, first | BRLAPI_KEY_CMD_ARG_MASK | BRLAPI_KEY_FLAGS_MASK};
}

// The commands from `first` to `last` of the block of plain commands.
brlapi_range_t commands(brlapi_keyCode_t first, brlapi_keyCode_t last) {
  return {BRLAPI_KEY_TYPE_CMD | first, BRLAPI_KEY_TYPE_CMD | last | BRLAPI_KEY_FLAGS_MASK};
}

std::unique_ptr<std::max_align_t[]> new_handle() {
  const size_t size = brlapi_getHandleSize();
  const size_t units = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  return std::make_unique<std::max_align_t[]>(units);
}

}  // namespace

BrlapiDisplay::BrlapiDisplay(std::string host) : host_(std::move(host)), handle_(new_handle()) {}

BrlapiDisplay::~BrlapiDisplay() {
  disconnect();
}

bool BrlapiDisplay::server_answers(const std::string& host) {
  BrlapiDisplay probe(host);
  return probe.connect();
}

bool BrlapiDisplay::connect() {
  if (connected_) return true;
  brlapi_handle_t* handle = as_handle(handle_.get());
  const brlapi_connectionSettings_t wanted{nullptr, host_.empty() ? nullptr : host_.c_str()};
  HeldPipeSignal held;
  descriptor_ = brlapi__openConnection(handle, &wanted, nullptr);
  if (descriptor_ < 0) return false;
  connected_ = true;
  failed_ = false;
  brlapi__setClientData(handle, this);
  brlapi__setExceptionHandler(handle, on_brlapi_exception);
  unsigned int width = 0;
  unsigned int height = 0;
  // The whole screen of the session the program runs in (the X session's
  // or the console's), as a screen reader takes it.
  if (brlapi__enterTtyModeWithPath(handle, nullptr, 0, nullptr) < 0 ||
      brlapi__getDisplaySize(handle, &width, &height) < 0 || width == 0) {
    disconnect();
    return false;
  }
  columns_ = static_cast<int>(width);
  const brlapi_range_t taken[] = {
      commands(BRLAPI_KEY_CMD_LNUP, BRLAPI_KEY_CMD_LNDN),
      commands(BRLAPI_KEY_CMD_FWINLT, BRLAPI_KEY_CMD_FWINRT),
      block(BRLAPI_KEY_CMD_ROUTE),
      block(BRLAPI_KEY_CMD_PASSDOTS),
  };
  if (brlapi__ignoreKeys(handle, brlapi_rangeType_all, nullptr, 0) < 0 ||
      brlapi__acceptKeyRanges(handle, taken, sizeof taken / sizeof taken[0]) < 0) {
    disconnect();
    return false;
  }
  if (failed_) disconnect();
  return connected_;
}

void BrlapiDisplay::disconnect() {
  if (!connected_) return;
  brlapi_handle_t* handle = as_handle(handle_.get());
  HeldPipeSignal held;
  brlapi__closeConnection(handle);
  connected_ = false;
  descriptor_ = -1;
  columns_ = 0;
  waiting_code_.reset();
}

bool BrlapiDisplay::show(std::string_view text, int cursor) {
  if (!connected_) return false;
  // One character a cell: the text is cut or padded to the width first,
  // then converted, since BrlAPI counts characters, not bytes.
  std::string cells(text.substr(0, static_cast<size_t>(columns_)));
  cells.resize(static_cast<size_t>(columns_), ' ');
  for (char& c : cells) {
    // Control characters have no cell of their own.
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  const std::string utf8 = cp1252_to_utf8(cells);
  brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
  arguments.regionBegin = 1;
  arguments.regionSize = columns_;
  arguments.text = utf8.c_str();
  arguments.textSize = static_cast<int>(utf8.size());
  arguments.cursor = cursor >= 0 && cursor < columns_ ? cursor + 1 : BRLAPI_CURSOR_OFF;
  arguments.charset = "UTF-8";
  HeldPipeSignal held;
  if (brlapi__write(as_handle(handle_.get()), &arguments) < 0 || failed_) {
    disconnect();
    return false;
  }
  return true;
}

bool BrlapiDisplay::next_code(uint64_t& code) {
  if (waiting_code_) {
    code = *waiting_code_;
    waiting_code_.reset();
    return true;
  }
  if (!connected_) return false;
  brlapi_keyCode_t read = 0;
  const int result = brlapi__readKey(as_handle(handle_.get()), 0, &read);
  if (result == 1) {
    code = read;
    return true;
  }
  // A signal that interrupted the read is no reason to give up.
  const bool interrupted = result < 0 && brlapi_error.brlerrno == BRLAPI_ERROR_LIBCERR &&
                           brlapi_error.libcerrno == EINTR;
  if (result < 0 && !interrupted) disconnect();
  if (failed_) disconnect();
  return false;
}

std::optional<BrailleKey> BrlapiDisplay::read_key() {
  uint64_t code = 0;
  while (next_code(code)) {
    if (std::optional<BrailleKey> key = key_of(code)) return key;
  }
  return std::nullopt;
}

bool BrlapiDisplay::wait_input(int milliseconds) {
  if (!connected_) {
    ::poll(nullptr, 0, milliseconds);
    return false;
  }
  // BrlAPI may hold keys it has read already, which the descriptor no
  // longer shows.
  uint64_t code = 0;
  if (waiting_code_ || next_code(code)) {
    if (!waiting_code_) waiting_code_ = code;
    return true;
  }
  if (!connected_) return true;  // it went away: that is news too
  pollfd watched{descriptor_, POLLIN, 0};
  return ::poll(&watched, 1, milliseconds) > 0;
}

std::optional<BrailleKey> BrlapiDisplay::key_of(uint64_t code) {
  if ((code & BRLAPI_KEY_TYPE_MASK) != BRLAPI_KEY_TYPE_CMD) return std::nullopt;
  const uint64_t block = code & BRLAPI_KEY_CMD_BLK_MASK;
  const auto argument = static_cast<int>(code & BRLAPI_KEY_CMD_ARG_MASK);
  using Kind = BrailleKey::Kind;
  if (block == BRLAPI_KEY_CMD_ROUTE) return BrailleKey{Kind::kRoute, argument};
  if (block == BRLAPI_KEY_CMD_PASSDOTS) {
    const int space = (argument & BRLAPI_DOTC) != 0 ? BrailleKey::kSpaceBar : 0;
    return BrailleKey{Kind::kDots, (argument & 0xFF) | space};
  }
  if (block != 0) return std::nullopt;
  switch (BRLAPI_KEY_TYPE_CMD | static_cast<uint64_t>(argument)) {
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT:
      return BrailleKey{Kind::kPanLeft, 0};
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT:
      return BrailleKey{Kind::kPanRight, 0};
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNUP:
      return BrailleKey{Kind::kLineUp, 0};
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN:
      return BrailleKey{Kind::kLineDown, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace zorave::platform
