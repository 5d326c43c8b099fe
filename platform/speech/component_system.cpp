// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/component_system.h"

#include "platform/speech/engine4_objects.h"
#include "platform/speech/voice5_objects.h"

namespace zorave::platform::speech {

// Keeps a list of makers, each filed under a class and an interface identifier, and creates
// objects by searching it. The constructor registers the built-in classes through add_class, and
// create_instance runs the first maker that fits both identifiers. Each maker casts to its
// interface before the pointer becomes void*, since the caller can only turn it back into that
// same type.
ComponentSystem::ComponentSystem(const SpeechServices& services) : services_(services) {
  add_class(sapi4::kEnumeratorClass, sapi4::kEnumInterface, [](const SpeechServices& s) -> void* {
    return static_cast<TtsEnum*>(make_enumerator(s));
  });
  add_class(
      sapi4::kAudioDestFileClass, sapi4::kAudioFileInterface,
      [](const SpeechServices& s) -> void* { return static_cast<AudioFile*>(make_audio_file(s)); });
  add_class(sapi4::kMMAudioDestClass, sapi4::kMultiMediaDeviceInterface,
            [](const SpeechServices&) -> void* {
              return static_cast<AudioMultiMediaDevice*>(make_multimedia_device());
            });
  // Both speech libraries are provided by the same voices, each class
  // making objects of its own.
  for (const Guid& voice : {sapi5::kVoiceClass, sapi5::kVoiceClass54}) {
    add_class(voice, sapi5::kVoiceInterface, [](const SpeechServices& s) -> void* {
      return static_cast<SpeechVoice*>(make_voice(s));
    });
  }
  for (const Guid& stream : {sapi5::kFileStreamClass, sapi5::kFileStreamClass54}) {
    add_class(stream, sapi5::kFileStreamInterface, [](const SpeechServices& s) -> void* {
      return static_cast<SpeechFileStream*>(make_file_stream(s));
    });
  }
}

void ComponentSystem::add_class(const Guid& class_id, const Guid& interface_id, Maker make) {
  // A class added later takes the place of one of the same identifier.
  classes_.insert(classes_.begin(), {class_id, interface_id, std::move(make)});
}

// `out` is written before any check, so it must not be null, and it holds null after every
// failure.
Result ComponentSystem::create_instance(const Guid& class_id, uint32_t class_context,
                                        const Guid& interface_id, void** out) {
  *out = nullptr;
  // A bit test: context 5 (in-process and local server) passes, 4 alone is refused.
  if ((class_context & context::kInProcessServer) == 0) return result::kClassNotRegistered;
  bool known = false;
  for (const Entry& entry : classes_) {
    if (!(entry.class_id == class_id)) continue;
    // The search goes on after a wrong interface, so one class can have an entry for each of
    // several interfaces.
    known = true;
    if (!(entry.interface_id == interface_id)) continue;
    *out = entry.make(services_);
    // A maker that answers null ends the search; older entries are not tried.
    return *out != nullptr ? result::kOk : result::kFail;
  }
  return known ? result::kNoInterface : result::kClassNotRegistered;
}

}  // namespace zorave::platform::speech
