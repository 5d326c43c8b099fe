// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/voice_channel.h"

namespace zorave::platform::speech {
namespace {

// Carries texts through synthesis and delivers their samples to a sink or the wave-out device.
// speak stamps each text with the current generation; run synthesizes it, on the worker or in the
// calling thread, and leaves chunks in a queue. Posted notifications then bring the work back
// through on_notify, which plays chunks and tells the listener. The mutex guards the generation,
// the stop flag and the job and chunk queues. A purge raises the generation, which makes
// everything stamped earlier stale.
constexpr uintptr_t kTagShift = 24;
// A tag holds the target id above 24 bits of serial: target 3 with serial 5 gives 50331653, and
// shifting it right by 24 gives 3 again.
constexpr uintptr_t kSerialMask = (uintptr_t{1} << kTagShift) - 1;
// Samples of one device buffer: about a tenth of a second.
constexpr size_t kBufferSamples = 2205;

}  // namespace

VoiceChannel::VoiceChannel(const SpeechServices& services, ChannelListener& listener)
    : services_(services), listener_(listener) {
  target_ = services_.router.add_target([this](uintptr_t event) { on_notify(event); },
                                        [this](uintptr_t tag) { on_wave_done(tag); });
  next_tag_ = target_ << kTagShift;
  // The worker starts after target_ is set, since its notifications are addressed with it.
  if (services_.synthesis == Synthesis::kWorkerThread)
    worker_ = std::thread([this] { worker_loop(); });
}

VoiceChannel::~VoiceChannel() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // A synthesis in progress sees the change at its next samples and stops, which keeps the join
    // below short.
    ++generation_;
    jobs_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  services_.router.remove_target(target_);
  if (device_open_) {
    services_.wave_out.reset();
    services_.wave_out.close();
  }
}

void VoiceChannel::post(Event event, uint32_t generation) {
  Message message;
  message.type = MessageType::EngineNotify;
  message.param1 = target_;
  // The event takes the low two bits, so its value must stay within 0 to 3. Generation 5 with
  // event value 2 gives 22, which on_notify splits again.
  message.param2 = (static_cast<uintptr_t>(generation) << 2) | event;
  services_.events.post(message);
}

void VoiceChannel::speak(Utterance utterance) {
  ++texts_;
  Job job;
  {
    std::lock_guard lock(mutex_);
    job = Job{generation_, std::move(utterance)};
  }
  // Told before the text goes to the worker, so that the next pump hears of
  // it however long the worker takes to begin.
  post(kTextStarted, job.generation);
  if (services_.synthesis == Synthesis::kInline) return run(job);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void VoiceChannel::run(const Job& job) {
  const auto current = [&] {
    std::lock_guard lock(mutex_);
    return generation_ == job.generation && !stopping_;
  };
  std::vector<int16_t> pending;
  const auto hand_over = [&] {
    if (pending.empty()) return;
    {
      std::lock_guard lock(mutex_);
      // The chunk is queued before its notification is posted, so on_chunk finds it there.
      chunks_.push_back({job.generation, std::move(pending)});
    }
    pending.clear();
    post(kChunk, job.generation);
  };
  services_.provider.synthesize(job.utterance, [&](std::span<const int16_t> samples) {
    if (!current()) return false;
    pending.insert(pending.end(), samples.begin(), samples.end());
    if (pending.size() >= kBufferSamples) hand_over();
    return true;
  });
  // Hands over the rest that did not fill a buffer.
  if (current()) hand_over();
  // Posted even when synthesis failed, so that the count of texts and the listener's own queue
  // stay in step. After a purge on_notify drops it.
  post(kTextDone, job.generation);
}

void VoiceChannel::worker_loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so speak and purge are not held up by a long synthesis.
    run(job);
  }
}

void VoiceChannel::on_notify(uintptr_t event) {
  const auto generation = static_cast<uint32_t>(event >> 2);
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;  // purged since
  }
  switch (static_cast<Event>(event & 3)) {
    case kTextStarted:
      listener_.text_started();
      break;
    case kChunk:
      on_chunk(generation);
      break;
    case kTextDone:
      if (texts_ > 0) --texts_;
      listener_.text_done();
      // While buffers are still playing, on_wave_done does the stopping instead.
      if (playing_.empty()) stop_audio();
      break;
  }
}

void VoiceChannel::on_chunk(uint32_t generation) {
  Chunk chunk;
  {
    std::lock_guard lock(mutex_);
    // A worker that had not yet heard of a purge may have left older ones.
    while (!chunks_.empty() && chunks_.front().generation != generation) chunks_.pop_front();
    if (chunks_.empty()) return;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
  }
  if (sink_ != nullptr) return sink_->write(chunk.samples);
  if (!device_open_) {
    const WaveFormat format{static_cast<uint32_t>(sample_rate()), 16, 1};
    // The chunk is dropped if the device does not open; the next one tries again.
    if (services_.wave_out.open(format) != wave_result::kOk) return;
    device_open_ = true;
  }
  const uintptr_t tag = target_ << kTagShift | (++next_tag_ & kSerialMask);
  // Stored before the write, because the device reads these samples until their tag comes back.
  playing_.push_back({tag, std::move(chunk.samples)});
  const Playing& buffer = playing_.back();
  if (services_.wave_out.write(reinterpret_cast<const uint8_t*>(buffer.samples.data()),
                               buffer.samples.size() * sizeof(int16_t), tag) != wave_result::kOk) {
    playing_.pop_back();
    return;
  }
  if (!audio_on_) {
    audio_on_ = true;
    listener_.audio_started();
  }
}

void VoiceChannel::on_wave_done(uintptr_t tag) {
  // The router reports buffers to every target, so those of other channels are passed over.
  if ((tag >> kTagShift) != target_) return;
  for (auto it = playing_.begin(); it != playing_.end(); ++it) {
    if (it->tag != tag) continue;
    playing_.erase(it);
    break;
  }
  // An empty playing_ alone may just mean that synthesis is lagging behind, so the text count must
  // be zero too.
  if (playing_.empty() && texts_ == 0) stop_audio();
}

void VoiceChannel::stop_audio() {
  if (device_open_ && playing_.empty()) {
    services_.wave_out.close();
    device_open_ = false;
  }
  if (audio_on_) {
    audio_on_ = false;
    listener_.audio_stopped();
  }
}

void VoiceChannel::purge() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    jobs_.clear();
    chunks_.clear();
  }
  // The purged texts' done notifications will be ignored, so nothing else would count them down.
  texts_ = 0;
  if (device_open_) {
    // Every buffer comes back at once; its memory is kept until it has.
    services_.wave_out.reset();
    services_.wave_out.close();
    device_open_ = false;
  }
  playing_.clear();
  // Cleared directly, so the listener gets no audio_stopped for a purge.
  audio_on_ = false;
}

}  // namespace zorave::platform::speech
