// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/zrsapi5.h"

#include "platform/encoding.h"
#include "riff/wave_file_writer.h"

namespace zorave::sapi {

namespace speech = platform::speech;

bool ZrSapi5::create_voice() {
  release();
  void* made = nullptr;
  if (!speech::succeeded(components_.create_instance(classes_.voice, kClassContext,
                                                     speech::sapi5::kVoiceInterface, &made))) {
    return false;
  }
  voice_ = static_cast<speech::SpeechVoice*>(made);
  // Every event is asked for; none is acted on.
  voice_->set_event_interests(kEventInterests);
  return true;
}

void ZrSapi5::release() {
  complete_ = nullptr;
  if (stream_ != nullptr) stream_->release();
  stream_ = nullptr;
  if (voice_ != nullptr) voice_->release();
  voice_ = nullptr;
}

bool ZrSapi5::open(int voice, int speed, int pitch, const std::string& output_wave_file) {
  // A failed open keeps nothing: no voice object, no worker of its own.
  if (open_voice(voice, speed, pitch, output_wave_file)) return true;
  release();
  return false;
}

bool ZrSapi5::open_voice(int voice, int speed, int, const std::string& output_wave_file) {
  output_failure_.clear();
  if (!create_voice()) return false;
  speech::SpeechObjectTokens* tokens = nullptr;
  if (!speech::succeeded(voice_->get_voices("", "", &tokens)) || tokens == nullptr) return false;
  const speech::Ref<speech::SpeechObjectTokens> list(tokens);
  const int32_t count = list->count();
  if (count == 0) return false;
  if (voice < 1 || voice > count) {
    voice = 1;
    speed = 0;
  }
  speech::SpeechObjectToken* token = nullptr;
  if (speech::succeeded(list->item(voice - 1, &token))) {
    const speech::Ref<speech::SpeechObjectToken> chosen(token);
    voice_->set_voice(chosen.get());
  }
  // A rate the voice refuses leaves the rate as it was.
  voice_->set_rate(speed);
  complete_ = voice_->speak_complete_event();
  if (output_wave_file.empty()) return true;
  void* made = nullptr;
  if (!speech::succeeded(components_.create_instance(classes_.file_stream, kClassContext,
                                                     speech::sapi5::kFileStreamInterface, &made))) {
    return false;
  }
  stream_ = static_cast<speech::SpeechFileStream*>(made);
  if (!speech::succeeded(stream_->open(platform::cp1252_to_utf8(output_wave_file),
                                       speech::sapi5::kCreateForWrite, true))) {
    return false;
  }
  voice_->set_audio_output_stream(stream_);
  return true;
}

void ZrSapi5::close() {
  while (busy(false)) host_.pumped_delay(kCloseDelayMs);
  if (stream_ != nullptr) {
    if (voice_ != nullptr) voice_->set_audio_output_stream(nullptr);
    if (!speech::succeeded(stream_->close())) output_failure_ = riff::kSoundNotWritten;
  }
  release();
}

void ZrSapi5::speak(const std::string& text) {
  if (voice_ == nullptr) return;
  const std::string spoken = text.empty() ? std::string(" ") : platform::cp1252_to_utf8(text);
  if (!speech::succeeded(voice_->speak(spoken, kSpeakFlags))) platform_.window.beep();
}

bool ZrSapi5::busy(bool) {
  if (complete_ == nullptr || complete_->wait(kBusyWaitMs)) return false;
  platform::Message wake;
  wake.type = platform::MessageType::WakeUp;
  platform_.events.post(wake);
  return true;
}

void ZrSapi5::silence() {
  if (voice_ == nullptr) return;
  voice_->speak(" ", kSilenceFlags);
  host_.pumped_delay(kSilenceDelayMs);
}

std::vector<std::string> ZrSapi5::voices() {
  std::vector<std::string> names;
  void* made = nullptr;
  if (!speech::succeeded(components_.create_instance(classes_.voice, kClassContext,
                                                     speech::sapi5::kVoiceInterface, &made))) {
    return names;
  }
  const speech::Ref<speech::SpeechVoice> voice(static_cast<speech::SpeechVoice*>(made));
  speech::SpeechObjectTokens* tokens = nullptr;
  if (!speech::succeeded(voice->get_voices("", "", &tokens)) || tokens == nullptr) return names;
  const speech::Ref<speech::SpeechObjectTokens> list(tokens);
  for (int32_t k = 0; k < list->count(); ++k) {
    speech::SpeechObjectToken* token = nullptr;
    if (!speech::succeeded(list->item(k, &token))) continue;
    const speech::Ref<speech::SpeechObjectToken> held(token);
    names.push_back(platform::utf8_to_cp1252(held->description()));
  }
  return names;
}

}  // namespace zorave::sapi
