// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine back-ends on Windows: the second voice. The SAPI kinds
// come with the system's speech objects.
#include "app/engine_backends.h"

namespace zorave::app {

EngineBackends installed_engine_backends() {
  return {mbrola_voice_backend()};
}

}  // namespace zorave::app
