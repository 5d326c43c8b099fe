#include "sapi/sapi_backends.h"

#include "platform/speech/component_system.h"
#include "sapi/console_router.h"

namespace zorave::sapi {
namespace {

namespace speech = platform::speech;

// A back-end with the platform objects it stands on, which outlive it.
template <class Engine>
class Backend final : public talk::SpeechEngine {
 public:
  template <class Make>
  Backend(const SpeechSource& source, platform::Platform& platform, console::Console& console,
          Make make)
      : provider_(source.provider),
        router_(console),
        components_(speech::SpeechServices{*provider_, platform.events, platform.clock,
                                           platform.wave_out, router_, source.synthesis}),
        engine_(make(components_)) {}

  bool open(int voice, int speed, int pitch, const std::string& file) override {
    return engine_->open(voice, speed, pitch, file);
  }
  void close() override { engine_->close(); }
  void speak(const std::string& text) override { engine_->speak(text); }
  bool busy(bool text_only) override { return engine_->busy(text_only); }
  void silence() override { engine_->silence(); }
  std::vector<std::string> voices() override { return engine_->voices(); }

 private:
  std::shared_ptr<speech::SpeechProvider> provider_;
  ConsoleRouter router_;
  speech::ComponentSystem components_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace

std::unique_ptr<talk::SpeechEngine> make_sapi5(Sapi5Classes classes, const SpeechSource& source,
                                               platform::Platform& platform,
                                               console::Console& console) {
  return std::make_unique<Backend<ZrSapi5>>(
      source, platform, console, [&](speech::ComponentSystem& components) {
        return std::make_unique<ZrSapi5>(classes, components, platform, console);
      });
}

std::unique_ptr<talk::SpeechEngine> make_sapi4(const SpeechSource& source,
                                               platform::Platform& platform,
                                               console::Console& console,
                                               const audio::WavePlayer& player) {
  return std::make_unique<Backend<ZrSapi4>>(
      source, platform, console, [&](speech::ComponentSystem& components) {
        return std::make_unique<ZrSapi4>(components, platform, console, player);
      });
}

}  // namespace zorave::sapi
