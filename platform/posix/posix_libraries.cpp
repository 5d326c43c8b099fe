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

// A name with a slash is a path, which dlopen opens as it is; that file is
// checked first. A bare name is found by the system's search, which only
// dlopen knows.
void* PosixLibraries::open_checked(const std::string& name) {
  const auto refuse = [this](const std::string& reason) {
    if (!refusal_.empty()) refusal_ += "; ";
    refusal_ += reason;
  };
  if (name.find('/') != std::string::npos) {
    if (const std::unique_ptr<RandomAccessFile> file = files_.open_random_access(name)) {
      if (const std::string problem = elf_file_problem(*file); !problem.empty()) {
        refuse(name + ": " + problem);
        return nullptr;
      }
    }
  }
  void* handle = ::dlopen(cp1252_to_utf8(name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's words name the file already.
    const char* error = ::dlerror();
    refuse(error != nullptr ? utf8_to_cp1252(error) : name + ": it cannot be loaded");
  }
  return handle;
}

std::unique_ptr<SharedLibrary> PosixLibraries::load(const std::string& name) {
  refusal_.clear();
  if (name.empty() || name.find('\0') != std::string::npos) {
    refusal_ = "no library is named";
    return nullptr;
  }
  void* handle = nullptr;
  if (!library_directory_.empty()) {
    std::string in_directory = library_directory_;
    if (in_directory.back() != '/') in_directory += '/';
    handle = open_checked(in_directory + name);
  }
  if (handle == nullptr) handle = open_checked(name);
  if (handle == nullptr) return nullptr;
  refusal_.clear();
  return std::make_unique<PosixSharedLibrary>(handle);
}

}  // namespace zorave::platform
