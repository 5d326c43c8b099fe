// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets of the built-in synthesizer share: entries of a
// unit index, and one synthesizer for the life of the process over the
// databases of one directory, playing into memory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_files.h"
#include "synth/synthesizer.h"
#include "synth/unit_index_writer.h"
#include "synth/wave_capture.h"

// One entry of a unit index.
inline std::string unit_index_entry(const std::string& name, uint16_t length, uint32_t offset) {
  std::string bytes;
  zorave::synth::append_index_entry(bytes, name, length, offset);
  return bytes;
}

// As in a program that changes speed, each input is a release followed by
// a new start of the same synthesizer. Its database is "F" in `directory`,
// which is also its letters directory.
struct FuzzVoice {
  explicit FuzzVoice(const std::string& directory)
      : directories{directory + "/", directory + "/"},
        synthesizer(zorave::synth::SynthesizerServices{files, capture}) {
    zorave::synth::SpeedSettings settings;
    settings.units = {"F", 100, 50, 150};
    synthesizer.apply_synthesizer_settings(settings);
  }
  zorave::platform::HostFiles files;
  zorave::synth::DatabaseDirectories directories;
  zorave::synth::WaveCapture capture;
  zorave::synth::Synthesizer synthesizer;
};
