// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_wave_out.h"

#include <algorithm>
#include <stdexcept>

namespace zorave::platform {
namespace {

// Plays buffers in virtual time: write works out when a buffer starts and ends and schedules its
// return on the clock. When that time comes, finish takes it off the queue, and give_back posts
// WaveDone and tells the listener. reset and close go through return_all instead, which cuts the
// queued sounds short and returns them at once. A buffer's record lies in its queue entry or, with
// keep_played, in played_; record_of finds it in both cases.
constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr uint64_t kMillisecondsPerSecond = 1'000;

}  // namespace

// Refused attempts are counted too, but busy_opens is used up only while the device is closed.
int VirtualWaveOut::open(const WaveFormat& format) {
  ++open_attempts_;
  if (open_) return wave_result::kAlreadyInUse;
  if (busy_opens > 0) {
    --busy_opens;
    return wave_result::kAlreadyInUse;
  }
  if (open_failure != wave_result::kOk) return open_failure;
  if (!is_playable(format)) return wave_result::kBadFormat;
  format_ = format;
  open_ = true;
  ++opens_;
  return wave_result::kOk;
}

int VirtualWaveOut::write(const uint8_t* data, size_t length, uintptr_t tag) {
  if (!open_) return wave_result::kInvalidHandle;
  if (write_failure != wave_result::kOk) return write_failure;
  const uint64_t byte_rate = format_.bytes_per_second();
  if (queue_.empty()) {
    // The device ran dry: a new stream starts now.
    stream_start_ms_ = clock_.elapsed_ms();
    stream_bytes_ = 0;
  }
  PlayedBuffer record;
  record.format = format_;
  record.stream_offset = stream_bytes_;
  // Worked out from the start of the stream rather than from the buffer before, so rounding does
  // not add up over many buffers.
  record.start_us = stream_start_ms_ * kMillisecondsPerSecond +
                    stream_bytes_ * kMicrosecondsPerSecond / byte_rate;
  record.bytes.assign(data, data + length);
  record.heard = length;
  record.tag = tag;
  // Counted before the end is worked out: 100 bytes at 8000 bytes a second last 12.5 ms, so the
  // first buffer returns 13 ms after the stream starts.
  stream_bytes_ += length;
  // Back once its last byte has sounded, on the first millisecond after it.
  const uint64_t end_ms =
      stream_start_ms_ + (stream_bytes_ * kMillisecondsPerSecond + byte_rate - 1) / byte_rate;
  Queued entry;
  entry.serial = next_serial_++;
  entry.finish = clock_.schedule_at(end_ms, [this, serial = entry.serial] { finish(serial); });
  if (keep_played) {
    kept_bytes_ += length;
    played_.push_back(std::move(record));
    // An index, because played_ may move its records as it grows.
    entry.kept = played_.size() - 1;
  } else {
    entry.record = std::move(record);
  }
  queue_.push_back(std::move(entry));
  return wave_result::kOk;
}

const std::vector<PlayedBuffer>& VirtualWaveOut::played() const {
  if (!keep_played && played_.empty()) {
    throw std::logic_error("the virtual wave-out device was not told to keep what it played");
  }
  return played_;
}

std::vector<HeardSound> VirtualWaveOut::queued_sounds() const {
  std::vector<HeardSound> sounds;
  for (const Queued& entry : queue_) {
    const PlayedBuffer& record = record_of(entry);
    sounds.push_back(HeardSound{record.format, record.start_us, record.stream_offset,
                                record.bytes.data(), record.bytes.size()});
  }
  return sounds;
}

size_t VirtualWaveOut::held_bytes() const {
  size_t held = kept_bytes_;
  // A kept buffer has an empty record in its queue entry, so its bytes are counted once, in
  // kept_bytes_.
  for (const Queued& entry : queue_) held += entry.record.bytes.size();
  return held;
}

PlayedBuffer& VirtualWaveOut::record_of(Queued& entry) {
  return entry.kept == kNotKept ? entry.record : played_[entry.kept];
}

const PlayedBuffer& VirtualWaveOut::record_of(const Queued& entry) const {
  return entry.kept == kNotKept ? entry.record : played_[entry.kept];
}

void VirtualWaveOut::finish(uint64_t serial) {
  // Buffers come back in the order they were written.
  if (queue_.empty() || queue_.front().serial != serial) return;
  const Queued entry = std::move(queue_.front());
  queue_.pop_front();
  give_back(entry);
}

void VirtualWaveOut::give_back(const Queued& entry) {
  const PlayedBuffer& record = record_of(entry);
  Message done;
  done.type = MessageType::WaveDone;
  done.param1 = record.tag;
  done.param2 = return_error;
  events_.post(done);
  if (listener_ != nullptr && record.heard > 0) {
    listener_->heard(HeardSound{record.format, record.start_us, record.stream_offset,
                                record.bytes.data(), record.heard});
  }
}

void VirtualWaveOut::return_all() {
  const uint64_t now_us = clock_.elapsed_ms() * kMillisecondsPerSecond;
  for (Queued& entry : queue_) {
    PlayedBuffer& record = record_of(entry);
    // A reset 5 ms into a buffer at 8000 bytes a second gives 40 bytes heard. A buffer whose start
    // is still to come gets 0, and give_back then leaves the listener out but still posts
    // WaveDone.
    const uint64_t played_us = now_us > record.start_us ? now_us - record.start_us : 0;
    const uint64_t heard = played_us * record.format.bytes_per_second() / kMicrosecondsPerSecond;
    record.heard = static_cast<size_t>(std::min<uint64_t>(heard, record.bytes.size()));
    // The buffer is back now: its return at the end it never reached would
    // only hold the clock until then.
    clock_.cancel(entry.finish);
    give_back(entry);
  }
  queue_.clear();
}

// The device stays open and can be written to again; the emptied queue makes the next write start
// a new stream.
void VirtualWaveOut::reset() {
  ++resets_;
  return_all();
}

void VirtualWaveOut::close() {
  if (!queue_.empty()) {
    ++closes_while_playing_;
    return_all();
  }
  open_ = false;
}

}  // namespace zorave::platform
