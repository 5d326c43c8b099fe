// SPDX-License-Identifier: GPL-3.0-or-later
// Shared libraries that a test makes up: each name loads from a table of
// its symbols and their addresses, and every load and unload is recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/libraries.h"

namespace zorave::platform {

class VirtualLibraries : public Libraries {
 public:
  using Symbols = std::map<std::string, void*>;

  // Makes `name` loadable with these exports. The libraries loaded must be
  // gone before this object is.
  void add(const std::string& name, Symbols symbols) { table_[name] = std::move(symbols); }
  std::unique_ptr<SharedLibrary> load(const std::string& name) override;
  // A name not in the table is refused as a missing file.
  std::string refusal() const override { return refusal_; }

  // Names of the libraries loaded and unloaded, in the order it happened.
  const std::vector<std::string>& loaded() const { return loaded_; }
  const std::vector<std::string>& unloaded() const { return unloaded_; }
  // Libraries loaded and not unloaded yet.
  size_t open_count() const { return loaded_.size() - unloaded_.size(); }

 private:
  class Library;

  std::map<std::string, Symbols> table_;
  std::vector<std::string> loaded_;
  std::vector<std::string> unloaded_;
  std::string refusal_;
};

}  // namespace zorave::platform
