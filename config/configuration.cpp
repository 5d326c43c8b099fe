// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/configuration.h"

#include <utility>

#include "platform/paths.h"

namespace zorave::config {
namespace {

// Reads values from the family's settings file and replaces "@" markers in them with the program
// directory. A lookup first settles which copy of the file counts, the system one or the one in
// the start directory, then reads the value and expands it against that same copy. The choice is
// made afresh on each call, so a system copy that appears or goes away between two lookups changes
// where the second one reads.
constexpr const char* kFamilySection = "ZORAVE";
constexpr const char* kProgramDirectoryKey = "PGMZORAVE";

}  // namespace

Configuration::Configuration(platform::Profile& profile, platform::FileSystem& files,
                             std::string start_directory, std::string installed_program_directory)
    : profile_(profile),
      files_(files),
      start_directory_(std::move(start_directory)),
      installed_program_directory_(std::move(installed_program_directory)) {}

const std::string& Configuration::start_directory() const {
  return start_directory_;
}

std::string Configuration::system_settings_path() {
  return platform::with_trailing_separator(profile_.system_directory()) + kSettingsFileName;
}

std::string Configuration::settings_file() {
  if (files_.file_exists(system_settings_path())) return kSettingsFileName;
  // With the start directory "/home/a" this gives "/home/a/ZORAVE.INI". An empty start directory
  // stands for the root, so the separator must be added here.
  return start_directory_ + platform::kPathSeparator + kSettingsFileName;
}

std::string Configuration::settings_path() {
  const std::string file = settings_file();
  // The bare name doubles as the sign that the system copy was chosen, so it has to be turned back
  // into a full path before the file system is asked about it.
  const std::string path = file == kSettingsFileName ? system_settings_path() : file;
  return files_.file_exists(path) && files_.unreadable_reason(path).empty() ? path : std::string();
}

std::vector<std::string> Configuration::settings_faults() {
  std::vector<std::string> faults;
  const auto check = [&](const std::string& path) {
    const std::string reason = files_.unreadable_reason(path);
    if (reason.empty()) return;
    faults.push_back("the settings file " + path +
                     (reason == platform::kNotRegularFile ? " is not a regular file"
                                                          : " cannot be read: " + reason));
  };
  // The system copy is checked even when the lookup passes it over for the start directory's copy.
  check(system_settings_path());
  // The start directory's copy counts only when the lookup reads it.
  if (const std::string file = settings_file(); file != kSettingsFileName) check(file);
  return faults;
}

std::string Configuration::lookup(const std::string& section, const std::string& key) {
  // Kept for both steps, so that the program directory behind "@" comes from the same copy as the
  // value.
  const std::string file = settings_file();
  std::string value =
      profile_.get_string(section.empty() ? kFamilySection : section, key, "", file);
  return expand_markers(std::move(value), file);
}

std::string Configuration::program_directory(const std::string& file) {
  std::string directory = profile_.get_string(kFamilySection, kProgramDirectoryKey, "", file);
  if (!directory.empty() && directory.front() != '@') return directory;
  if (file == kSettingsFileName && !installed_program_directory_.empty()) {
    return installed_program_directory_;
  }
  return start_directory_;
}

// A leading "@" and every "@" before a path separator ("@/", and "@\" where
// the backslash separates too) stand for the program directory. The scan
// only looks at text after each inserted directory, so markers inside the
// program directory itself stay as they are and the expansion always ends.
std::string Configuration::expand_markers(std::string value, const std::string& file) {
  std::string directory;
  bool directory_read = false;
  const auto insert_at = [&](size_t at) {
    if (!directory_read) {
      directory = program_directory(file);
      directory_read = true;
    }
    value.replace(at, 1, directory);
    return at + directory.size();
  };
  size_t scan_from = 0;
  if (value.starts_with('@')) scan_from = insert_at(0);
  for (size_t at = value.find('@', scan_from); at != std::string::npos;
       at = value.find('@', scan_from)) {
    const bool marker = at + 1 < value.size() && platform::is_path_separator(value[at + 1]);
    scan_from = marker ? insert_at(at) : at + 1;
  }
  return value;
}

std::string installed_program_directory(platform::Installation& installation) {
  if (installation.user_settings_directory().empty()) return std::string();
  return installation.family_directory();
}

std::string start_directory_from(std::string current_directory) {
  if (!current_directory.empty() && platform::is_path_separator(current_directory.back())) {
    current_directory.pop_back();
  }
  return current_directory;
}

}  // namespace zorave::config
