// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 5 automation objects (voice, its tokens, file stream) behind the
// back-ends' voice interfaces.
// The speech library's header needs the system's basic types before it.
// clang-format off
#include <windows.h>
#include <sapi.h>
// clang-format on
#include <ocidl.h>

#include <atomic>
#include <memory>

#include "platform/speech/voice5.h"
#include "sapi/win32/system_objects.h"

namespace zorave::sapi::win32 {
namespace {

namespace speech = platform::speech;
using speech::Result;

class SystemToken final : public speech::RefCounted<speech::SpeechObjectToken> {
 public:
  explicit SystemToken(ISpeechObjectToken* token) : token_(token) {}
  ~SystemToken() override { token_->Release(); }
  std::string description() override {
    BSTR text = nullptr;
    if (FAILED(token_->GetDescription(0, &text))) return {};
    std::string description = narrow(text);
    ::SysFreeString(text);
    return description;
  }
  ISpeechObjectToken* token() const { return token_; }

 private:
  ISpeechObjectToken* token_;
};

class SystemTokens final : public speech::RefCounted<speech::SpeechObjectTokens> {
 public:
  SystemTokens(ISpeechObjectTokens* tokens, Notes notes)
      : tokens_(tokens), notes_(std::move(notes)) {}
  ~SystemTokens() override { tokens_->Release(); }
  int32_t count() override {
    LONG count = 0;
    if (FAILED(notes_->check("ISpeechObjectTokens.Count", tokens_->get_Count(&count)))) return 0;
    return count;
  }
  Result item(int32_t index, speech::SpeechObjectToken** out) override {
    *out = nullptr;
    ISpeechObjectToken* token = nullptr;
    const HRESULT result = notes_->check("ISpeechObjectTokens.Item", tokens_->Item(index, &token));
    if (FAILED(result) || token == nullptr) return FAILED(result) ? result : E_POINTER;
    *out = new SystemToken(token);
    return S_OK;
  }

 private:
  ISpeechObjectTokens* tokens_;
  Notes notes_;
};

class SystemFileStream final : public speech::RefCounted<speech::SpeechFileStream> {
 public:
  SystemFileStream(ISpeechFileStream* stream, Notes notes)
      : stream_(stream), notes_(std::move(notes)) {}
  ~SystemFileStream() override { stream_->Release(); }
  Result open(std::string_view file_name, int32_t mode, bool do_events) override {
    const SystemString name(file_name);
    return notes_->check("ISpeechFileStream.Open",
                         stream_->Open(name.get(), static_cast<SpeechStreamFileMode>(mode),
                                       do_events ? VARIANT_TRUE : VARIANT_FALSE));
  }
  Result close() override { return notes_->check("ISpeechFileStream.Close", stream_->Close()); }
  ISpeechFileStream* stream() const { return stream_; }

 private:
  ISpeechFileStream* stream_;
  Notes notes_;
};

// The voice's own handle: it belongs to the voice, which closes it.
class CompleteHandle final : public speech::SpeakCompleteHandle {
 public:
  void set(HANDLE handle) { handle_ = handle; }
  bool wait(uint32_t milliseconds) override {
    return ::WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Receives the voice's events, which nothing here acts on.
class EventReceiver final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!::IsEqualGUID(id, IID_IUnknown) && !::IsEqualGUID(id, IID_IDispatch) &&
        !::IsEqualGUID(id, kEvents)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return S_OK;
  }

 private:
  inline static const GUID kEvents = to_system_guid(speech::sapi5::kVoiceEvents);
  std::atomic<ULONG> count_{1};
};

// The voice's events connected to a receiver while the voice lives. A voice
// that offers no connection sends none, which changes nothing here.
class EventConnection {
 public:
  explicit EventConnection(IUnknown* voice) {
    IConnectionPointContainer* container = nullptr;
    if (FAILED(voice->QueryInterface(IID_IConnectionPointContainer,
                                     reinterpret_cast<void**>(&container)))) {
      return;
    }
    const GUID events = to_system_guid(speech::sapi5::kVoiceEvents);
    if (FAILED(container->FindConnectionPoint(events, &point_))) point_ = nullptr;
    container->Release();
    if (point_ == nullptr) return;
    auto* receiver = new EventReceiver();
    if (FAILED(point_->Advise(receiver, &cookie_))) {
      point_->Release();
      point_ = nullptr;
    }
    receiver->Release();
  }
  ~EventConnection() {
    if (point_ == nullptr) return;
    point_->Unadvise(cookie_);
    point_->Release();
  }
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;

