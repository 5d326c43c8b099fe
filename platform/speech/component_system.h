// SPDX-License-Identifier: GPL-3.0-or-later
// The class-id factory of the speech engine objects: creates an object of a
// class for one of its interfaces, as a client asks by identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/speech/component.h"
#include "platform/speech/voice_channel.h"

namespace zorave::platform::speech {

// Class contexts a client may ask for.
namespace context {
inline constexpr uint32_t kInProcessServer = 1;
inline constexpr uint32_t kInProcessHandler = 2;
inline constexpr uint32_t kLocalServer = 4;
}  // namespace context

class ComponentSystem {
 public:
  explicit ComponentSystem(const SpeechServices& services);

  // The new object, with one reference for the caller, in `out` as the
  // interface asked for. An unknown class: kClassNotRegistered; an
  // interface the class lacks: kNoInterface; a context that holds no
  // in-process server: kClassNotRegistered.
  Result create_instance(const Guid& class_id, uint32_t class_context, const Guid& interface_id,
                         void** out);

  // Makes the objects of one class, in place of any made so far. `make` answers the new object as
  // the interface, or nullptr when it cannot make one.
  using Maker = std::function<void*(const SpeechServices&)>;
  void add_class(const Guid& class_id, const Guid& interface_id, Maker make);

 private:
  struct Entry {
    Guid class_id;
    Guid interface_id;
    Maker make;
  };
  SpeechServices services_;
  std::vector<Entry> classes_;
};

}  // namespace zorave::platform::speech
