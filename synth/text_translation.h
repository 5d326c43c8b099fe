// SPDX-License-Identifier: GPL-3.0-or-later
// The translator on its own, for tools that want the phoneme string of a
// text without the rest of the synthesizer: the rules and exceptions files
// of a diphone directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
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

  // Reads "regras.rgr" and "portug.exc" from the diphone directory (with
  // its trailing "/"); false when the directory does not exist or either
  // file does not open.
  bool load(platform::FileSystem& files, const std::string& diphone_directory);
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
