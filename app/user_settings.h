// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own settings file. Started without ZORAVE_SYSDIR, the family's
// programs read their settings from the user's configuration directory; the
// first time it holds none (and the start directory holds none either), it
// is made from the installation's template, with the installation's
// directories and an outbox of the user's own.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/installation.h"

namespace zorave::app {

// The template in the family directory, and the markers in it.
inline const std::string kSettingsTemplateName = "ZORAVE.INI.modelo";
inline const std::string kFamilyMarker = "{FAMILIA}";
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

// The template's text with every family and outbox marker replaced.
std::string filled_settings_template(const std::string& text, const std::string& family,
                                     const std::string& outbox);

// Makes the user's settings file, and its outbox, unless the user has no
// file of their own to make or a settings file is already there, in the
// settings directory or in `start_directory` (Windows-1252). An existing file is never
// replaced. "" when all is well, else what went wrong (UTF-8).
std::string provide_user_settings(const UserSettingsPlaces& places,
                                  const std::string& start_directory, platform::FileSystem& files);

// The above at a program's start in the current directory, at the places of
// `installation`.
std::string provide_user_settings(platform::Installation& installation,
                                  platform::FileSystem& files);

// The above for the installation of this process. A failure is said in one
// line on standard error ("PROGRAM: REASON") and the program goes on with
// the settings it finds.
void prepare_user_settings(const std::string& program);

}  // namespace zorave::app
