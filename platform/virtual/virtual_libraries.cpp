// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_libraries.h"

namespace zorave::platform {

// Answers loads from the table of made-up libraries and keeps the history of loads and unloads. A
// load that succeeds returns an object with its own copy of the symbols, and that object's
// destructor writes its name into the unloaded_ list it refers to.
class VirtualLibraries::Library : public SharedLibrary {
 public:
  Library(std::string name, const Symbols& symbols, std::vector<std::string>& unloaded)
      : name_(std::move(name)), symbols_(symbols), unloaded_(unloaded) {}
  ~Library() override { unloaded_.push_back(name_); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  void* symbol(const std::string& name) override {
    const auto found = symbols_.find(name);
    return found == symbols_.end() ? nullptr : found->second;
  }

 private:
  std::string name_;
  Symbols symbols_;  // as they were when the library was loaded
  std::vector<std::string>& unloaded_;
};

std::unique_ptr<SharedLibrary> VirtualLibraries::load(const std::string& name) {
  const auto found = table_.find(name);
  if (found == table_.end()) {
    refusal_ = name + ": cannot open shared object file: No such file or directory";
    return nullptr;
  }
  // A load that succeeds wipes the message of an earlier refusal, so refusal() speaks of the
  // latest load only.
  refusal_.clear();
  loaded_.push_back(name);
  return std::make_unique<Library>(name, found->second, unloaded_);
}

}  // namespace zorave::platform
