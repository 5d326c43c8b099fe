// SPDX-License-Identifier: GPL-3.0-or-later
// The object model of the SAPI 5 voices: the voice, its token list, the
// speak-complete handle and the file stream. Text crosses these interfaces
// as Unicode, carried in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/speech/component.h"

namespace zorave::platform::speech {

namespace sapi5 {
inline constexpr Guid kVoiceClass = guid("{96749377-3391-11D2-9EE3-00C04F797396}");
inline constexpr Guid kVoiceClass54 = guid("{D941651C-44E6-4C17-BADF-C36826FC3424}");
inline constexpr Guid kVoiceInterface = guid("{269316D8-57BD-11D2-9EEE-00C04F797396}");
inline constexpr Guid kVoiceEvents = guid("{A372ACD1-3BEF-4BBD-8FFB-CB3E2B416AF8}");
inline constexpr Guid kFileStreamClass = guid("{947812B3-2AE1-4644-BA86-9E90DED7EC91}");
inline constexpr Guid kFileStreamClass54 = guid("{3346EF73-0E05-4907-81AC-1F3547DA6FFE}");
inline constexpr Guid kFileStreamInterface = guid("{AF67F125-AB39-4E93-B4A2-CC2E66E182A7}");

// Speak flags.
inline constexpr int32_t kAsync = 1;
inline constexpr int32_t kPurgeBeforeSpeak = 2;
inline constexpr int32_t kIsNotXml = 16;
// Event interests: the events a voice may send while it speaks.
inline constexpr int32_t kStartInputStream = 2;
inline constexpr int32_t kEndInputStream = 4;
inline constexpr int32_t kVoiceChange = 8;
inline constexpr int32_t kBookmark = 16;
inline constexpr int32_t kWordBoundary = 32;
inline constexpr int32_t kPhoneme = 64;
inline constexpr int32_t kSentenceBoundary = 128;
inline constexpr int32_t kViseme = 256;
inline constexpr int32_t kAudioLevel = 512;
inline constexpr int32_t kPrivateEvent = 32768;
// File stream open modes.
inline constexpr int32_t kCreateForWrite = 3;
// The normal rate's range.
inline constexpr int32_t kMinRate = -10;
inline constexpr int32_t kMaxRate = 10;
}  // namespace sapi5

class SpeechObjectToken : public Unknown {
 public:
  virtual std::string description() = 0;
};

class SpeechObjectTokens : public Unknown {
 public:
  virtual int32_t count() = 0;
  // A new reference to the token at `index` (from 0).
  virtual Result item(int32_t index, SpeechObjectToken** out) = 0;
};

// Signalled when the voice has nothing left to speak. It lives as long as
// the voice it came from.
class SpeakCompleteHandle {
 public:
  virtual ~SpeakCompleteHandle() = default;
  // Waits at most that long; true when signalled.
  virtual bool wait(uint32_t milliseconds) = 0;
};

class SpeechFileStream : public Unknown {
 public:
  // Creates the file for writing; the format is the voice's own.
  virtual Result open(std::string_view file_name, int32_t mode, bool do_events) = 0;
  virtual Result close() = 0;
};

class SpeechVoice : public Unknown {
 public:
  virtual Result set_event_interests(int32_t interests) = 0;
  virtual int32_t event_interests() = 0;
  virtual Result get_voices(std::string_view required, std::string_view optional,
                            SpeechObjectTokens** out) = 0;
  virtual Result set_voice(SpeechObjectToken* token) = 0;
  virtual Result set_rate(int32_t rate) = 0;
  virtual int32_t rate() = 0;
  // Queues (kAsync) or speaks the text.
  virtual Result speak(std::string_view text, int32_t flags) = 0;
  virtual SpeakCompleteHandle* speak_complete_event() = 0;
  // nullptr: the sound device again.
  virtual Result set_audio_output_stream(SpeechFileStream* stream) = 0;
};

}  // namespace zorave::platform::speech
