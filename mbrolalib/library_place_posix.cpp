// SPDX-License-Identifier: GPL-3.0-or-later
// On POSIX the library lies in the family's own library directory
// (<libdir>/zorave); the family directory is found from there by the
// installed layout, so the library follows the installation wherever it is.
#include <dlfcn.h>

#include <filesystem>

#include "mbrolalib/library_place.h"

#ifndef ZORAVE_FAMILY_FROM_LIBRARY
#define ZORAVE_FAMILY_FROM_LIBRARY "../../share/zorave"
#endif

namespace zorave::mbrola {

std::string library_family_directory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&library_family_directory), &info) == 0 ||
      info.dli_fname == nullptr)
    return "";
  const std::filesystem::path library = std::filesystem::absolute(info.dli_fname);
  return (library.parent_path() / ZORAVE_FAMILY_FROM_LIBRARY).lexically_normal().string();
}

}  // namespace zorave::mbrola
