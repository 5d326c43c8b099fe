// SPDX-License-Identifier: GPL-3.0-or-later
// Shared libraries loaded at run time, and the symbols they export.
#pragma once

#include <memory>
#include <string>

namespace zorave::platform {

// One loaded library; destroying it unloads the library.
class SharedLibrary {
 public:
  virtual ~SharedLibrary() = default;
  // The address of an exported symbol, or nullptr when the library has none
  // of that name.
  virtual void* symbol(const std::string& name) = 0;
};

class Libraries {
 public:
  virtual ~Libraries() = default;
  // Loads the library `name` (a file name such as "libmbrola.so", in the
  // system's single-byte text) from the installation's library directory.
  // On POSIX that is the only place looked in; on Windows the system's
  // search order follows. Nothing when it cannot be loaded.
  virtual std::unique_ptr<SharedLibrary> load(const std::string& name) = 0;
  // Why the last load found nothing, in the system's text (the places
  // tried and the loader's words); empty after a load that succeeded, or
  // when the platform cannot tell.
  virtual std::string refusal() const { return {}; }
};

}  // namespace zorave::platform
