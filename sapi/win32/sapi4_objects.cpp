// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 4 engine objects (enumerator, engine, attributes, the two audio
// destinations) behind the back-end's engine interfaces, and the two
// notification objects the engine calls back, as objects of the component
// system that pass each call on to the back-end's own.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/encoding.h"
#include "platform/speech/engine4.h"
#include "sapi/win32/sapi4_interfaces.h"
#include "sapi/win32/system_objects.h"

namespace zorave::sapi::win32 {
namespace {

namespace speech = platform::speech;
using speech::Result;

const GUID kUnknownInterface = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The reference count and QueryInterface of an object the engine is handed,
// which answers for IUnknown and its one interface.
template <class Interface>
class SinkObject : public Interface {
 public:
  explicit SinkObject(const speech::Guid& interface_id)
      : interface_id_(to_system_guid(interface_id)) {}
  virtual ~SinkObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!::IsEqualGUID(id, kUnknownInterface) && !::IsEqualGUID(id, interface_id_)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  GUID interface_id_;
  std::atomic<ULONG> count_{1};
};

// Holds a reference to the back-end's sink for as long as the engine holds
// this object.
template <class Sink>
class Held {
 public:
  explicit Held(Sink* sink) : sink_(sink) { sink_->add_ref(); }
  ~Held() { sink_->release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Sink* operator->() const { return sink_; }

 private:
  Sink* sink_;
};

// Told of the engine's audio.
class ComNotifySink final : public SinkObject<ITTSNotifySinkA> {
 public:
  explicit ComNotifySink(speech::TtsNotifySink* sink)
      : SinkObject(speech::sapi4::kNotifySinkInterface), sink_(sink) {}
  HRESULT STDMETHODCALLTYPE AttribChanged(DWORD attribute) override {
    return sink_->attrib_changed(attribute);
  }
  HRESULT STDMETHODCALLTYPE AudioStart(QWORD time) override { return sink_->audio_start(time); }
  HRESULT STDMETHODCALLTYPE AudioStop(QWORD time) override { return sink_->audio_stop(time); }
  HRESULT STDMETHODCALLTYPE Visual(QWORD time, CHAR phoneme, CHAR, DWORD, TTSMOUTH*) override {
    return sink_->visual(time, phoneme);
  }

 private:
  Held<speech::TtsNotifySink> sink_;
};

// Told what becomes of one text.
class ComBufNotifySink final : public SinkObject<ITTSBufNotifySink> {
 public:
  explicit ComBufNotifySink(speech::TtsBufNotifySink* sink)
      : SinkObject(speech::sapi4::kBufNotifySinkInterface), sink_(sink) {}
  HRESULT STDMETHODCALLTYPE TextDataDone(QWORD time, DWORD flags) override {
    return sink_->text_data_done(time, flags);
  }
  HRESULT STDMETHODCALLTYPE TextDataStarted(QWORD time) override {
    return sink_->text_data_started(time);
  }
  HRESULT STDMETHODCALLTYPE BookMark(QWORD time, DWORD mark) override {
    return sink_->bookmark(time, mark);
  }
  HRESULT STDMETHODCALLTYPE WordPosition(QWORD time, DWORD position) override {
    return sink_->word_position(time, position);
  }

 private:
  Held<speech::TtsBufNotifySink> sink_;
};

// One reference to a system object, released with the adapter.
template <class Interface>
class Owned {
 public:
  explicit Owned(Interface* object) : object_(object) {}
  ~Owned() { object_->Release(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }

 private:
  Interface* object_;
};

class SystemAttributes final : public speech::RefCounted<speech::TtsAttributes> {
 public:
  SystemAttributes(ITTSAttributesA* attributes, Notes notes)
      : attributes_(attributes), notes_(std::move(notes)) {}
  Result speed_set(uint32_t words_per_minute) override {
    return notes_->check("ITTSAttributesA.SpeedSet", attributes_->SpeedSet(words_per_minute));
  }
  Result speed_get(uint32_t* words_per_minute) override {
    DWORD speed = 0;
    const HRESULT result = attributes_->SpeedGet(&speed);
    *words_per_minute = speed;
    return result;
  }
  Result pitch_set(uint16_t hertz) override {
    return notes_->check("ITTSAttributesA.PitchSet", attributes_->PitchSet(hertz));
  }
  Result pitch_get(uint16_t* hertz) override {
    WORD pitch = 0;
    const HRESULT result = attributes_->PitchGet(&pitch);
    *hertz = pitch;
    return result;
  }

 private:
  Owned<ITTSAttributesA> attributes_;
  Notes notes_;
};

class SystemEngine final : public speech::RefCounted<speech::TtsCentral> {
 public:
  SystemEngine(ITTSCentralA* engine, Notes notes) : engine_(engine), notes_(std::move(notes)) {}

