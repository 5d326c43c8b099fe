// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_libraries.h"

#include <windows.h>

#include "platform/win32/win32_error.h"

namespace zorave::platform {
namespace {

class Win32SharedLibrary : public SharedLibrary {
 public:
  explicit Win32SharedLibrary(HMODULE module) : module_(module) {}
  ~Win32SharedLibrary() override { ::FreeLibrary(module_); }
  Win32SharedLibrary(const Win32SharedLibrary&) = delete;
  Win32SharedLibrary& operator=(const Win32SharedLibrary&) = delete;

  // GetProcAddress finds only what the library itself exports.
  void* symbol(const std::string& name) override {
    if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(module_, name.c_str()));
  }

 private:
  HMODULE module_;
};

bool is_bare_name(const std::string& name) {
  return name.find_first_of("\\/:") == std::string::npos;
}

// While it lives, a library that cannot be loaded makes no dialog of the
// system's appear: the loader's error comes back to the caller instead.
class QuietErrors {
 public:
  QuietErrors() {
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_);
  }
  ~QuietErrors() { ::SetThreadErrorMode(previous_, nullptr); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  DWORD previous_ = 0;
};

}  // namespace

// A library named by its path finds its own dependencies beside it first.
void* Win32Libraries::open(const std::string& path, bool beside_its_dependencies) {
  const QuietErrors quiet;
  HMODULE module = ::LoadLibraryExA(path.c_str(), nullptr,
                                    beside_its_dependencies ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  if (module == nullptr) {
    const DWORD error = ::GetLastError();
    if (!refusal_.empty()) refusal_ += "; ";
    refusal_ += path + ": " + win32_error_text(error);
  }
  return module;
}

std::unique_ptr<SharedLibrary> Win32Libraries::load(const std::string& name) {
  refusal_.clear();
  if (name.empty() || name.find('\0') != std::string::npos) {
    refusal_ = "no library is named";
    return nullptr;
  }
  void* module = nullptr;
  if (!library_directory_.empty() && is_bare_name(name)) {
    std::string in_directory = library_directory_;
    if (in_directory.back() != '\\' && in_directory.back() != '/') in_directory += '\\';
    module = open(in_directory + name, true);
  }
  if (module == nullptr) module = open(name, !is_bare_name(name));
  if (module == nullptr) return nullptr;
  refusal_.clear();
  return std::make_unique<Win32SharedLibrary>(static_cast<HMODULE>(module));
}

}  // namespace zorave::platform
