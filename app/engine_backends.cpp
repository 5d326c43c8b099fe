// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/engine_backends.h"

#include "mbrolavoice/utts_teruna.h"

namespace zorave::app {

// Describes the second voice as a back-end entry and lists the voices of the registered engines.
// The entry only carries a function; the engine is made when that function is called with the
// family's services.
EngineBackend mbrola_voice_backend() {
  return {
      talk::EngineKind::kMbrolaVoice, [](const EngineServices& s) {
        return std::make_unique<mbrolavoice::TerunaEngine>(
            mbrolavoice::VoiceServices{s.platform, s.configuration, s.player, s.host, s.announce},
            mbrolavoice::installed_voice_defaults(s.platform.installation));
      }};
}

std::vector<std::string> engine_voice_lines(const talk::EngineDispatch& engines) {
  std::vector<std::string> lines;
  for (const auto& [kind, engine] : engines.backends()) {
    const std::vector<std::string> voices = engine->voices();
    for (size_t k = 0; k < voices.size(); ++k) {
      // Voice numbers start at 1 for each engine, so its first voice, at k = 0, is listed as 1.
      lines.push_back(std::to_string(talk::engine_type_of_kind(kind)) + " " +
                      std::to_string(k + 1) + " " + voices[k]);
    }
  }
  return lines;
}

}  // namespace zorave::app
