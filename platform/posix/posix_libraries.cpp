#include "platform/posix/posix_libraries.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/encoding.h"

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

void* open_library(const std::string& utf8_name) {
  return ::dlopen(utf8_name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::unique_ptr<SharedLibrary> PosixLibraries::load(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
  void* handle = nullptr;
  if (!library_directory_.empty()) {
    std::string in_directory = library_directory_;
    if (in_directory.back() != '/') in_directory += '/';
    handle = open_library(cp1252_to_utf8(in_directory + name));
  }
  if (handle == nullptr) handle = open_library(cp1252_to_utf8(name));
  if (handle == nullptr) return nullptr;
  return std::make_unique<PosixSharedLibrary>(handle);
}

}  // namespace zorave::platform
