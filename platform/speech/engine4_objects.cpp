// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine4_objects.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/encoding.h"
#include "platform/speech/voice5_objects.h"
#include "platform/speech/wav_file_sink.h"

namespace zorave::platform::speech {
namespace {

// Lets a SAPI 4 caller list the provider's voices, pick one and have text spoken to the sound
// device or into a wave file. The caller walks the Enumerator, then gives its select a mode
// identifier and a destination, and select builds an Engine around a VoiceChannel. Text goes from
// text_data into the channel, which calls back through ChannelListener; the Engine passes these
// calls on to its registered sinks or to the sink that came with the text. A file destination must
// have its file open before select, which otherwise refuses it.
class FileDestination final : public RefCounted<AudioFile> {
 public:
  explicit FileDestination(const SpeechServices& services) : services_(services) {}
  Result set(std::string_view file_name, uint32_t) override {
    return file_.open(std::string(file_name), services_.provider.sample_rate())
               ? result::kOk
               : result::kCannotWrite;
  }
  Result flush() override { return file_.flush() ? result::kOk : result::kCannotWrite; }
  SampleSink* sink() { return file_.is_open() ? &file_ : nullptr; }

 private:
  SpeechServices services_;
  // Built from services_, so it must stay declared after it.
  WavFileSink file_{services_.files};
};

class DeviceDestination final : public RefCounted<AudioMultiMediaDevice> {};

struct Settings {
  uint32_t words_per_minute = 0;  // 0: the voice's own
  uint16_t pitch_hz = 0;
};

// Shares the Settings with the Engine that made it, so a change here reaches the next text_data
// call. The shared pointer lets it outlive that Engine; the provider is only referenced and must
// live longer than both.
class Attributes final : public RefCounted<TtsAttributes> {
 public:
  Attributes(std::shared_ptr<Settings> settings, SpeechProvider& provider)
      : settings_(std::move(settings)), provider_(provider) {}
  Result speed_set(uint32_t words_per_minute) override {
    if (words_per_minute == 0) return result::kInvalidArgument;
    settings_->words_per_minute = words_per_minute;
    return result::kOk;
  }
  Result speed_get(uint32_t* words_per_minute) override {
    *words_per_minute = settings_->words_per_minute != 0
                            ? settings_->words_per_minute
                            : static_cast<uint32_t>(provider_.normal_words_per_minute());
    return result::kOk;
  }
  Result pitch_set(uint16_t hertz) override {
    if (hertz == 0) return result::kInvalidArgument;
    settings_->pitch_hz = hertz;
    return result::kOk;
  }
  Result pitch_get(uint16_t* hertz) override {
    *hertz = settings_->pitch_hz;
    return result::kOk;
  }

 private:
  std::shared_ptr<Settings> settings_;
  SpeechProvider& provider_;
};

class Engine final : public RefCounted<TtsCentral>, private ChannelListener {
 public:
  Engine(const SpeechServices& services, ProviderVoice voice, Unknown* destination,
         SampleSink* sink)
      : services_(services), voice_(std::move(voice)), channel_(services, *this) {
    // The sink lies inside the destination object, so this reference keeps it valid for the
    // channel until the destructor releases it.
    destination->add_ref();
    destination_ = destination;
    channel_.set_sink(sink);
  }

  Result register_sink(TtsNotifySink* sink, const Guid& interface_id, uint32_t* key) override {
    if (sink == nullptr || !(interface_id == sapi4::kNotifySinkInterface)) {
      return result::kNoInterface;
    }
    sink->add_ref();
    // Keys count up from 1 and are not given out again after unregister, so an old key cannot
    // remove a later sink.
    sinks_.push_back({++next_key_, Ref<TtsNotifySink>(sink)});
    *key = next_key_;
    return result::kOk;
  }
  Result unregister(uint32_t key) override {
    const auto found = std::find_if(sinks_.begin(), sinks_.end(),
                                    [key](const Registered& r) { return r.key == key; });
    if (found == sinks_.end()) return result::kInvalidArgument;
    sinks_.erase(found);
    return result::kOk;
  }
  Result text_data(int32_t charset, uint32_t, const char* text, size_t length,
                   TtsBufNotifySink* sink, const Guid& interface_id) override {
    if (charset != sapi4::kCharsetText || text == nullptr) return result::kInvalidArgument;
    if (sink != nullptr && !(interface_id == sapi4::kBufNotifySinkInterface)) {
      return result::kNoInterface;
    }
    // The text ends at the first zero or at length, whichever comes first: seven bytes holding
    // abc, a zero and xyz give three.
    const size_t end = std::find(text, text + length, '\0') - text;
    if (sink != nullptr) sink->add_ref();
    // A text without a sink still gets its empty entry, because text_started and text_done match
    // texts by position alone.
    texts_.emplace_back(sink);
    // Speed and pitch are copied into the utterance now, so later changes leave texts already
    // queued as they were. A zero speed or pitch leaves the voice's own.
    channel_.speak({speakable(cp1252_to_utf8(std::string_view(text, end))), voice_.identifier,
                    static_cast<int>(settings_->words_per_minute), settings_->pitch_hz});
    return result::kOk;
  }
  Result audio_reset() override {
    // After the purge the channel drops the notifications of the old texts, so their entries and
    // started_ must be cleared with it. Their sinks are not told that they are done.
    channel_.purge();
    texts_.clear();
    started_ = 0;
    return result::kOk;
  }
  Result query_attributes(const Guid& interface_id, TtsAttributes** out) override {
    *out = nullptr;
    if (!(interface_id == sapi4::kAttributesInterface)) return result::kNoInterface;
    *out = new Attributes(settings_, services_.provider);
    return result::kOk;
  }

