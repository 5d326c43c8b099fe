// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/win32/system_sapi_backends.h"

#include "sapi/win32/system_speech_objects.h"
#include "sapi/zrsapi4.h"

namespace zorave::sapi::win32 {
namespace {

// A back-end with the notes of the system calls it made, in an apartment
// that ends after it.
template <class Engine>
class SystemBackend final : public talk::SpeechEngine {
 public:
  SystemBackend(Apartment apartment, Notes notes, std::unique_ptr<Engine> engine,
                std::string nothing_failed)
      : apartment_(std::move(apartment)),
        notes_(std::move(notes)),
        engine_(std::move(engine)),
        nothing_failed_(std::move(nothing_failed)) {}

  bool open(int voice, int speed, int pitch, const std::string& file) override {
    notes_->clear();
    return engine_->open(voice, speed, pitch, file);
  }
  // The last call that failed during the open; an open can also fail on
  // answers that are no failure (a voice list of none).
  std::string open_failure() override {
    return notes_->last_failure().empty() ? nothing_failed_ : notes_->last_failure();
  }
  void close() override { engine_->close(); }
  void speak(const std::string& text) override { engine_->speak(text); }
  bool busy(bool text_only) override { return engine_->busy(text_only); }
  void silence() override { engine_->silence(); }
  std::vector<std::string> voices() override { return engine_->voices(); }
  std::string output_failure() override { return engine_->output_failure(); }

 private:
  Apartment apartment_;
  Notes notes_;
  std::unique_ptr<Engine> engine_;
  std::string nothing_failed_;
};

}  // namespace

std::unique_ptr<talk::SpeechEngine> make_system_sapi4(Apartment apartment,
                                                      platform::Platform& platform,
                                                      audio::PlayerHost& host,
                                                      std::function<bool()> key_stops_sound) {
  auto notes = std::make_shared<CallNotes>();
  auto engine = std::make_unique<ZrSapi4>(system_speech_objects(apartment, notes), platform, host,
                                          std::move(key_stops_sound));
  return std::make_unique<SystemBackend<ZrSapi4>>(std::move(apartment), notes, std::move(engine),
                                                  "the engine offers no mode to speak with");
}

std::unique_ptr<talk::SpeechEngine> make_system_sapi5(Apartment apartment, Sapi5Classes classes,
                                                      platform::Platform& platform,
                                                      audio::PlayerHost& host) {
  auto notes = std::make_shared<CallNotes>();
  auto engine =
      std::make_unique<ZrSapi5>(classes, system_speech_objects(apartment, notes), platform, host);
  return std::make_unique<SystemBackend<ZrSapi5>>(std::move(apartment), notes, std::move(engine),
                                                  "no voices are installed");
}

}  // namespace zorave::sapi::win32
