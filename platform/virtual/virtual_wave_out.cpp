#include "platform/virtual/virtual_wave_out.h"

#include <algorithm>

namespace zorave::platform {
namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr uint64_t kMillisecondsPerSecond = 1'000;

}  // namespace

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
  record.start_us = stream_start_ms_ * kMillisecondsPerSecond +
                    stream_bytes_ * kMicrosecondsPerSecond / byte_rate;
  record.bytes.assign(data, data + length);
  record.heard = length;
  record.tag = tag;
  played_.push_back(std::move(record));
  stream_bytes_ += length;
  // Back once its last byte has sounded, on the first millisecond after it.
  const uint64_t end_ms =
      stream_start_ms_ + (stream_bytes_ * kMillisecondsPerSecond + byte_rate - 1) / byte_rate;
  const uint64_t serial = next_serial_++;
  const auto event = clock_.schedule_at(end_ms, [this, serial] { finish(serial); });
  queue_.push_back(Queued{serial, played_.size() - 1, event});
  return wave_result::kOk;
}

void VirtualWaveOut::finish(uint64_t serial) {
  // Buffers come back in the order they were written.
  if (queue_.empty() || queue_.front().serial != serial) return;
  const Queued entry = queue_.front();
  queue_.pop_front();
  give_back(entry);
}

void VirtualWaveOut::give_back(const Queued& entry) {
  Message done;
  done.type = MessageType::WaveDone;
  done.param1 = played_[entry.record].tag;
  done.param2 = return_error;
  events_.post(done);
}

void VirtualWaveOut::return_all() {
  const uint64_t now_us = clock_.elapsed_ms() * kMillisecondsPerSecond;
  for (const Queued& entry : queue_) {
    PlayedBuffer& record = played_[entry.record];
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