 private:
  struct Registered {
    uint32_t key;
    Ref<TtsNotifySink> sink;
  };

  ~Engine() override {
    // The purge comes before the release, so that no chunk of this channel is written to a sink
    // whose owner may be gone.
    channel_.purge();
    destination_->release();
  }
  uint64_t now() const { return services_.clock.elapsed_ms(); }
  void text_started() override {
    if (started_ >= texts_.size()) return;
    if (texts_[started_]) texts_[started_]->text_data_started(now());
    ++started_;
  }
  void text_done() override {
    if (texts_.empty()) return;
    // Held while it is told: the sink may release itself.
    const Ref<TtsBufNotifySink> sink = texts_.front();
    texts_.pop_front();
    // The front entry has left, so the index moves down with it. With two texts announced started_
    // is 2; when the first is done it becomes 1, the place of the next text to announce.
    if (started_ > 0) --started_;
    if (sink) sink->text_data_done(now(), 0);
  }
  void audio_started() override {
    // Walks a copy, so a sink may register or unregister during the call without upsetting the
    // loop.
    for (const Registered& r : std::vector<Registered>(sinks_)) r.sink->audio_start(now());
  }
  void audio_stopped() override {
    for (const Registered& r : std::vector<Registered>(sinks_)) r.sink->audio_stop(now());
  }

  SpeechServices services_;
  ProviderVoice voice_;
  VoiceChannel channel_;
  Unknown* destination_ = nullptr;
  std::shared_ptr<Settings> settings_ = std::make_shared<Settings>();
  std::vector<Registered> sinks_;
  uint32_t next_key_ = 0;
  std::deque<Ref<TtsBufNotifySink>> texts_;
  size_t started_ = 0;
};

// Mode identifiers: the voice's place in the list, in a fixed family.
Guid mode_id_of(size_t index) {
  Guid id = guid("{00000000-5A52-4D4F-8445-455350454B4E}");
  // Voice 0 gets 1, voice 1 gets 2. Both next and select go through this mapping, so an identifier
  // holds only while the voice order stays the same.
  id.data1 = static_cast<uint32_t>(index + 1);
  return id;
}

class Enumerator final : public RefCounted<TtsEnum> {
 public:
  explicit Enumerator(const SpeechServices& services)
      : services_(services), voices_(services.provider.voices()) {}
  Result reset() override {
    position_ = 0;
    return result::kOk;
  }
  Result next(uint32_t count, TtsModeInfo* out, uint32_t* fetched) override {
    uint32_t filled = 0;
    for (; filled < count && position_ < voices_.size(); ++filled, ++position_) {
      TtsModeInfo& info = out[filled];
      info = TtsModeInfo{};
      info.engine_id = mode_id_of(0);
      info.mode_id = mode_id_of(position_);
      copy(info.mode_name, voices_[position_].name);
      copy(info.speaker, voices_[position_].identifier);
    }
    if (fetched != nullptr) *fetched = filled;
    // Fewer entries than asked for, as at the end of the list, gives kFalse; the count in fetched
    // tells how many were filled.
    return filled == count ? result::kOk : result::kFalse;
  }
  Result select(const Guid& mode_id, TtsCentral** out, Unknown* destination) override {
    *out = nullptr;
    // One past the last voice stands for not found.
    size_t index = voices_.size();
    for (size_t k = 0; k < voices_.size(); ++k) {
      if (mode_id_of(k) == mode_id) index = k;
    }
    if (index == voices_.size() || destination == nullptr) return result::kInvalidArgument;
    // Stays null for a sound device, which makes the channel play through wave-out instead of
    // writing to a file.
    SampleSink* sink = nullptr;
    if (auto* file = dynamic_cast<FileDestination*>(destination)) {
      sink = file->sink();
      if (sink == nullptr) return result::kInvalidArgument;
    } else if (dynamic_cast<DeviceDestination*>(destination) == nullptr) {
      return result::kInvalidArgument;
    }
    *out = new Engine(services_, voices_[index], destination, sink);
    return result::kOk;
  }

 private:
  template <size_t N>
  static void copy(char (&to)[N], const std::string& from) {
    // Longer names are cut to N - 1 bytes to leave room for the closing zero.
    const size_t n = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
  }

  SpeechServices services_;
  std::vector<ProviderVoice> voices_;
  size_t position_ = 0;
};

}  // namespace

TtsEnum* make_enumerator(const SpeechServices& services) {
  return new Enumerator(services);
}
AudioFile* make_audio_file(const SpeechServices& services) {
  return new FileDestination(services);
}
AudioMultiMediaDevice* make_multimedia_device() {
  return new DeviceDestination();
}

}  // namespace zorave::platform::speech
