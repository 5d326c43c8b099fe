// SPDX-License-Identifier: GPL-3.0-or-later
// A console on the virtual platform for tests: a settings file of its own
// (the settings file in a fresh system directory), a key script, and the end of the
// program caught as an exit code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "console/console.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/temp_dir.h"

namespace zorave::console {

class VirtualConsole {
 public:
  // `settings` is the text of the settings file ("" for no file at all).
  explicit VirtualConsole(const std::string& script = "", const std::string& settings = "",
                          std::string program_path = "/usr/local/bin/remalot") {
    platform::VirtualOptions options;
    platform::KeyScriptError error;
    EXPECT_TRUE(platform::parse_key_script(script, options.keys, error)) << error.text;
    if (!settings.empty()) directory_.write(config::kSettingsFileName, settings);
    options.system_directory = directory_.path();
    options.program_path = std::move(program_path);
    options.throw_at_end = true;
    options.start = platform::DateTime{2024, 5, 6, 1, 10, 0, 0, 0};
    platform_ = std::make_unique<platform::VirtualPlatform>(std::move(options));
    console_ = std::make_unique<Console>(platform_->platform());
  }

  Console& console() { return *console_; }
  platform::VirtualPlatform& platform() { return *platform_; }
  platform::VirtualWindow& window() { return platform_->window(); }

  // The exit code the body ends the program with, or -1 when it returns.
  int end_code(const std::function<void()>& body) {
    try {
      body();
    } catch (const platform::ProgramEnded& ended) {
      return ended.exit_code;
    }
    return -1;
  }

  // Every byte the script puts in the key queue, until it is used up (the
  // window is then closed, ending the program with 0).
  std::vector<int> typed_bytes() {
    std::vector<int> bytes;
    const int code = end_code([&] {
      for (;;) bytes.push_back(console_->read_key());
    });
    EXPECT_EQ(code, 0);
    return bytes;
  }

 private:
  testing::TempDir directory_;
  std::unique_ptr<platform::VirtualPlatform> platform_;
  std::unique_ptr<Console> console_;
};

}  // namespace zorave::console
