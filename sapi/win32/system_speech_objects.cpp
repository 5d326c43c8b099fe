// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/win32/system_speech_objects.h"

#include <string>

#include "platform/speech/engine4.h"
#include "platform/speech/voice5.h"
#include "sapi/win32/system_objects.h"

namespace zorave::sapi::win32 {
namespace {

namespace speech = platform::speech;

struct KnownInterface {
  speech::Guid id;
  const char* name;
  void* (*adapt)(const speech::Guid&, void*, const Notes&);
};

constexpr KnownInterface kInterfaces[] = {
    {speech::sapi4::kEnumInterface, "ITTSEnumA", adapt_sapi4_object},
    {speech::sapi4::kAudioFileInterface, "IAudioFile", adapt_sapi4_object},
    {speech::sapi4::kMultiMediaDeviceInterface, "IAudioMultiMediaDevice", adapt_sapi4_object},
    {speech::sapi5::kVoiceInterface, "ISpeechVoice", adapt_sapi5_object},
    {speech::sapi5::kFileStreamInterface, "ISpeechFileStream", adapt_sapi5_object},
};

std::string registry_form(const speech::Guid& id) {
  const GUID system = to_system_guid(id);
  wchar_t text[40] = {};
  ::StringFromGUID2(system, text, 40);
  return narrow(text);
}

speech::Result create(const platform::Win32Components& apartment, const Notes& notes,
                      const speech::Guid& class_id, uint32_t class_context,
                      const speech::Guid& interface_id, void** out) {
  const KnownInterface* known = nullptr;
  for (const KnownInterface& candidate : kInterfaces) {
    if (candidate.id == interface_id) known = &candidate;
  }
  const std::string call = "the class " + registry_form(class_id) + " as " +
                           (known != nullptr ? known->name : registry_form(interface_id));
  if (known == nullptr) return notes->check(call.c_str(), E_NOINTERFACE);
  void* made = nullptr;
  const GUID system_class = to_system_guid(class_id);
  const GUID system_interface = to_system_guid(interface_id);
  const HRESULT result =
      notes->check(call.c_str(),
                   apartment.create_instance(system_class, class_context, system_interface, &made));
  if (FAILED(result)) return result;
  if (made == nullptr) return notes->check(call.c_str(), E_POINTER);
  *out = known->adapt(interface_id, made, notes);
  return S_OK;
}

}  // namespace

SpeechObjects system_speech_objects(std::shared_ptr<const platform::Win32Components> apartment,
                                    Notes notes) {
  return SpeechObjects([apartment = std::move(apartment), notes = std::move(notes)](
                           const speech::Guid& class_id, uint32_t class_context,
                           const speech::Guid& interface_id, void** out) {
    return create(*apartment, notes, class_id, class_context, interface_id, out);
  });
}

}  // namespace zorave::sapi::win32
