// SPDX-License-Identifier: GPL-3.0-or-later
// One stage of the voice's synthesis run over the voice data of the
// settings, for looking at what the voice makes of a text without any
// synthesizer library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "mbrolavoice/prosody.h"
#include "platform/files.h"
#include "platform/installation.h"
#include "platform/registry.h"

namespace zorave::mbrolavoice {

enum class VoiceStage { kExpand, kWords, kPhonemes, kLines };

std::optional<VoiceStage> voice_stage_named(const std::string& name);

struct StageRequest {
  VoiceStage stage = VoiceStage::kLines;
  std::string text;  // single-byte text
  int engine_speed = 0;
  int pitch = 0;
};

// The lines of the stage (the expanded text is one line); nothing when the
// data files do not load, with the voice's error in `error`. The data files
// are the installation's unless the settings or the registry name others.
std::optional<std::vector<std::string>> voice_stage_lines(
    platform::FileSystem& files, config::Configuration& configuration, platform::Registry& registry,
    platform::Installation& installation, const StageRequest& request,
    const ProsodyMessage& message, std::string& error);

}  // namespace zorave::mbrolavoice
