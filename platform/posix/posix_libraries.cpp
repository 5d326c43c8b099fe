// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_libraries.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/encoding.h"
#include "platform/posix/elf_check.h"

namespace zorave::platform {
namespace {

class PosixSharedLibrary : public SharedLibrary {
 public:
  explicit PosixSharedLibrary(void* handle) : handle_(handle) {}
  ~PosixSharedLibrary() override { ::dlclose(handle_); }
  PosixSharedLibrary(const PosixSharedLibrary&) = delete;
  PosixSharedLibrary& operator=(const PosixSharedLibrary&) = delete;

  // dlsym also finds what the library's own dependencies export; only a
  // symbol of the library itself counts as one it exports.
  void* symbol(const std::string& name) override {
    void* address = ::dlsym(handle_, name.c_str());
    if (address == nullptr) return nullptr;
    link_map* library = nullptr;
    link_map* owner = nullptr;
    Dl_info info{};
    if (::dlinfo(handle_, RTLD_DI_LINKMAP, &library) != 0 ||
        ::dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
        owner != library) {
      return nullptr;
    }
    return address;
  }

 private:
  void* handle_;
};

}  // namespace

// The file at `path` (an absolute path) is checked first, then opened by
// that path only: with a slash in it, dlopen searches nowhere else.
void* PosixLibraries::open_checked(const std::string& path) {
  if (const std::unique_ptr<RandomAccessFile> file = files_.open_random_access(path)) {
    if (const std::string problem = elf_file_problem(*file); !problem.empty()) {
      refusal_ = path + ": " + problem;
      return nullptr;
    }
  }
  void* handle = ::dlopen(cp1252_to_utf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's words name the file already.
    const char* error = ::dlerror();
    refusal_ = error != nullptr ? utf8_to_cp1252(error) : path + ": it cannot be loaded";
  }
  return handle;
}

// The family's libraries are its own: a library is only ever opened from
// the installation's library directory, by its full path, never by the
// system's search for a bare name, which could bring in another library of
// the same name from the system or from LD_LIBRARY_PATH.
std::unique_ptr<SharedLibrary> PosixLibraries::load(const std::string& name) {
  refusal_.clear();
  if (name.empty() || name.find('\0') != std::string::npos) {
    refusal_ = "no library is named";
    return nullptr;
  }
  std::string path;
  if (name.front() == '/') {
    path = name;
  } else if (library_directory_.empty() || library_directory_.front() != '/') {
    refusal_ = name + ": the installation's library directory is not known";
    return nullptr;
  } else {
    path = library_directory_;
    if (path.back() != '/') path += '/';
    path += name;
  }
  void* handle = open_checked(path);
  if (handle == nullptr) return nullptr;
  refusal_.clear();
  return std::make_unique<PosixSharedLibrary>(handle);
}

}  // namespace zorave::platform
