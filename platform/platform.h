// SPDX-License-Identifier: GPL-3.0-or-later
// The services of one platform, handed to the core as references.
#pragma once

#include <type_traits>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/installation.h"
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

// Owns nothing: each service must outlive this struct and its copies. A reference cannot be
// pointed elsewhere later, so swapping a service means building a new Platform, as with_service()
// does.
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
  Installation& installation;
};

// The same services with the one of type Service replaced, as a program
// that watches, times or swaps one service builds its platform:
// with_service<WaveOut>(base, watched).
template <typename Service>
Platform with_service(const Platform& base, Service& replacement) {
  // Types are compared exactly. A derived class deduced from the argument would match no member
  // and base would come back unchanged, so such a call is stopped at compile time and has to name
  // the interface.
  static_assert(std::is_same_v<Service, EventQueue> || std::is_same_v<Service, Clock> ||
                    std::is_same_v<Service, Window> || std::is_same_v<Service, FileSystem> ||
                    std::is_same_v<Service, Profile> || std::is_same_v<Service, Process> ||
                    std::is_same_v<Service, TonePlayer> || std::is_same_v<Service, WaveOut> ||
                    std::is_same_v<Service, Shell> || std::is_same_v<Service, Libraries> ||
                    std::is_same_v<Service, Registry> || std::is_same_v<Service, MessageBox> ||
                    std::is_same_v<Service, Installation>,
                "Service names one of the platform's service interfaces");
  // Own is deduced from the member's interface. The const of base does not reach through its
  // references, so the services stay modifiable.
  const auto pick = [&replacement]<typename Own>(Own& own) -> Own& {
    // The branch not taken must be discarded, because replacement does not convert to an unrelated
    // Own&.
    if constexpr (std::is_same_v<Own, Service>) {
      return replacement;
    } else {
      return own;
    }
  };
  // The values are matched by position, so this order has to follow the member order in Platform.
  return Platform{pick(base.events),      pick(base.clock),    pick(base.window),
                  pick(base.files),       pick(base.profile),  pick(base.process),
                  pick(base.tone),        pick(base.wave_out), pick(base.shell),
                  pick(base.libraries),   pick(base.registry), pick(base.message_box),
                  pick(base.installation)};
}

}  // namespace zorave::platform
