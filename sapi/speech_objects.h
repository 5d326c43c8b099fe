// SPDX-License-Identifier: GPL-3.0-or-later
// Where the SAPI back-ends get the platform's speech objects: by class
// identifier, for one of the class's interfaces, with one reference for the
// caller. On Windows that is the system's component system; on POSIX the
// stand-in over espeak-ng.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/speech/component.h"

namespace zorave::platform::speech {
class ComponentSystem;
}

namespace zorave::sapi {

class SpeechObjects {
 public:
  using Create = std::function<platform::speech::Result(
      const platform::speech::Guid& class_id, uint32_t class_context,
      const platform::speech::Guid& interface_id, void** out)>;

  explicit SpeechObjects(Create create) : create_(std::move(create)) {}
  // The stand-in component system's objects (it outlives the back-end).
  SpeechObjects(platform::speech::ComponentSystem& components);  // NOLINT: converts

  // The new object in `out` as the interface asked for; the component
  // system's result. `out` is null on a failure.
  platform::speech::Result create_instance(const platform::speech::Guid& class_id,
                                           uint32_t class_context,
                                           const platform::speech::Guid& interface_id,
                                           void** out) const {
    *out = nullptr;
    return create_(class_id, class_context, interface_id, out);
  }

 private:
  Create create_;
};

}  // namespace zorave::sapi
