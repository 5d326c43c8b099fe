#include "tools/mbrola_render.h"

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

}  // namespace

bool render_phoneme_lines(platform::Libraries& libraries, const std::string& database,
                          const std::string& lines, std::vector<int16_t>& samples, int& rate,
                          std::string& error) {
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
  std::string text = lines;
  const bool written = write(text.data()) >= 0 && last_error() == 0;
  if (!written) error = library_error();
  flush();
  short piece[4096];
  for (int n; (n = read(piece, 4096)) > 0;) samples.insert(samples.end(), piece, piece + n);
  rate = frequency();
  close();
  return written;
}

}  // namespace zorave::tools
