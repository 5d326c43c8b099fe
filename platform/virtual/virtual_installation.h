// SPDX-License-Identifier: GPL-3.0-or-later
// An installation laid out where a test says: each place is given, none is
// found from the environment or the running program.
#pragma once

#include <string>
#include <utility>

#include "platform/installation.h"

namespace zorave::platform {

struct InstallationLayout {
  std::string family_directory;         // Windows-1252
  std::string library_directory;        // Windows-1252
  std::string system_directory;         // Windows-1252
  std::string user_settings_directory;  // UTF-8
  std::string user_data_directory;      // UTF-8
};

class VirtualInstallation : public Installation {
 public:
  explicit VirtualInstallation(InstallationLayout layout) : layout_(std::move(layout)) {}
  std::string family_directory() override { return layout_.family_directory; }
  std::string library_directory() override { return layout_.library_directory; }
  std::string system_directory() override { return layout_.system_directory; }
  std::string user_settings_directory() override { return layout_.user_settings_directory; }
  std::string user_data_directory() override { return layout_.user_data_directory; }

 private:
  InstallationLayout layout_;
};

}  // namespace zorave::platform
