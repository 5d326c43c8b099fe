// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest installation the talking programs start with: a settings
// file naming a letters directory and a diphone directory that holds empty
// rules and exceptions files and an empty unit database.
#pragma once

#include <string>

#include "config/configuration.h"
#include "tests/support/temp_dir.h"

namespace zorave::testing {

// Writes the installation below `dir` and returns the settings text that
// names it, written as the settings file of sys/: `translator_keys` go into its
// [TRADUTOR] section (the first section of a name is the one read), and
// `settings` follow at the end.
inline std::string write_installation(const TempDir& dir, const std::string& settings = "",
                                      const std::string& translator_keys = "") {
  dir.make_directory("letras");
  dir.write("difones/regras.rgr", "");
  dir.write("difones/portug.exc", "");
  dir.write("difones/TESTE.IND", "");
  dir.write("difones/TESTE.DIF", "");
  std::string text = "[TRADUTOR]\nDIRLETRAS=" + dir / "letras" + "\nDIRDIFONES=" + dir / "difones" +
                     "\n" + translator_keys + "[SINTETIZADOR]\n";
  for (int speed = 1; speed <= 5; ++speed) text += "DIFONES" + std::to_string(speed) + "=TESTE\n";
  text += settings;
  dir.write("sys/" + config::kSettingsFileName, text);
  return text;
}

}  // namespace zorave::testing
