// The translator on its own, for tools that want the phoneme string of a
// text without the rest of the synthesizer: the rules and exceptions files
// of the diphone directory that the settings name.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/profile.h"
#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/translator.h"
#include "synth/unit_database.h"

namespace zorave::synth {

class TextTranslation {
 public:
  TextTranslation() = default;
  TextTranslation(const TextTranslation&) = delete;
  TextTranslation& operator=(const TextTranslation&) = delete;

  // Reads "regras.rgr" and "portug.exc" from the directory of "DIRDIFONES"
  // (section "TRADUTOR" of the system copy of ZORAVE.INI); false when the
  // directory does not exist or either file does not open.
  bool load(platform::Profile& profile, platform::FileSystem& files,
            const DirectoryDefaults& defaults = installed_directory_defaults());
  // The directory the files were read from (with its trailing "/").
  const std::string& diphone_directory() const { return diphone_directory_; }

  std::string translate_text_to_phonemes(std::string_view text) {
    return translator_.translate_to_phonemes(text);
  }

 private:
  RuleLists rules_;
  TranslatorExceptions exceptions_;
  Translator translator_{rules_, exceptions_};
  std::string diphone_directory_;
};

}  // namespace zorave::synth
