// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/sapi_backends.h"

#include "platform/speech/component_system.h"

namespace zorave::sapi {

SpeechObjects::SpeechObjects(platform::speech::ComponentSystem& components)
    : create_([&components](const platform::speech::Guid& class_id, uint32_t class_context,
                            const platform::speech::Guid& interface_id, void** out) {
        return components.create_instance(class_id, class_context, interface_id, out);
      }) {}

namespace {

namespace speech = platform::speech;

// A back-end with the platform objects it stands on, which outlive it.
template <class Engine>
class Backend final : public talk::SpeechEngine {
 public:
  // The engine is built by `make` because the two engine types take different constructor
  // arguments. `make` receives `components_`, which must therefore be complete by then; the
  // initialisers run in the order in which the members are declared.
  template <class Make>
  Backend(const SpeechSource& source, const BackendServices& services, Make make)
      : provider_(source.provider),
        components_(speech::SpeechServices{*provider_, services.platform.events,
                                           services.platform.clock, services.platform.wave_out,
                                           services.router, services.platform.files,
                                           source.synthesis}),
        engine_(make(components_)) {}

  // The calls pass straight to the engine, except open_failure(), which the provider answers.
  bool open(int voice, int speed, int pitch, const std::string& file) override {
    return engine_->open(voice, speed, pitch, file);
  }
  // The engine objects stand on the provider: without its voices (espeak-ng
  // without its data) no engine opens.
  std::string open_failure() override { return provider_->failure(); }
  void close() override { engine_->close(); }
  void speak(const std::string& text) override { engine_->speak(text); }
  bool busy(bool text_only) override { return engine_->busy(text_only); }
  void silence() override { engine_->silence(); }
  std::vector<std::string> voices() override { return engine_->voices(); }
  std::string output_failure() override { return engine_->output_failure(); }

 private:
  // The order of these three members matters. They are built from top to bottom and destroyed from
  // bottom to top, so the engine goes while its component system still stands, and that goes
  // before this hold on the provider is given up.
  std::shared_ptr<speech::SpeechProvider> provider_;
  speech::ComponentSystem components_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace

std::unique_ptr<talk::SpeechEngine> make_sapi5(Sapi5Classes classes, const SpeechSource& source,
                                               const BackendServices& services) {
  // The lambda runs inside the Backend constructor, so what it captures by reference is still
  // alive when it is used.
  return std::make_unique<Backend<ZrSapi5>>(
      source, services, [&](speech::ComponentSystem& components) {
        return std::make_unique<ZrSapi5>(classes, components, services.platform, services.host);
      });
}

std::unique_ptr<talk::SpeechEngine> make_sapi4(const SpeechSource& source,
                                               const BackendServices& services) {
  return std::make_unique<Backend<ZrSapi4>>(
      source, services, [&](speech::ComponentSystem& components) {
        // The key setting is handed to this engine alone; make_sapi5() passes none.
        return std::make_unique<ZrSapi4>(components, services.platform, services.host,
                                         services.key_stops_sound);
      });
}

}  // namespace zorave::sapi
