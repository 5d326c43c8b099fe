#include "tools/mbrola_render.h"

namespace zorave::tools {
namespace {

using InitFunction = int (*)(char*);
using WriteFunction = int (*)(char*);
using VoidIntFunction = int (*)();
using ReadFunction = int (*)(short*, int);
using ErrorTextFunction = char* (*)(char*, int);
using CloseFunction = void (*)();

template <typename Function>
bool find(platform::SharedLibrary& library, const char* name, Function& function,
          std::string& error) {
  function = reinterpret_cast<Function>(library.symbol(name));
  if (function == nullptr) error = std::string("the synthesizer library has no ") + name;
  return function != nullptr;
}

}  // namespace

bool render_phoneme_lines(platform::Libraries& libraries, const std::string& database,
                          const std::string& lines, SampleTarget& target, std::string& error) {
  auto library = libraries.load("libmbrola.so");
  if (!library) {
    error = "the synthesizer library libmbrola.so cannot be loaded";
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
  std::string text = lines;
  const bool written = write(text.data()) >= 0 && last_error() == 0;
  if (!written) error = library_error();
  flush();
  short piece[4096];
  for (int n; (n = read(piece, 4096)) > 0;) {
    if (!target.take(std::span<const int16_t>(piece, static_cast<size_t>(n)))) break;
  }
  close();
  return written;
}

}  // namespace zorave::tools
