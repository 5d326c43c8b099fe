// SPDX-License-Identifier: GPL-3.0-or-later
// Shared libraries on Windows: LoadLibrary from the installation's library
// directory first, then in the system's search order. The system shows no
// dialog of its own when a library cannot be loaded.
#pragma once

#include <string>
#include <utility>

#include "platform/libraries.h"

namespace zorave::platform {

class Win32Libraries : public Libraries {
 public:
  // `library_directory`: the installation's library directory (a Windows
  // path in the system's text), where the programs lie.
  explicit Win32Libraries(std::string library_directory)
      : library_directory_(std::move(library_directory)) {}
  std::unique_ptr<SharedLibrary> load(const std::string& name) override;
  // Why the last load found nothing, one reason for every place tried,
  // each the file's name and the loader's words (such as "C:\z\mbrola.dll:
  // The specified module could not be found"), joined by "; "; empty after
  // a load that succeeded.
  std::string refusal() const override { return refusal_; }

 private:
  void* open(const std::string& path, bool beside_its_dependencies);

  std::string library_directory_;
  std::string refusal_;
};

}  // namespace zorave::platform
