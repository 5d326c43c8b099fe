// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/zrsapi4.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"
#include "riff/wave_file_writer.h"

namespace zorave::sapi {
namespace {

namespace speech = platform::speech;
using speech::Result;
using speech::result::kOk;

// Told of the engine's audio: playing between its start and its stop.
class TTSNotifySink final : public speech::RefCounted<speech::TtsNotifySink> {
 public:
  // The counters are shared, so they last as long as any sink that still writes to them.
  explicit TTSNotifySink(std::shared_ptr<ZrSapi4::Counters> counters)
      : counters_(std::move(counters)) {}
  Result attrib_changed(uint32_t) override { return kOk; }
  Result audio_start(uint64_t) override {
    counters_->audio_playing = true;
    return kOk;
  }
  Result audio_stop(uint64_t) override {
    counters_->audio_playing = false;
    return kOk;
  }
  Result visual(uint64_t, char) override { return kOk; }

 private:
  std::shared_ptr<ZrSapi4::Counters> counters_;
};

// Told of each text: pending from its start to its end.
class TTSBufNotifySink final : public speech::RefCounted<speech::TtsBufNotifySink> {
 public:
  explicit TTSBufNotifySink(std::shared_ptr<ZrSapi4::Counters> counters)
      : counters_(std::move(counters)) {}
  Result text_data_done(uint64_t, uint32_t) override {
    // Held at 0 because silence() clears the count while a text may still be under way. A late end
    // would otherwise make it -1, the next start would bring it to 0, and busy() would miss that
    // text.
    counters_->buffers_pending = std::max(0, counters_->buffers_pending - 1);
    return kOk;
  }
  Result text_data_started(uint64_t) override {
    ++counters_->buffers_pending;
    return kOk;
  }
  Result bookmark(uint64_t, uint32_t) override { return kOk; }
  Result word_position(uint64_t, uint32_t) override { return kOk; }

