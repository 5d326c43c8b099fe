// Shared libraries on POSIX: dlopen from the installation's library
// directory first, then by bare name in the system's search order.
#pragma once

#include <string>

#include "platform/libraries.h"

namespace zorave::platform {

class PosixLibraries : public Libraries {
 public:
  // `library_directory`: the installation's library directory (an absolute
  // path in the system's text), such as the "lib" beside the program's "bin".
  explicit PosixLibraries(std::string library_directory)
      : library_directory_(std::move(library_directory)) {}
  std::unique_ptr<SharedLibrary> load(const std::string& name) override;

 private:
  std::string library_directory_;
};

}  // namespace zorave::platform
