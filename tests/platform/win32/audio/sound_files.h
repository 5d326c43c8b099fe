// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound tests on Windows heard: the files that ALSA's file device
// wrote under Wine (scripts/wine-sound-to-files), one for each opening of
// the device, named RATE-BITS-CHANNELS.raw and then .raw.0001 and on, and
// the message pump that brings the device's buffers back.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/events.h"

namespace zorave::testing {

// The directory the device writes into; empty when the test does not run
// with the file device.
inline std::string sound_directory() {
  const char* directory = std::getenv("ZORAVE_SOUND_DIR");
  return directory != nullptr ? directory : "";
}

// Whether the system has been left without a sound device.
inline bool without_sound_device() {
  const char* missing = std::getenv("ZORAVE_NO_SOUND_DEVICE");
  return missing != nullptr && std::string(missing) == "1";
}

// Removes the sound files of earlier tests.
inline void remove_sound_files() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(sound_directory(), ignored)) {
    if (entry.is_regular_file() &&
        entry.path().filename().string().find(".raw") != std::string::npos) {
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sound of each opening of the device in `format` ("11025-8-1"), in
// the order they were opened.
inline std::vector<std::string> heard(const std::string& format) {
  std::vector<std::string> sounds;
  const std::filesystem::path base = std::filesystem::path(sound_directory()) / (format + ".raw");
  if (!std::filesystem::exists(base)) return sounds;
  sounds.push_back(file_bytes(base));
  for (int k = 1;; ++k) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%04d", k);
    const std::filesystem::path next = base.string() + suffix;
    if (!std::filesystem::exists(next)) return sounds;
    sounds.push_back(file_bytes(next));
  }
}

// Where `heard` first differs from `expected` (their common length when one
// begins the other): shown instead of the bytes, which would fill pages.
inline size_t first_difference(const std::string& heard, const std::string& expected) {
  const auto at = std::mismatch(heard.begin(), heard.end(), expected.begin(), expected.end());
  return static_cast<size_t>(at.first - heard.begin());
}

// Whether `bytes` from `from` on are only `silence`.
inline bool silent_from(const std::string& bytes, size_t from, uint8_t silence) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())),
                     bytes.end(), [silence](char c) { return static_cast<uint8_t>(c) == silence; });
}

// Takes messages from `events` (which dispatches the thread's window
// messages) until `count` WaveDone messages came, or a generous limit of
// real time passed; the WaveDone messages.
inline std::vector<platform::Message> wave_done_messages(platform::EventQueue& events,
                                                         size_t count) {
  std::vector<platform::Message> done;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (done.size() < count && std::chrono::steady_clock::now() < give_up) {
    platform::Message message;
    if (events.peek(message)) {
      if (message.type == platform::MessageType::WaveDone) done.push_back(message);
    } else {
      Sleep(1);
    }
  }
  return done;
}

// The tags of the messages.
inline std::vector<uintptr_t> tags_of(const std::vector<platform::Message>& messages) {
  std::vector<uintptr_t> tags;
  for (const auto& message : messages) tags.push_back(message.param1);
  return tags;
}

}  // namespace zorave::testing
