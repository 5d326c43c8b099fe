// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/text_translation.h"

#include "synth/synthesizer.h"

namespace zorave::synth {

bool TextTranslation::load(platform::FileSystem& files, const std::string& diphone_directory) {
  diphone_directory_ = diphone_directory;
  // Tested before either file is opened, so an empty or unusable directory returns false and
  // leaves both tables as they were.
  if (!usable_directory(files, diphone_directory_)) return false;
  return load_translator_files(files, diphone_directory_, rules_, exceptions_);
}

}  // namespace zorave::synth
