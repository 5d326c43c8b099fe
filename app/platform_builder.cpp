#include "app/platform_builder.h"

#include "config/configuration.h"
#include "platform/no_audio.h"
#include "platform/no_window.h"
#include "platform/posix/posix_installation.h"
#include "platform/posix/posix_libraries.h"
#include "platform/posix/posix_process.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/term/term_platform.h"
#include "platform/virtual/key_script.h"
#include "platform/virtual/virtual_platform.h"

namespace zorave::app {
namespace {

// Each window kind brings the services that go with it: the virtual ones
// with the virtual window; with the others, the POSIX files, settings,
// shell, shared libraries and registry, and the window's own message box.
template <typename Kind>
class Holder : public BuiltPlatform {
 public:
  explicit Holder(std::unique_ptr<Kind> kind) : kind_(std::move(kind)) {}
  platform::Platform& platform() override { return kind_->platform(); }

 private:
  std::unique_ptr<Kind> kind_;
};

// The keyboards of the desktop and the terminal take the second
// combinations of the keys the desktop keeps, as the settings name them.
template <typename Kind>
std::unique_ptr<Kind> with_second_keys(std::unique_ptr<Kind> kind) {
  kind->set_second_keys(
      platform::SecondKeys::read(kind->platform().profile, config::kSettingsFileName));
  return kind;
}

template <typename Kind>
std::unique_ptr<BuiltPlatform> hold(std::unique_ptr<Kind> kind) {
  return std::make_unique<Holder<Kind>>(std::move(kind));
}

// The audio driver chosen; empty for the virtual one, which the virtual
// window has built in.
platform::MakeAudioDriver audio_driver(const std::string& driver) {
  if (driver == "none") {
    return [](platform::EventQueue& events) { return std::make_unique<platform::NoAudio>(events); };
  }
  if (driver == "sdl") return platform::SdlPlatform::make_sdl_audio;
  return {};
}

std::unique_ptr<BuiltPlatform> build_virtual(const CommandLine& line, std::string& error) {
  platform::VirtualOptions options;
  if (!line.keys_file.empty()) {
    platform::KeyScriptError bad;
    if (!platform::load_key_script(line.keys_file, options.keys, bad)) {
      error = line.keys_file + ":" + std::to_string(bad.line) + ":" + std::to_string(bad.column) +
              ": " + bad.text;
      return nullptr;
    }
  }
  options.screen_out = line.screen_out;
  options.audio_out = line.audio_out;
  options.installation = std::make_shared<platform::PosixInstallation>();
  options.program_path = platform::running_program_path();
  options.audio = audio_driver(line.driver("audio"));
  // A program run headless loads the installation's shared libraries, as
  // it would on the desktop; only the tests answer from a table.
  options.libraries =
      std::make_shared<platform::PosixLibraries>(options.installation->library_directory());
  return hold(std::make_unique<platform::VirtualPlatform>(std::move(options)));
}

}  // namespace

std::unique_ptr<BuiltPlatform> build_platform(const CommandLine& line, std::string& error) {
  const std::string window = line.driver("window");
  if (window == "virtual") return build_virtual(line, error);
  const std::string audio = line.driver("audio");
  const platform::MakeAudioDriver make_audio = audio_driver(audio.empty() ? "sdl" : audio);
  if (window == "none") return hold(std::make_unique<platform::NoWindowPlatform>(make_audio));
  if (window == "sdl" || (window.empty() && platform::sdl_display_available())) {
    if (auto sdl = platform::SdlPlatform::open(make_audio)) {
      return hold(with_second_keys(std::move(sdl)));
    }
    if (window == "sdl") {
      error = "no window can be opened (--window=sdl)";
      return nullptr;
    }
  }
  return hold(with_second_keys(std::make_unique<platform::TermPlatform>(make_audio)));
}

}  // namespace zorave::app
