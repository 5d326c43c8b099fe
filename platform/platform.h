// The services of one platform, handed to the core as references.
#pragma once

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/libraries.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/tone.h"
#include "platform/wave_out.h"
#include "platform/window.h"

namespace zorave::platform {

struct Platform {
  EventQueue& events;
  Clock& clock;
  Window& window;
  FileSystem& files;
  Profile& profile;
  Process& process;
  TonePlayer& tone;
  WaveOut& wave_out;
  Shell& shell;
  Libraries& libraries;
  Registry& registry;
  MessageBox& message_box;
};

}  // namespace zorave::platform
