// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own settings file. Started without ZORAVE_SYSDIR, the family's
// programs read their settings from the user's configuration directory; the
// first time it holds none (and the start directory holds none either), it
// is made from the installation's template, whose places are all relative to
// the program directory ("@"), with an outbox of the user's own. The file
// names no installation, so it survives a move or an upgrade of one; a file
// made by earlier programs, which named the installation by its absolute
// path, is repaired once that installation is gone.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/installation.h"

namespace zorave::app {

// The template in the family directory, and the outbox's marker in it.
inline const std::string kSettingsTemplateName = "ZORAVE.INI.modelo";
inline const std::string kOutboxMarker = "{SAIDA}";

// Where the user's file goes and what it names (UTF-8). An empty
// `settings_directory` means the user has no file of their own to make: the
// system directory is the one ZORAVE_SYSDIR names, or no home is known.
struct UserSettingsPlaces {
  std::string settings_directory;  // $XDG_CONFIG_HOME/zorave
  std::string outbox;              // $XDG_DATA_HOME/zorave/saida
  std::string family_directory;    // the installation's, holding the template
};

// The installation's user settings directory, the outbox "saida" in the
// user's data directory, and the family directory; nothing when the
// installation has no user settings directory.
UserSettingsPlaces user_settings_places(platform::Installation& installation);

// The template's text with every outbox marker replaced.
std::string filled_settings_template(const std::string& text, const std::string& outbox);

// Whether `directory` (Windows-1252) is a family directory: it holds the
// settings template or the shared recordings.
bool holds_family(platform::FileSystem& files, const std::string& directory);

// Makes the user's settings file, and its outbox, unless the user has no
// file of their own to make or a settings file is already there, in the
// settings directory or in `start_directory` (Windows-1252). An existing file is never
// replaced, but repaired when its PGMZORAVE names a directory that holds no
// family any more (an installation that moved, or was removed for another):
// that key becomes "@", the installation the program runs from, and every
// value that named a place in the old directory names it below "@"; every
// other byte stays. "" when there is nothing to say, else the one line to
// say (UTF-8): what went wrong, or what was repaired.
std::string provide_user_settings(const UserSettingsPlaces& places,
                                  const std::string& start_directory, platform::FileSystem& files);

// The above at a program's start in the current directory, at the places of
// `installation`.
std::string provide_user_settings(platform::Installation& installation,
                                  platform::FileSystem& files);

// The above for the installation of this process. A failure or a repair is
// said in one line on standard error ("PROGRAM: TEXT") and the program goes
// on with the settings it finds.
void prepare_user_settings(const std::string& program);

}  // namespace zorave::app
