// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/mbrola_render.h"

#include <string_view>

#include "mbrolalib/mbrola_call.h"

namespace zorave::tools {
namespace {

using InitFunction = int(MBROLA_CALL*)(char*);
using WriteFunction = int(MBROLA_CALL*)(char*);
using VoidIntFunction = int(MBROLA_CALL*)();
using ReadFunction = int(MBROLA_CALL*)(short*, int);
using ErrorTextFunction = char*(MBROLA_CALL*)(char*, int);
using CloseFunction = void(MBROLA_CALL*)();

template <typename Function>
bool find(platform::SharedLibrary& library, const char* name, Function& function,
          std::string& error) {
  function = reinterpret_cast<Function>(library.symbol(name));
  if (function == nullptr) error = std::string("the synthesizer library has no ") + name;
  return function != nullptr;
}

// The whole lines of `lines` from `at` up to kPieceBytes (a longer line
// whole); `at` moves past them.
std::string next_piece(std::string_view lines, size_t& at) {
  constexpr size_t kPieceBytes = 16 * 1024;
  size_t end = lines.size();
  if (end - at > kPieceBytes) {
    size_t line_end = lines.rfind('\n', at + kPieceBytes - 1);
    if (line_end == std::string_view::npos || line_end < at) {
      line_end = lines.find('\n', at + kPieceBytes);
    }
    end = line_end == std::string_view::npos ? lines.size() : line_end + 1;
  }
  std::string piece(lines.substr(at, end - at));
  at = end;
  return piece;
}

}  // namespace

bool render_phoneme_lines(platform::Libraries& libraries, const std::string& database,
                          const std::string& lines, SampleTarget& target, std::string& error) {
  auto library = libraries.load(MBROLA_LIBRARY_FILE);
  if (!library) {
    error = "the synthesizer library " MBROLA_LIBRARY_FILE " cannot be loaded";
    return false;
  }
  InitFunction init = nullptr;
  WriteFunction write = nullptr;
  VoidIntFunction flush = nullptr, last_error = nullptr, frequency = nullptr;
  ReadFunction read = nullptr;
  ErrorTextFunction error_text = nullptr;
  CloseFunction close = nullptr;
  if (!find(*library, "init_MBR", init, error) || !find(*library, "write_MBR", write, error) ||
      !find(*library, "flush_MBR", flush, error) || !find(*library, "read_MBR", read, error) ||
      !find(*library, "lastError_MBR", last_error, error) ||
      !find(*library, "lastErrorStr_MBR", error_text, error) ||
      !find(*library, "getFreq_MBR", frequency, error) ||
      !find(*library, "close_MBR", close, error)) {
    return false;
  }
  const auto library_error = [&] {
    char text[256] = {};
    error_text(text, sizeof text);
    return std::string(text);
  };
  std::string name = database;
  if (init(name.data()) < 0) {
    error = library_error();
    return false;
  }
  if (!target.begin(frequency())) {
    close();
    return true;
  }
  // The library keeps what it has rendered until it is read: the lines go
  // to it a piece at a time, each piece read out before the next, so that
  // neither holds more than a piece's sound. The library takes lines alike
  // in one write or in many, and stops at the first it refuses.
  short samples[4096];
  const auto read_out = [&] {
    for (int n; (n = read(samples, 4096)) > 0;) {
      if (!target.take(std::span<const int16_t>(samples, static_cast<size_t>(n)))) return false;
    }
    return true;
  };
  // The library reads the lines as one text, up to a zero byte.
  const std::string_view text(lines.c_str());
  bool written = true;
  bool taken = true;
  for (size_t at = 0; at < text.size() && written && taken;) {
    std::string piece = next_piece(text, at);
    written = write(piece.data()) >= 0 && last_error() == 0;
    taken = read_out();
  }
  if (!written) error = library_error();
  if (taken) {
    flush();
    read_out();
  }
  close();
  return written;
}

}  // namespace zorave::tools
