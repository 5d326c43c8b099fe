#include <dlfcn.h>

#include "mbrolalib/library_location.h"

namespace zorave::mbrola {

// The library lies in <prefix>/lib, beside the programs' <prefix>/bin.
std::filesystem::path programs_directory_of_library() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&programs_directory_of_library), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  const std::filesystem::path library = std::filesystem::absolute(info.dli_fname);
  return library.parent_path().parent_path() / "bin";
}

}  // namespace zorave::mbrola