 private:
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
};

class SystemVoice final : public speech::RefCounted<speech::SpeechVoice> {
 public:
  SystemVoice(ISpeechVoice* voice, Notes notes)
      : voice_(voice),
        notes_(std::move(notes)),
        events_(std::make_unique<EventConnection>(voice)) {}
  ~SystemVoice() override {
    events_.reset();
    voice_->Release();
  }

  Result set_event_interests(int32_t interests) override {
    return notes_->check("ISpeechVoice.EventInterests",
                         voice_->put_EventInterests(static_cast<SpeechVoiceEvents>(interests)));
  }
  int32_t event_interests() override {
    SpeechVoiceEvents interests{};
    return SUCCEEDED(voice_->get_EventInterests(&interests)) ? static_cast<int32_t>(interests) : 0;
  }
  Result get_voices(std::string_view required, std::string_view optional,
                    speech::SpeechObjectTokens** out) override {
    *out = nullptr;
    const SystemString required_text(required);
    const SystemString optional_text(optional);
    ISpeechObjectTokens* tokens = nullptr;
    const HRESULT result =
        notes_->check("ISpeechVoice.GetVoices",
                      voice_->GetVoices(required_text.get(), optional_text.get(), &tokens));
    if (FAILED(result) || tokens == nullptr) return FAILED(result) ? result : E_POINTER;
    *out = new SystemTokens(tokens, notes_);
    return S_OK;
  }
  Result set_voice(speech::SpeechObjectToken* token) override {
    auto* chosen = dynamic_cast<SystemToken*>(token);
    if (chosen == nullptr) return E_INVALIDARG;
    return notes_->check("ISpeechVoice.Voice", voice_->putref_Voice(chosen->token()));
  }
  Result set_rate(int32_t rate) override {
    return notes_->check("ISpeechVoice.Rate", voice_->put_Rate(rate));
  }
  int32_t rate() override {
    LONG rate = 0;
    return SUCCEEDED(voice_->get_Rate(&rate)) ? rate : 0;
  }
  Result speak(std::string_view text, int32_t flags) override {
    const SystemString spoken(text);
    LONG stream_number = 0;
    return notes_->check(
        "ISpeechVoice.Speak",
        voice_->Speak(spoken.get(), static_cast<SpeechVoiceSpeakFlags>(flags), &stream_number));
  }
  speech::SpeakCompleteHandle* speak_complete_event() override {
    LONG handle = 0;
    if (FAILED(notes_->check("ISpeechVoice.SpeakCompleteEvent",
                             voice_->SpeakCompleteEvent(&handle))) ||
        handle == 0) {
      return nullptr;
    }
    complete_.set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
    return &complete_;
  }
  Result set_audio_output_stream(speech::SpeechFileStream* stream) override {
    ISpeechBaseStream* output = nullptr;
    if (stream != nullptr) {
      auto* file = dynamic_cast<SystemFileStream*>(stream);
      if (file == nullptr) return E_INVALIDARG;
      output = file->stream();
    }
    return notes_->check("ISpeechVoice.AudioOutputStream",
                         voice_->putref_AudioOutputStream(output));
  }

 private:
  ISpeechVoice* voice_;
  Notes notes_;
  std::unique_ptr<EventConnection> events_;
  CompleteHandle complete_;
};

}  // namespace

void* adapt_sapi5_object(const speech::Guid& interface_id, void* object, const Notes& notes) {
  if (interface_id == speech::sapi5::kVoiceInterface) {
    return static_cast<speech::SpeechVoice*>(
        new SystemVoice(static_cast<ISpeechVoice*>(object), notes));
  }
  if (interface_id == speech::sapi5::kFileStreamInterface) {
    return static_cast<speech::SpeechFileStream*>(
        new SystemFileStream(static_cast<ISpeechFileStream*>(object), notes));
  }
  return nullptr;
}

}  // namespace zorave::sapi::win32
