// The smallest installation the talking programs start with: a settings
// file naming a letters directory and a diphone directory that holds empty
// rules and exceptions files and an empty unit database.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace zorave::testing {

// Writes the installation below `dir` and returns the settings text that
// names it; `settings` is appended to that text and written as
// sys/ZORAVE.INI.
inline std::string write_installation(const TempDir& dir, const std::string& settings = "") {
  dir.make_directory("letras");
  dir.write("difones/regras.rgr", "");
  dir.write("difones/portug.exc", "");
  dir.write("difones/TESTE.IND", "");
  dir.write("difones/TESTE.DIF", "");
  const std::string text = "[TRADUTOR]\nDIRLETRAS=" + dir / "letras" +
                           "\nDIRDIFONES=" + dir / "difones" +
                           "\n[SINTETIZADOR]\nDIFONES3=TESTE\n" + settings;
  dir.write("sys/ZORAVE.INI", text);
  return text;
}

}  // namespace zorave::testing
