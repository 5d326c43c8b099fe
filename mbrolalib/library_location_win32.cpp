#include <windows.h>

#include "mbrolalib/library_location.h"

namespace zorave::mbrola {

// The library lies beside the programs, where the system's search finds it.
std::filesystem::path programs_directory_of_library() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&programs_directory_of_library), &module))
    return {};
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) return {};
  return std::filesystem::path(std::string(path, length)).parent_path();
}

}  // namespace zorave::mbrola
