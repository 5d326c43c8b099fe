#include "synth/text_translation.h"

#include "synth/synthesizer.h"

namespace zorave::synth {

bool TextTranslation::load(platform::Profile& profile, platform::FileSystem& files,
                           const DirectoryDefaults& defaults) {
  diphone_directory_ = read_directory_setting(profile, files, "DIRDIFONES", defaults.diphones);
  if (diphone_directory_.empty()) return false;
  return load_translator_files(files, diphone_directory_, rules_, exceptions_);
}

}  // namespace zorave::synth
