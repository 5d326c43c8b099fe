// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/voice_stages.h"

#include "mbrolavoice/utts_teruna.h"

namespace zorave::mbrolavoice {

// Runs the voice's text processing up to a chosen stage and returns what that stage produced. A
// stage name is first turned into a VoiceStage, matched exactly, with nothing for an unknown name.
// The request then goes through the same file lookup and pipeline as real speech, in the order
// expand, words, phonemes, lines, and returns as soon as the wanted stage is done.
std::optional<VoiceStage> voice_stage_named(const std::string& name) {
  if (name == "expand") return VoiceStage::kExpand;
  if (name == "words") return VoiceStage::kWords;
  if (name == "phonemes") return VoiceStage::kPhonemes;
  if (name == "lines") return VoiceStage::kLines;
  return std::nullopt;
}

std::optional<std::vector<std::string>> voice_stage_lines(
    platform::FileSystem& files, config::Configuration& configuration, platform::Registry& registry,
    platform::Installation& installation, const StageRequest& request,
    const ProsodyMessage& message, std::string& error) {
  const VoiceFileSet set =
      resolve_voice_files(configuration, registry, installed_voice_defaults(installation));
  VoicePipeline pipeline;
  // Loading writes error in either case, so a success clears what the caller had there. All tables
  // must load even for an early stage such as kExpand.
  error = pipeline.load(files, set, message);
  if (!error.empty()) return std::nullopt;
  const std::string expanded = pipeline.expand(request.text);
  if (request.stage == VoiceStage::kExpand) return std::vector<std::string>{expanded};
  const std::vector<std::string> words = pipeline.words(expanded);
  if (request.stage == VoiceStage::kWords) return words;
  const PhonemeList phonemes = pipeline.phonemes(words);
  if (request.stage == VoiceStage::kPhonemes) return phonemes;
  return pipeline.lines(phonemes, duration_factor_of_speed(request.engine_speed),
                        pitch_factor_of_pitch(request.pitch));
}

}  // namespace zorave::mbrolavoice
