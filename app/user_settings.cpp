// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/configuration.h"
#include "platform/encoding.h"
#include "platform/host.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/profile_writer.h"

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
                      filled_settings_template(text, places.outbox))) {
    return std::string("cannot write it: ") + std::strerror(errno);
  }
  return "";
}

// A key as the reader finds it: the first of its name in the first section
// of its name (later ones are never read, and stay as they are).
struct SettingsKey {
  std::string section;
  std::string key;
};

bool named_in(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& seen : names) {
    if (platform::same_profile_name(seen, name)) return true;
  }
  return false;
}

std::vector<SettingsKey> keys_read(const std::string& content) {
  std::vector<SettingsKey> keys;
  std::vector<std::string> sections;
  std::vector<std::string> section_keys;
  bool counted = false;  // inside the first section of its name
  std::string section;
  for (size_t begin = 0; begin < content.size();) {
    size_t end = content.find('\n', begin);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + begin, end - begin);
    begin = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const platform::ProfileLine parsed = platform::parse_profile_line(line);
    if (parsed.kind == platform::ProfileLine::Kind::kSection) {
      counted = !named_in(sections, parsed.name);
      section = parsed.name;
      sections.push_back(section);
      section_keys.clear();
    } else if (parsed.kind == platform::ProfileLine::Kind::kKey && counted &&
               !named_in(section_keys, parsed.name)) {
      section_keys.emplace_back(parsed.name);
      keys.push_back({section, std::string(parsed.name)});
    }
  }
  return keys;
}

// The value of the same place below "@" when `value` names `old_directory`
// or a place in it; "" when it names neither.
std::string below_marker(const std::string& value, const std::string& old_directory) {
  std::string directory = old_directory;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (value == old_directory || value == directory) return "@";
  if (value.size() > directory.size() && value.starts_with(directory) &&
      value[directory.size()] == '/') {
    std::string below = "@";
    below.append(value, directory.size(), std::string::npos);
    return below;
  }
  return "";
}

constexpr const char* kFamilySection = "ZORAVE";
constexpr const char* kProgramDirectoryKey = "PGMZORAVE";

// Repairs the user's file at `path` (UTF-8) when its program directory
// names a family that is gone. Each value is rewritten on its own, the file
// replaced whole each time (never lost on a failed write), and the program
// directory last, so that a repair cut short is taken up again at the next
// start.
std::string repair_settings(const std::string& path, platform::FileSystem& files) {
  const std::string file = utf8_to_cp1252(path);
  platform::PrivateProfile profile{std::string()};
  const std::string old_directory =
      profile.get_string(kFamilySection, kProgramDirectoryKey, "", file);
  if (old_directory.empty() || old_directory.front() == '@' || holds_family(files, old_directory)) {
    return "";
  }
  const std::optional<std::string> content = platform::read_settings_file(file);
  if (!content) return "";
  std::vector<std::pair<SettingsKey, std::string>> changes;
  for (SettingsKey& entry : keys_read(*content)) {
    if (platform::same_profile_name(entry.section, kFamilySection) &&
        platform::same_profile_name(entry.key, kProgramDirectoryKey)) {
      continue;
    }
    std::string value =
        below_marker(profile.get_string(entry.section, entry.key, "", file), old_directory);
    if (!value.empty()) changes.emplace_back(std::move(entry), std::move(value));
  }
  changes.push_back({{kFamilySection, kProgramDirectoryKey}, "@"});
  const std::string gone = "the settings file " + path + " names an installation that is gone (" +
                           cp1252_to_utf8(old_directory) + ")";
  platform::ProfileWriter writer;
  for (const auto& [entry, value] : changes) {
    const platform::ProfileWriteError error =
        writer.write_string(entry.section, entry.key, value, file);
    if (error != platform::ProfileWriteError::kNone) {
      const std::string reason = error == platform::ProfileWriteError::kFile
                                     ? writer.failure()
                                     : "cannot write " + cp1252_to_utf8(entry.key);
      return gone + " and cannot be repaired: " + reason;
    }
  }
  return gone + ": repaired, its places now follow the installation the program runs from";
}

}  // namespace

bool holds_family(platform::FileSystem& files, const std::string& directory) {
  return files.file_exists(directory + "/" + utf8_to_cp1252(kSettingsTemplateName)) ||
         files.can_enter_directory(directory + "/som/letras");
}

UserSettingsPlaces user_settings_places(platform::Installation& installation) {
  const std::string settings = installation.user_settings_directory();
  if (settings.empty()) return {};
  std::string outbox = installation.user_data_directory();
  if (!outbox.empty()) outbox += "/saida";
  return {settings, outbox, cp1252_to_utf8(installation.family_directory())};
}

std::string filled_settings_template(const std::string& text, const std::string& outbox) {
  std::string filled;
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, kOutboxMarker.size(), kOutboxMarker) == 0) {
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
  if (files.file_exists(utf8_to_cp1252(path))) return repair_settings(path, files);
  if (files.file_exists(start_copy)) return "";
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