 private:
  std::shared_ptr<ZrSapi4::Counters> counters_;
};

// Nulls the caller's pointer as well, so that close() can run twice, or after a half-finished
// open(), without releasing an object again.
template <class T>
void release(T*& object) {
  if (object != nullptr) object->release();
  object = nullptr;
}

// Without the cast, where char is signed, Windows-1252 letters such as 0xE9 would be negative and
// count as blanks.
bool is_blank_or_control(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

// `T` must be the type that `interface_id` names: the object comes back through a `void*`, so a
// mismatch goes unnoticed. The caller owns the reference it gets; null means failure.
template <class T>
T* ZrSapi4::create(const speech::Guid& class_id, const speech::Guid& interface_id) {
  void* made = nullptr;
  if (!speech::succeeded(
          components_.create_instance(class_id, kClassContext, interface_id, &made))) {
    return nullptr;
  }
  return static_cast<T*>(made);
}

// Makes only the destination that `file_mode_` calls for; select_mode() chooses between the two
// pointers by the same flag.
bool ZrSapi4::open_destination() {
  if (!file_mode_) {
    device_destination_ = create<speech::AudioMultiMediaDevice>(
        speech::sapi4::kMMAudioDestClass, speech::sapi4::kMultiMediaDeviceInterface);
    return device_destination_ != nullptr;
  }
  file_destination_ = create<speech::AudioFile>(speech::sapi4::kAudioDestFileClass,
                                                speech::sapi4::kAudioFileInterface);
  return file_destination_ != nullptr &&
         file_destination_->set(platform::cp1252_to_utf8(file_name_), 1) == kOk;
}

bool ZrSapi4::select_mode(int voice) {
  mode_ = std::make_unique<speech::TtsModeInfo>();
  // The voice number counts modes from 1; asking past the end keeps the
  // last description filled in.
  for (int k = 0; k < voice; ++k) {
    // Voice 3 takes three steps, each writing over `mode_`, so the third description stays. This
    // counts on the enumerator standing at its start, which the reset() in open() sees to.
    if (!speech::succeeded(enumerator_->next(1, mode_.get(), nullptr))) return false;
  }
  speech::Unknown* destination = file_mode_ ? static_cast<speech::Unknown*>(file_destination_)
                                            : static_cast<speech::Unknown*>(device_destination_);
  // The engine is chosen by the mode's id, not by its number, and a success that yields no engine
  // still counts as a failure.
  return speech::succeeded(enumerator_->select(mode_->mode_id, &engine_, destination)) &&
         engine_ != nullptr;
}

void ZrSapi4::set_attributes(int speed, int pitch) {
  speech::TtsAttributes* attributes = nullptr;
  // An engine without attributes speaks at its own speed and pitch.
  if (!speech::succeeded(
          engine_->query_attributes(speech::sapi4::kAttributesInterface, &attributes)) ||
      attributes == nullptr) {
    return;
  }
  // A speed or pitch of 0 leaves the engine's own setting alone.
  if (speed != 0) attributes->speed_set(static_cast<uint32_t>(speed));
  if (pitch != 0) attributes->pitch_set(static_cast<uint16_t>(pitch));
  attributes->release();
}

// Undoes a partial open(): close() releases whatever was made so far, and the working directory is
// put back, so each failing step needs only this one call.
bool ZrSapi4::fail(const std::string& directory) {
  close();
  platform_.files.change_directory(directory);
  return false;
}

bool ZrSapi4::open(int voice, int speed, int pitch, const std::string& output_wave_file) {
  file_name_ = output_wave_file;
  file_mode_ = !file_name_.empty();
  // Cleared here and not in close(), which sets it, so the message outlasts the closing until the
  // next open().
  output_failure_.clear();
  // Below 1 no mode would be asked for: the first is taken.
  voice = std::max(voice, 1);
  const std::string directory = platform_.files.current_directory();
  if (!open_destination()) return fail(directory);
  enumerator_ =
      create<speech::TtsEnum>(speech::sapi4::kEnumeratorClass, speech::sapi4::kEnumInterface);
  if (enumerator_ == nullptr) return fail(directory);
  enumerator_->add_ref();  // released once more at close
  enumerator_->reset();
  if (!select_mode(voice)) return fail(directory);
  notify_sink_ = new TTSNotifySink(counters_);
  buffer_sink_ = new TTSBufNotifySink(counters_);
  if (engine_->register_sink(notify_sink_, speech::sapi4::kNotifySinkInterface, &key_) != kOk) {
    // Nothing would tell when the engine's audio ends: no engine.
    release(notify_sink_);
    // `notify_sink_` is null by now, so close() will not unregister a `key_` that no registration
    // succeeded in giving.
    return fail(directory);
  }
  set_attributes(speed, pitch);
  platform_.files.change_directory(directory);
  return true;
}

// Each pointer is tested before use, since open() may have stopped at any step. The file
// destination is flushed before its release, while a failure can still be learnt.
void ZrSapi4::close() {
  // The destination's flush writes the header's sizes of what it holds.
  if (file_destination_ != nullptr && file_destination_->flush() != kOk) {
    output_failure_ = riff::kSoundNotWritten;
  }
  release(file_destination_);
  release(device_destination_);
  if (enumerator_ != nullptr) {
    // Two releases match the two references taken in open(). The first goes through the pointer
    // directly and leaves it set for the helper, which drops the second and nulls it.
    enumerator_->release();
    release(enumerator_);
  }
  mode_.reset();
  release(buffer_sink_);
  if (notify_sink_ != nullptr) {
    // Must come before the engine's release below, because the engine holds the registration.
    if (engine_ != nullptr) engine_->unregister(key_);
    release(notify_sink_);
  }
  release(engine_);
}

void ZrSapi4::speak(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), is_blank_or_control);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), is_blank_or_control).base();
  // For a text of blanks only, `first` is the end and `last` the beginning; for an empty text they
  // are equal. Neither leaves anything to speak.
  if (first >= last) return;
  std::string spoken(first, last);
  // Tested after trimming, so " 7 " also becomes "7."; "42" is left as it is.
  if (spoken.size() == 1 && spoken[0] >= '0' && spoken[0] <= '9') spoken += '.';
  if (engine_ == nullptr) return;
  if (key_stops_sound_() && host_.key_available()) return;
  // The copy buffer holds the text and its terminating zero.
  const size_t length = std::min(spoken.size(), kCopyBufferSize - 1);
  // Text beyond the buffer is cut off, not sent in a second call.
  std::memcpy(copy_buffer_.data(), spoken.data(), length);
  copy_buffer_[length] = '\0';
  if (counters_->buffers_pending > 0) host_.pumped_delay(kPendingDelayMs);
  // The size counts the terminating zero: "7." is handed over as 3 bytes.
  if (engine_->text_data(speech::sapi4::kCharsetText, 0, copy_buffer_.data(), length + 1,
                         buffer_sink_, speech::sapi4::kBufNotifySinkInterface) != kOk) {
    // This also zeroes the counters, so a refused text does not leave busy() answering true.
    silence();
  }
}

// With `text_only`, sound still playing after the last text has ended does not count as busy.
bool ZrSapi4::busy(bool text_only) {
  return counters_->buffers_pending > 0 || (!text_only && counters_->audio_playing);
}

void ZrSapi4::silence() {
  if (counters_->audio_playing && engine_ != nullptr) {
    host_.pumped_delay(kSilenceBeforeResetMs);
    // engine_ may be gone if the pump ended the engine; an error is dropped.
    if (engine_ != nullptr) engine_->audio_reset();
    host_.pumped_delay(kSilenceAfterResetMs);
  }
  // Cleared after the delays, as notifications arriving while the pump runs can change both
  // values.
  counters_->audio_playing = false;
  counters_->buffers_pending = 0;
}

// Uses an enumerator of its own, so it works with no engine open and does not move the one that
// open() keeps.
std::vector<std::string> ZrSapi4::voices() {
  std::vector<std::string> names;
  speech::TtsEnum* list =
      create<speech::TtsEnum>(speech::sapi4::kEnumeratorClass, speech::sapi4::kEnumInterface);
  if (list == nullptr) return names;
  list->reset();
  speech::TtsModeInfo mode;
  uint32_t fetched = 0;
  // Stricter than select_mode(), which accepts any success code: here only a plain kOk with one
  // mode fetched adds a name, so the last name is not repeated at the end of the list.
  while (list->next(1, &mode, &fetched) == kOk && fetched == 1) {
    names.push_back(platform::utf8_to_cp1252(mode.mode_name));
  }
  // One release is enough, as no extra reference was taken here, unlike in open().
  list->release();
  return names;
}

}  // namespace zorave::sapi
