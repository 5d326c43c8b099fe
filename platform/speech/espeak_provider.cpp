// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/espeak_provider.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/encoding.h"

namespace zorave::platform::speech {
namespace {

// The chunk of the synthesis running now; espeak-ng's callback has no
// context of its own beyond the event's user data.
struct Run {
  const SpeechProvider::Chunk* chunk = nullptr;
  bool stopped = false;
};

int on_samples(short* samples, int count, espeak_EVENT* events) {
  Run* run = events != nullptr ? static_cast<Run*>(events->user_data) : nullptr;
  if (run == nullptr || run->stopped) return 1;
  if (samples != nullptr && count > 0 &&
      !(*run->chunk)(std::span<const int16_t>(samples, static_cast<size_t>(count)))) {
    run->stopped = true;
    return 1;
  }
  return 0;
}

int rank(const std::string& language) {
  if (language == "pt-br" || language == "pt-BR") return 0;
  if (language.rfind("pt", 0) == 0) return 1;
  return 2;
}

// espeak-ng is one engine per process, and once ended it cannot be started
// again (its ending then waits for a thread that is gone): it is started
// once, by the first provider that needs it, and left to the end of the
// process. Every call into it holds the one lock.
struct Library {
  std::mutex mutex;
  std::optional<bool> started;
  int sample_rate = 22050;
  std::string failure;  // why it did not start (the system's text)
};

Library& library() {
  static Library shared;
  return shared;
}

// espeak-ng's words for a status, as it would print them ("Error
// processing file '/x/phontab': No such file or directory."), without the
// line end and the full stop.
std::string status_text(espeak_ng_STATUS status, espeak_ng_ERROR_CONTEXT context) {
  // espeak-ng prints its words with the file it failed on only into a
  // stream: they are read back from a temporary file.
  std::string words;
  if (std::FILE* out = std::tmpfile()) {
    espeak_ng_PrintStatusCodeMessage(status, out, context);
    std::rewind(out);
    char piece[256];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, out)) > 0;) words.append(piece, n);
    std::fclose(out);
  }
  if (words.empty()) {
    char text[256] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    words = text;
  }
  while (!words.empty() && (words.back() == '\n' || words.back() == '.')) words.pop_back();
  return words;
}

// Starts espeak-ng as espeak_Initialize does for synchronous output, but
// keeps its words on a failure, which espeak_Initialize would print on
// standard error itself. The sample rate, or 0 when it did not start.
int start_espeak(const std::string& data_path, std::string& failure) {
  espeak_ng_InitializePath(data_path.empty() ? nullptr : data_path.c_str());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (status != ENS_OK) {
    const char* tried = nullptr;
    espeak_Info(&tried);
    failure = utf8_to_cp1252("espeak-ng cannot start with its data in " +
                             std::string(tried != nullptr ? tried : "its default place") + ": " +
                             status_text(status, context));
    espeak_ng_ClearErrorContext(&context);
    return 0;
  }
  if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
    failure = "espeak-ng cannot start its output";
    return 0;
  }
  return espeak_ng_GetSampleRate();
}

}  // namespace

EspeakProvider::EspeakProvider(std::string data_path)
    : data_path_(std::move(data_path)), mutex_(library().mutex) {}

bool EspeakProvider::ensure_started() {
  Library& shared = library();
  if (!shared.started) {
    const int rate = start_espeak(data_path_, shared.failure);
    shared.started = rate > 0;
    if (rate > 0) {
      shared.sample_rate = rate;
      espeak_SetSynthCallback(on_samples);
    }
  }
  sample_rate_ = shared.sample_rate;
  return *shared.started;
}

std::string EspeakProvider::failure() {
  std::lock_guard lock(mutex_);
  ensure_started();
  return library().failure;
}

std::vector<ProviderVoice> EspeakProvider::ordered(
    std::vector<std::pair<ProviderVoice, std::string>> voices) {
  std::stable_sort(voices.begin(), voices.end(),
                   [](const auto& a, const auto& b) { return rank(a.second) < rank(b.second); });
  std::vector<ProviderVoice> list;
  for (auto& [voice, language] : voices) list.push_back(std::move(voice));
  return list;
}

std::vector<ProviderVoice> EspeakProvider::voices() {
  std::lock_guard lock(mutex_);
  if (!ensure_started()) return {};
  std::vector<std::pair<ProviderVoice, std::string>> found;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
    const espeak_VOICE* v = list[i];
    // Languages are a list of a priority byte and a name, ended by a zero.
    const std::string language =
        v->languages != nullptr && v->languages[0] != 0 ? v->languages + 1 : "";
    found.push_back(
        {{v->name != nullptr ? v->name : "", v->identifier != nullptr ? v->identifier : ""},
         language});
  }
  return ordered(std::move(found));
}

int EspeakProvider::sample_rate() {
  std::lock_guard lock(mutex_);
  ensure_started();
  return sample_rate_;
}

bool EspeakProvider::synthesize(const Utterance& utterance, const Chunk& chunk) {
  std::lock_guard lock(mutex_);
  if (!ensure_started()) return false;
  if (!utterance.voice.empty() && espeak_SetVoiceByName(utterance.voice.c_str()) != EE_OK)
    return false;
  espeak_SetParameter(espeakRATE,
                      utterance.words_per_minute > 0
                          ? std::clamp(utterance.words_per_minute, 80, 450)
                          : normal_words_per_minute(),
                      0);
  if (utterance.pitch_hz > 0) {
    // espeak-ng's pitch is 0..100 with 50 its normal base of about 118 Hz
    // for a man's voice; one step is about 1.6 Hz.
    espeak_SetParameter(espeakPITCH, std::clamp((utterance.pitch_hz - 38) * 10 / 16, 0, 100), 0);
  } else {
    espeak_SetParameter(espeakPITCH, 50, 0);
  }
  Run run{&chunk};
  const espeak_ERROR error = espeak_Synth(utterance.text.c_str(), utterance.text.size() + 1, 0,
                                          POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &run);
  return error == EE_OK;
}

}  // namespace zorave::platform::speech
