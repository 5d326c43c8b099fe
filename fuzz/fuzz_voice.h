// What the fuzz targets of the built-in synthesizer share: entries of a
// unit index, and one synthesizer for the life of the process, reading the
// settings file of a directory and playing into memory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/posix/posix_files.h"
#include "platform/posix/private_profile.h"
#include "synth/synthesizer.h"
#include "synth/wave_capture.h"
#include "talk/config.h"

// One 15-byte entry of a unit index (a name of at most 8 characters).
inline std::string unit_index_entry(const std::string& name, uint16_t length, uint32_t offset) {
  std::string bytes(1, static_cast<char>(name.size()));
  bytes += name + std::string(8 - name.size(), '\0');
  bytes += static_cast<char>(length & 0xFF);
  bytes += static_cast<char>(length >> 8);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((offset >> (8 * i)) & 0xFF);
  return bytes;
}

// As in a program that changes speed, each input is a release followed by
// a new start of the same synthesizer.
struct FuzzVoice {
  explicit FuzzVoice(const std::string& directory)
      : profile(directory),
        configuration(profile, files, directory),
        synthesizer(zorave::synth::SynthesizerServices{files, profile, configuration, capture}) {
    synthesizer.apply_synthesizer_settings(1);
  }
  zorave::platform::PosixFileSystem files;
  zorave::platform::PrivateProfile profile;
  zorave::talk::Configuration configuration;
  zorave::synth::WaveCapture capture;
  zorave::synth::Synthesizer synthesizer;
};