  Result register_sink(speech::TtsNotifySink* sink, const speech::Guid& interface_id,
                       uint32_t* key) override {
    // The engine takes its own reference to the object it is given.
    auto* object = new ComNotifySink(sink);
    DWORD registered = 0;
    const HRESULT result = notes_->check(
        "ITTSCentralA.Register", engine_->Register(static_cast<ITTSNotifySinkA*>(object),
                                                   to_system_guid(interface_id), &registered));
    object->Release();
    *key = registered;
    return result;
  }
  Result unregister(uint32_t key) override {
    return notes_->check("ITTSCentralA.UnRegister", engine_->UnRegister(key));
  }
  Result text_data(int32_t charset, uint32_t flags, const char* text, size_t length,
                   speech::TtsBufNotifySink* sink, const speech::Guid& interface_id) override {
    auto* object = sink != nullptr ? new ComBufNotifySink(sink) : nullptr;
    const SDATA data{const_cast<char*>(text), static_cast<DWORD>(length)};
    const HRESULT result = notes_->check(
        "ITTSCentralA.TextData",
        engine_->TextData(static_cast<DWORD>(charset), flags, data,
                          static_cast<ITTSBufNotifySink*>(object), to_system_guid(interface_id)));
    if (object != nullptr) object->Release();
    return result;
  }
  Result audio_reset() override {
    return notes_->check("ITTSCentralA.AudioReset", engine_->AudioReset());
  }
  Result query_attributes(const speech::Guid& interface_id, speech::TtsAttributes** out) override {
    *out = nullptr;
    void* attributes = nullptr;
    const HRESULT result = engine_->QueryInterface(to_system_guid(interface_id), &attributes);
    if (FAILED(result) || attributes == nullptr) return FAILED(result) ? result : E_NOINTERFACE;
    *out = new SystemAttributes(static_cast<ITTSAttributesA*>(attributes), notes_);
    return S_OK;
  }

 private:
  Owned<ITTSCentralA> engine_;
  Notes notes_;
};

class SystemAudioFile final : public speech::RefCounted<speech::AudioFile>, public SystemObject {
 public:
  SystemAudioFile(IAudioFile* file, Notes notes) : file_(file), notes_(std::move(notes)) {}
  Result set(std::string_view file_name, uint32_t flags) override {
    const std::wstring name = widen(file_name);
    return notes_->check("IAudioFile.Set", file_->Set(name.c_str(), flags));
  }
  Result flush() override { return notes_->check("IAudioFile.Flush", file_->Flush()); }
  IUnknown* system_object() const override { return file_.get(); }

 private:
  Owned<IAudioFile> file_;
  Notes notes_;
};

class SystemMultiMediaDevice final : public speech::RefCounted<speech::AudioMultiMediaDevice>,
                                     public SystemObject {
 public:
  explicit SystemMultiMediaDevice(IAudioMultiMediaDevice* device) : device_(device) {}
  IUnknown* system_object() const override { return device_.get(); }

 private:
  Owned<IAudioMultiMediaDevice> device_;
};

// The ANSI names of a mode, in the back-end's UTF-8.
void copy_name(char (&to)[262], const CHAR* from) {
  const std::string name =
      platform::cp1252_to_utf8(std::string(from, strnlen(from, kTtsNameLength)));
  const size_t length = std::min(name.size(), sizeof to - 1);
  std::memcpy(to, name.data(), length);
  to[length] = '\0';
}

class SystemEnumerator final : public speech::RefCounted<speech::TtsEnum> {
 public:
  SystemEnumerator(ITTSEnumA* enumerator, Notes notes)
      : enumerator_(enumerator), notes_(std::move(notes)) {}
  Result reset() override { return notes_->check("ITTSEnumA.Reset", enumerator_->Reset()); }
  Result next(uint32_t count, speech::TtsModeInfo* out, uint32_t* fetched) override {
    std::vector<TTSMODEINFOA> modes(count);
    ULONG got = 0;
    const HRESULT result =
        notes_->check("ITTSEnumA.Next", enumerator_->Next(count, modes.data(), &got));
    got = std::min<ULONG>(got, count);
    // Descriptions not filled in keep what they held.
    for (ULONG k = 0; SUCCEEDED(result) && k < got; ++k) {
      out[k].engine_id = from_system_guid(modes[k].gEngineID);
      out[k].mode_id = from_system_guid(modes[k].gModeID);
      copy_name(out[k].mode_name, modes[k].szModeName);
      copy_name(out[k].speaker, modes[k].szSpeaker);
      out[k].language = modes[k].language.LanguageID;
    }
    if (fetched != nullptr) *fetched = SUCCEEDED(result) ? got : 0;
    return result;
  }
  Result select(const speech::Guid& mode_id, speech::TtsCentral** out,
                speech::Unknown* destination) override {
    *out = nullptr;
    auto* audio = dynamic_cast<SystemObject*>(destination);
    if (audio == nullptr) return E_INVALIDARG;
    ITTSCentralA* engine = nullptr;
    const HRESULT result = notes_->check(
        "ITTSEnumA.Select",
        enumerator_->Select(to_system_guid(mode_id), &engine, audio->system_object()));
    if (FAILED(result) || engine == nullptr) return FAILED(result) ? result : E_POINTER;
    *out = new SystemEngine(engine, notes_);
    return S_OK;
  }

 private:
  Owned<ITTSEnumA> enumerator_;
  Notes notes_;
};

}  // namespace

void* adapt_sapi4_object(const speech::Guid& interface_id, void* object, const Notes& notes) {
  if (interface_id == speech::sapi4::kEnumInterface) {
    return static_cast<speech::TtsEnum*>(
        new SystemEnumerator(static_cast<ITTSEnumA*>(object), notes));
  }
  if (interface_id == speech::sapi4::kAudioFileInterface) {
    return static_cast<speech::AudioFile*>(
        new SystemAudioFile(static_cast<IAudioFile*>(object), notes));
  }
  if (interface_id == speech::sapi4::kMultiMediaDeviceInterface) {
    return static_cast<speech::AudioMultiMediaDevice*>(
        new SystemMultiMediaDevice(static_cast<IAudioMultiMediaDevice*>(object)));
  }
  return nullptr;
}

}  // namespace zorave::sapi::win32
