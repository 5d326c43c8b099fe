// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/configuration.h"
#include "platform/encoding.h"
#include "platform/host.h"

namespace zorave::app {
namespace {

using platform::cp1252_to_utf8;
using platform::utf8_to_cp1252;

// Whether the programs read `utf8` back as it is: they hold paths in
// Windows-1252, which has no place for most other characters.
bool readable_by_programs(const std::string& utf8) {
  return cp1252_to_utf8(utf8_to_cp1252(utf8)) == utf8;
}

// The whole of the template; false when it cannot be read.
bool read_template(platform::FileSystem& files, const std::string& path, std::string& text) {
  const std::unique_ptr<platform::InputFile> file = files.open_read(utf8_to_cp1252(path));
  if (file == nullptr) return false;
  char chunk[4096];
  while (size_t got = file->read(chunk, sizeof chunk)) text.append(chunk, got);
  return !file->failed();
}

// Writes the file whole under its name, never over a file that appeared
// meanwhile (that one is the user's, and stays).
bool write_settings(platform::FileSystem& files, const std::string& directory,
                    const std::string& text) {
  std::string failure;
  const std::unique_ptr<platform::PendingFile> file =
      files.create_pending(utf8_to_cp1252(directory), failure);
  if (file == nullptr || !file->write(text)) return false;
  const std::string path = utf8_to_cp1252(directory + "/" + config::kSettingsFileName);
  return file->publish(path) != platform::PendingFile::Result::kFailed;
}

std::string make_settings(const UserSettingsPlaces& places, platform::FileSystem& files) {
  if (places.family_directory.empty()) return "the installation's directory is not known";
  if (places.outbox.empty()) return "no home directory is known for the outbox";
  for (const std::string* path : {&places.settings_directory, &places.outbox}) {
    if (!readable_by_programs(*path)) return *path + " holds characters the programs cannot read";
  }
  const std::string template_path = places.family_directory + "/" + kSettingsTemplateName;
  std::string text;
  if (!read_template(files, template_path, text)) return "cannot read " + template_path;
  // Private to the user, as the desktop's conventions ask of these
  // directories.
  for (const std::string* directory : {&places.outbox, &places.settings_directory}) {
    const std::string failure = files.make_directories(utf8_to_cp1252(*directory));
    if (!failure.empty()) return cp1252_to_utf8(failure);
  }
  if (!write_settings(files, places.settings_directory,
                      filled_settings_template(text, places.family_directory, places.outbox))) {
    return std::string("cannot write it: ") + std::strerror(errno);
  }
  return "";
}

}  // namespace

UserSettingsPlaces user_settings_places(platform::Installation& installation) {
  const std::string settings = installation.user_settings_directory();
  if (settings.empty()) return {};
  std::string outbox = installation.user_data_directory();
  if (!outbox.empty()) outbox += "/saida";
  return {settings, outbox, cp1252_to_utf8(installation.family_directory())};
}

std::string filled_settings_template(const std::string& text, const std::string& family,
                                     const std::string& outbox) {
  std::string filled;
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, kFamilyMarker.size(), kFamilyMarker) == 0) {
      filled += family;
      at += kFamilyMarker.size();
    } else if (text.compare(at, kOutboxMarker.size(), kOutboxMarker) == 0) {
      filled += outbox;
      at += kOutboxMarker.size();
    } else {
      filled += text[at++];
    }
  }
  return filled;
}

std::string provide_user_settings(const UserSettingsPlaces& places,
                                  const std::string& start_directory, platform::FileSystem& files) {
  if (places.settings_directory.empty()) return "";
  const std::string path = places.settings_directory + "/" + config::kSettingsFileName;
  // A file the user put in the start directory is read while the system
  // directory has none; making one there would hide it.
  const std::string start_copy = start_directory + "/" + config::kSettingsFileName;
  if (files.file_exists(utf8_to_cp1252(path)) || files.file_exists(start_copy)) return "";
  const std::string failure = make_settings(places, files);
  return failure.empty() ? "" : "cannot make the settings file " + path + ": " + failure;
}

std::string provide_user_settings(platform::Installation& installation,
                                  platform::FileSystem& files) {
  const std::string start = config::start_directory_from(files.current_directory());
  return provide_user_settings(user_settings_places(installation), start, files);
}

void prepare_user_settings(const std::string& program) {
  const std::unique_ptr<platform::Installation> installation = platform::make_host_installation();
  const std::unique_ptr<platform::FileSystem> files = platform::make_host_files();
  const std::string failure = provide_user_settings(*installation, *files);
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", program.c_str(), failure.c_str());
}

}  // namespace zorave::app
