// SPDX-License-Identifier: GPL-3.0-or-later
// The sound services of a platform, chosen apart from its window: the
// wave-out device and the simple sound player, with the window's warning
// beep. A driver is made over the platform's event queue, which takes the
// returned buffers.
#pragma once

#include <functional>
#include <memory>

#include "platform/events.h"
#include "platform/tone.h"
#include "platform/wave_out.h"

namespace zorave::platform {

class AudioDriver {
 public:
  virtual ~AudioDriver() = default;
  virtual WaveOut& wave_out() = 0;
  virtual TonePlayer& tone() = 0;
  // The window's warning beep, over whatever plays.
  virtual void beep() {}
  // Ends what plays beside the program, at its end.
  virtual void close() {}
};

using MakeAudioDriver = std::function<std::unique_ptr<AudioDriver>(EventQueue& events)>;

}  // namespace zorave::platform
