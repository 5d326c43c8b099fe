// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/voice5_objects.h"

#include <cmath>
#include <vector>

#include "platform/speech/wav_file_sink.h"

namespace zorave::platform::speech {
namespace {

// Implements the SAPI 5 voice with its tokens, its file stream and its completion handle. A caller
// gets tokens from the Voice, hands one back to choose who speaks, and may attach a FileStream to
// take the samples in place of the sound device. Each speak call cleans the text, turns the rate
// into words per minute and queues the result on the VoiceChannel, whose idle state the
// CompleteHandle reports. The text cleaning is a free function that the SAPI 4 engine uses too.
class Token final : public RefCounted<SpeechObjectToken> {
 public:
  explicit Token(ProviderVoice voice) : voice_(std::move(voice)) {}
  std::string description() override { return voice_.name; }
  const ProviderVoice& voice() const { return voice_; }

 private:
  ProviderVoice voice_;
};

class Tokens final : public RefCounted<SpeechObjectTokens> {
 public:
  explicit Tokens(std::vector<ProviderVoice> voices) : voices_(std::move(voices)) {}
  int32_t count() override { return static_cast<int32_t>(voices_.size()); }
  Result item(int32_t index, SpeechObjectToken** out) override {
    *out = nullptr;
    if (index < 0 || index >= count()) return result::kInvalidArgument;
    *out = new Token(voices_[static_cast<size_t>(index)]);
    return result::kOk;
  }

 private:
  std::vector<ProviderVoice> voices_;
};

class FileStream final : public RefCounted<SpeechFileStream> {
 public:
  explicit FileStream(const SpeechServices& services) : services_(services) {}

  Result open(std::string_view file_name, int32_t mode, bool) override {
    if (mode != sapi5::kCreateForWrite) return result::kInvalidArgument;
    return file_.open(std::string(file_name), services_.provider.sample_rate())
               ? result::kOk
               : result::kCannotWrite;
  }
  Result close() override { return file_.close() ? result::kOk : result::kCannotWrite; }
  SampleSink& sink() { return file_; }

 private:
  SpeechServices services_;
  WavFileSink file_{services_.files};
};

class Voice;

class CompleteHandle final : public SpeakCompleteHandle {
 public:
  CompleteHandle(VoiceChannel& channel, Clock& clock) : channel_(channel), clock_(clock) {}
  // Looks at the channel before and after one sleep of the full time, so a wait on an idle channel
  // returns at once.
  bool wait(uint32_t milliseconds) override {
    if (channel_.idle()) return true;
    clock_.sleep(milliseconds);
    return channel_.idle();
  }

 private:
  VoiceChannel& channel_;
  Clock& clock_;
};

class Voice final : public RefCounted<SpeechVoice>, private ChannelListener {
 public:
  explicit Voice(const SpeechServices& services)
      : services_(services), channel_(services, *this), complete_(channel_, services.clock) {
    const std::vector<ProviderVoice> voices = services_.provider.voices();
    // The provider's first voice is the default. With no voices the identifier stays empty, and
    // speak answers kFail.
    if (!voices.empty()) voice_ = voices.front();
  }

  Result set_event_interests(int32_t interests) override {
    interests_ = interests;
    return result::kOk;
  }
  int32_t event_interests() override { return interests_; }
  Result get_voices(std::string_view, std::string_view, SpeechObjectTokens** out) override {
    *out = new Tokens(services_.provider.voices());
    return result::kOk;
  }
  Result set_voice(SpeechObjectToken* token) override {
    // Only tokens made in this file pass; null and foreign ones give null here. The voice is
    // copied, so the caller may release the token afterwards.
    auto* own = dynamic_cast<Token*>(token);
    if (own == nullptr) return result::kInvalidArgument;
    voice_ = own->voice();
    return result::kOk;
  }
  Result set_rate(int32_t rate) override {
    if (rate < sapi5::kMinRate || rate > sapi5::kMaxRate) return result::kInvalidArgument;
    rate_ = rate;
    return result::kOk;
  }
  int32_t rate() override { return rate_; }
  Result speak(std::string_view text, int32_t flags) override {
    if (voice_.identifier.empty()) return result::kFail;
    // Purging comes before the blank check, so an empty text with this flag silences the voice and
    // queues nothing.
    if ((flags & sapi5::kPurgeBeforeSpeak) != 0) channel_.purge();
    std::string spoken = speakable(text);
    // Empty text, or text of nothing but blanks and control characters, succeeds without reaching
    // the channel.
    if (spoken.find_first_not_of(' ') == std::string::npos) return result::kOk;
    channel_.speak({std::move(spoken), voice_.identifier,
                    words_per_minute_of_rate(services_.provider.normal_words_per_minute(), rate_),
                    0});
    return result::kOk;
  }
  SpeakCompleteHandle* speak_complete_event() override { return &complete_; }
  Result set_audio_output_stream(SpeechFileStream* stream) override {
    auto* own = dynamic_cast<FileStream*>(stream);
    // A null stream is valid and means the sound device; only a foreign stream object is refused.
    if (stream != nullptr && own == nullptr) return result::kInvalidArgument;
    // The new reference is taken before the old one is dropped, so attaching the same stream again
    // cannot bring its count to zero.
    if (own != nullptr) own->add_ref();
    if (stream_ != nullptr) stream_->release();
    stream_ = own;
    channel_.set_sink(own != nullptr ? &own->sink() : nullptr);
    return result::kOk;
  }

 private:
  ~Voice() override {
    channel_.purge();
    // The sink belongs to the stream, so the channel lets go of it before the stream is released.
    channel_.set_sink(nullptr);
    if (stream_ != nullptr) stream_->release();
  }

  SpeechServices services_;
  // Must be declared before complete_, which is built with a reference to it.
  VoiceChannel channel_;
  CompleteHandle complete_;
  ProviderVoice voice_;
  int32_t interests_ = 0;
  int32_t rate_ = 0;
  FileStream* stream_ = nullptr;
};

}  // namespace

SpeechVoice* make_voice(const SpeechServices& services) {
  return new Voice(services);
}
SpeechFileStream* make_file_stream(const SpeechServices& services) {
  return new FileStream(services);
}

int words_per_minute_of_rate(int normal_words_per_minute, int rate) {
  // With a normal rate of 175, rate 10 gives 525, rate 1 gives 195 and rate -10 gives 58. Dividing
  // by 10.0 keeps the fraction that integer division would lose.
  return static_cast<int>(std::lround(normal_words_per_minute * std::pow(3.0, rate / 10.0)));
}

std::string speakable(std::string_view text) {
  std::string spoken(text);
  for (char& c : spoken) {
    // The cast matters where char is signed: bytes of 128 and up, which UTF-8 uses for accented
    // letters, would be negative and turn into blanks.
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  return spoken;
}

}  // namespace zorave::platform::speech
