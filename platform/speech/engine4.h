// SPDX-License-Identifier: GPL-3.0-or-later
// The object model of the SAPI 4 engines: the engine enumerator and its
// mode descriptions, the engine with its attributes, the two audio
// destinations, and the two notification interfaces a client implements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/speech/component.h"

namespace zorave::platform::speech {

namespace sapi4 {
inline constexpr Guid kAudioDestFileClass = guid("{D4623720-E4B9-11CF-8D56-00A0C9034A7E}");
inline constexpr Guid kAudioFileInterface = guid("{FD7C2320-3D6D-11B9-C000-FED6CBA3B1A9}");
inline constexpr Guid kMMAudioDestClass = guid("{CB96B400-C743-11CD-80E5-00AA003E4B50}");
inline constexpr Guid kMultiMediaDeviceInterface = guid("{B68AD320-C743-11CD-80E5-00AA003E4B50}");
inline constexpr Guid kEnumeratorClass = guid("{D67C0280-C743-11CD-80E5-00AA003E4B50}");
inline constexpr Guid kEnumInterface = guid("{05EB6C6D-DBAB-11CD-B3CA-00AA0047BA4F}");
inline constexpr Guid kNotifySinkInterface = guid("{05EB6C6F-DBAB-11CD-B3CA-00AA0047BA4F}");
inline constexpr Guid kAttributesInterface = guid("{0FD6E2A1-E77D-11CD-B3CA-00AA0047BA4F}");
inline constexpr Guid kBufNotifySinkInterface = guid("{E4963D40-C743-11CD-80E5-00AA003E4B50}");

// Character sets of text data.
inline constexpr int32_t kCharsetText = 0;
}  // namespace sapi4

// The description of one mode (voice) of an engine.
struct TtsModeInfo {
  Guid engine_id;
  Guid mode_id;
  char mode_name[262] = {};
  char speaker[262] = {};
  uint16_t language = 0;
};

// Told by the engine what its audio does.
class TtsNotifySink : public Unknown {
 public:
  virtual Result attrib_changed(uint32_t attribute) = 0;
  virtual Result audio_start(uint64_t time) = 0;
  virtual Result audio_stop(uint64_t time) = 0;
  virtual Result visual(uint64_t time, char phoneme) = 0;
};

// Told by the engine what becomes of one text given to it.
class TtsBufNotifySink : public Unknown {
 public:
  virtual Result text_data_done(uint64_t time, uint32_t flags) = 0;
  virtual Result text_data_started(uint64_t time) = 0;
  virtual Result bookmark(uint64_t time, uint32_t mark) = 0;
  virtual Result word_position(uint64_t time, uint32_t position) = 0;
};

class TtsAttributes : public Unknown {
 public:
  // Words per minute.
  virtual Result speed_set(uint32_t words_per_minute) = 0;
  virtual Result speed_get(uint32_t* words_per_minute) = 0;
  // The base pitch in hertz.
  virtual Result pitch_set(uint16_t hertz) = 0;
  virtual Result pitch_get(uint16_t* hertz) = 0;
};

class TtsCentral : public Unknown {
 public:
  virtual Result register_sink(TtsNotifySink* sink, const Guid& interface_id, uint32_t* key) = 0;
  virtual Result unregister(uint32_t key) = 0;
  // Queues `length` bytes of text (up to a zero byte) for speaking.
  virtual Result text_data(int32_t charset, uint32_t flags, const char* text, size_t length,
                           TtsBufNotifySink* sink, const Guid& interface_id) = 0;
  virtual Result audio_reset() = 0;
  // The engine as another of its interfaces: only kAttributesInterface.
  virtual Result query_attributes(const Guid& interface_id, TtsAttributes** out) = 0;
};

class TtsEnum : public Unknown {
 public:
  virtual Result reset() = 0;
  // Fills up to `count` descriptions; kFalse when fewer were left.
  virtual Result next(uint32_t count, TtsModeInfo* out, uint32_t* fetched) = 0;
  // The engine of that mode, speaking to the destination (a multimedia
  // device or a file destination made by the same component system).
  virtual Result select(const Guid& mode_id, TtsCentral** out, Unknown* destination) = 0;
};

class AudioFile : public Unknown {
 public:
  // The file the engine's audio goes to.
  virtual Result set(std::string_view file_name, uint32_t flags) = 0;
  // Writes out what has come so far.
  virtual Result flush() = 0;
};

class AudioMultiMediaDevice : public Unknown {};

}  // namespace zorave::platform::speech
