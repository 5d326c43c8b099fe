// SPDX-License-Identifier: GPL-3.0-or-later
// Shared libraries on POSIX: dlopen by the full path of the file in the
// installation's library directory (or by the absolute path given), never
// by the system's search order. The file is checked first: one that does
// not hold all its ELF program headers describe (a truncated copy) is
// refused, as the system loader would map pages past its end and the
// program would fault.
#pragma once

#include <string>

#include "platform/libraries.h"
#include "platform/posix/posix_files.h"

namespace zorave::platform {

class PosixLibraries : public Libraries {
 public:
  // `library_directory`: the installation's library directory (an absolute
  // path in the system's text), such as the "lib" beside the program's "bin".
  explicit PosixLibraries(std::string library_directory)
      : library_directory_(std::move(library_directory)) {}
  std::unique_ptr<SharedLibrary> load(const std::string& name) override;
  // Why the last load found nothing (such as "/opt/z/lib/libmbrola.so:
  // segment 3 (1176 bytes from byte 97648) reaches past the end of the file
  // (90000 bytes)", or the system loader's words naming the file); empty
  // after a load that succeeded.
  std::string refusal() const override { return refusal_; }

 private:
  void* open_checked(const std::string& path);

  std::string library_directory_;
  PosixFileSystem files_;
  std::string refusal_;
};

}  // namespace zorave::platform
