// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 5 back-ends through the component system against a voice and a
// file stream this test registers in the process's class table, in the
// place of the speech library's: voice choice, rate, speaking, the
// speak-complete handle, silencing, a failing speak, speaking into a file.
// clang-format off
#include <windows.h>
#include <sapi.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_components.h"
#include "sapi/win32/com_support.h"
#include "sapi/win32/system_sapi_backends.h"
#include "tests/sapi/win32/class_table.h"
#include "tests/support/family_fixture.h"

namespace zorave {
namespace {

namespace speech = platform::speech;
using sapi::win32::narrow;
using testing::Fake;
using testing::RegisteredClass;

// The automation interfaces' own dispatch, which the back-ends never use.
template <class Interface>
class FakeDispatch : public Fake<Interface> {
 public:
  using Fake<Interface>::Fake;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
};

const speech::Guid kTokenInterface = speech::guid("{C74A3ADC-B727-4500-A84A-B526721C8B8C}");
const speech::Guid kTokensInterface = speech::guid("{9285B776-2E7B-4BC0-B53E-580EB6FA967F}");

class FakeToken final : public FakeDispatch<ISpeechObjectToken> {
 public:
  explicit FakeToken(const wchar_t* name) : FakeDispatch(kTokenInterface), name_(name) {}
  HRESULT STDMETHODCALLTYPE get_Id(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DataKey(ISpeechDataKey**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Category(ISpeechObjectTokenCategory**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDescription(LONG, BSTR* description) override {
    *description = ::SysAllocString(name_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetId(BSTR, BSTR, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAttribute(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, SpeechTokenContext, IUnknown**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Remove(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStorageFileName(BSTR, BSTR, BSTR, SpeechTokenShellFolder,
                                               BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveStorageFileName(BSTR, BSTR, VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE IsUISupported(const BSTR, const VARIANT*, IUnknown*,
                                          VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DisplayUI(LONG, BSTR, const BSTR, const VARIANT*, IUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE MatchesAttributes(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }

 private:
  const wchar_t* name_;
};

class FakeTokens final : public FakeDispatch<ISpeechObjectTokens> {
 public:
  FakeTokens() : FakeDispatch(kTokensInterface) {}
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
    *count = 3;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(LONG index, ISpeechObjectToken** token) override {
    if (index < 0 || index >= 3) return E_INVALIDARG;
    tokens[index].AddRef();
    *token = &tokens[index];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
  FakeToken tokens[3] = {FakeToken(L"Voz um"), FakeToken(L"Voz dois"), FakeToken(L"Voz tr\u00EAs")};
};

class FakeFileStream final : public FakeDispatch<ISpeechFileStream> {
 public:
  FakeFileStream() : FakeDispatch(speech::sapi5::kFileStreamInterface) {}
  HRESULT STDMETHODCALLTYPE get_Format(ISpeechAudioFormat**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE putref_Format(ISpeechAudioFormat*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Read(VARIANT*, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Write(VARIANT, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(VARIANT, SpeechStreamSeekPositionType, VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Open(BSTR name, SpeechStreamFileMode mode,
                                 VARIANT_BOOL events) override {
    opened = narrow(name);
    open_mode = mode;
    open_events = events;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    ++closes;
    return S_OK;
  }
  std::string opened;
  int open_mode = 0;
  VARIANT_BOOL open_events = VARIANT_FALSE;
  int closes = 0;
};

struct Spoken {
  std::string text;
  int flags;
  friend bool operator==(const Spoken&, const Spoken&) = default;
};

// Speaks until the test ends the speech; the speak-complete event is a
// real event of the system.
class FakeVoice final : public FakeDispatch<ISpeechVoice> {
 public:
  FakeVoice() : FakeDispatch(speech::sapi5::kVoiceInterface) {}
  ~FakeVoice() { ::CloseHandle(done_); }
  HRESULT STDMETHODCALLTYPE get_Status(ISpeechVoiceStatus**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Voice(ISpeechObjectToken**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE putref_Voice(ISpeechObjectToken* token) override {
    voice = token;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AudioOutput(ISpeechObjectToken**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE putref_AudioOutput(ISpeechObjectToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AudioOutputStream(ISpeechBaseStream**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE putref_AudioOutputStream(ISpeechBaseStream* stream) override {
    if (output != nullptr) output->Release();
    output = stream;
    if (output != nullptr) output->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Rate(LONG* value) override {
    *value = rate;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Rate(LONG value) override {
    if (value < -10 || value > 10) return E_INVALIDARG;
    rate = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Volume(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Volume(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AllowAudioOutputFormatChangesOnNextSet(VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_AllowAudioOutputFormatChangesOnNextSet(VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_EventInterests(SpeechVoiceEvents* value) override {
    *value = interests;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_EventInterests(SpeechVoiceEvents value) override {
    interests = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Priority(SpeechVoicePriority) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Priority(SpeechVoicePriority*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AlertBoundary(SpeechVoiceEvents) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AlertBoundary(SpeechVoiceEvents*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_SynchronousSpeakTimeout(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_SynchronousSpeakTimeout(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Speak(BSTR text, SpeechVoiceSpeakFlags flags, LONG*) override {
    if (refuse_speaking) return E_FAIL;
    spoken.push_back({narrow(text), flags});
    // Purging drops what was queued; speaking asynchronously goes on.
    if ((flags & SVSFPurgeBeforeSpeak) != 0) {
      ::SetEvent(done_);
    } else if ((flags & SVSFlagsAsync) != 0) {
      ::ResetEvent(done_);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SpeakStream(ISpeechBaseStream*, SpeechVoiceSpeakFlags, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Skip(const BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVoices(BSTR required, BSTR optional,
                                      ISpeechObjectTokens** out) override {
    if (::SysStringLen(required) != 0 || ::SysStringLen(optional) != 0) return E_INVALIDARG;
    tokens.AddRef();
    *out = &tokens;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAudioOutputs(BSTR, BSTR, ISpeechObjectTokens**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE WaitUntilDone(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SpeakCompleteEvent(LONG* handle) override {
    *handle = static_cast<LONG>(reinterpret_cast<intptr_t>(done_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsUISupported(const BSTR, const VARIANT*, VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DisplayUI(LONG, BSTR, const BSTR, const VARIANT*) override {
    return E_NOTIMPL;
  }
  void finish() { ::SetEvent(done_); }

  FakeTokens tokens;
  ISpeechObjectToken* voice = nullptr;
  ISpeechBaseStream* output = nullptr;
  LONG rate = 0;
  SpeechVoiceEvents interests{};
  std::vector<Spoken> spoken;
  bool refuse_speaking = false;

 private:
  HANDLE done_ = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
};

struct Sapi5Fixture {
  sapi::win32::Apartment apartment = std::make_shared<const platform::Win32Components>();
  FakeVoice voice;
  FakeFileStream stream;
  testing::VirtualFamily family{testing::FamilySetup{}};
  std::unique_ptr<talk::SpeechEngine> backend(const sapi::Sapi5Classes& classes) {
    return sapi::win32::make_system_sapi5(apartment, classes, family->platform(),
                                          family->console());
  }
  int wake_ups() {
    int count = 0;
    platform::Message message;
    while (family.simulation().events().peek(message)) {
      if (message.type == platform::MessageType::WakeUp) ++count;
    }
    return count;
  }
};

// Both speech libraries' classes, each over its own voice class.
TEST(SystemSapi5, VoiceNumbersAndRatesOfBothLibraries) {
  struct Case {
    int voice, speed;
    int chosen;  // the token, from 0
    LONG rate;
  };
  const Case cases[] = {{2, 5, 1, 5}, {3, -4, 2, -4}, {4, 7, 0, 0}, {0, 7, 0, 0}};
  for (const sapi::Sapi5Classes& classes : {sapi::kSpeechLib, sapi::kSpeechLib54}) {
    Sapi5Fixture f;
    const RegisteredClass voice_class(classes.voice, &f.voice);
    auto backend = f.backend(classes);
    EXPECT_EQ(backend->voices(), (std::vector<std::string>{"Voz um", "Voz dois", "Voz tr\xEAs"}));
    for (const Case& c : cases) {
      ASSERT_TRUE(backend->open(c.voice, c.speed, 99, "")) << backend->open_failure();
      EXPECT_EQ(f.voice.voice, &f.voice.tokens.tokens[c.chosen]) << c.voice;
      EXPECT_EQ(f.voice.rate, c.rate) << c.voice;
      EXPECT_EQ(f.voice.interests, 33790);
      backend->close();
    }
    EXPECT_EQ(f.voice.references, 1);
    EXPECT_EQ(f.voice.tokens.references, 1);
    for (const FakeToken& token : f.voice.tokens.tokens) EXPECT_EQ(token.references, 1);
  }
}

TEST(SystemSapi5, SpeakingBusySilenceAndAFailingSpeak) {
  Sapi5Fixture f;
  const RegisteredClass voice_class(sapi::kSpeechLib.voice, &f.voice);
  auto backend = f.backend(sapi::kSpeechLib);
  ASSERT_TRUE(backend->open(1, 0, 0, ""));
  f.wake_ups();

  backend->speak("ol\xE1");
  backend->speak("");
  EXPECT_EQ(f.voice.spoken, (std::vector<Spoken>{{"ol\u00E1", 17}, {" ", 17}}));
  // While the voice speaks, each answer wakes one waiting loop.
  EXPECT_TRUE(backend->busy(false));
  EXPECT_TRUE(backend->busy(true));
  EXPECT_EQ(f.wake_ups(), 2);
  f.voice.finish();
  EXPECT_FALSE(backend->busy(false));
  EXPECT_EQ(f.wake_ups(), 0);

  backend->speak("longo");
  backend->silence();
  EXPECT_EQ(f.voice.spoken.back(), (Spoken{" ", 2}));
  EXPECT_FALSE(backend->busy(false));

  f.voice.refuse_speaking = true;
  backend->speak("perdido");
  EXPECT_EQ(f.family.simulation().window().beeps(), 1);
  EXPECT_FALSE(backend->busy(false));
  backend->close();
}

TEST(SystemSapi5, SpeakingIntoAFileThroughTheFileStream) {
  Sapi5Fixture f;
  const RegisteredClass voice_class(sapi::kSpeechLib54.voice, &f.voice);
  const RegisteredClass stream_class(sapi::kSpeechLib54.file_stream, &f.stream);
  auto backend = f.backend(sapi::kSpeechLib54);
  ASSERT_TRUE(backend->open(1, 0, 0,
                            "C:\\sa\xED"
                            "da\\fala.wav"));
  EXPECT_EQ(f.stream.opened, "C:\\sa\u00EDda\\fala.wav");
  EXPECT_EQ(f.stream.open_mode, SSFMCreateForWrite);
  EXPECT_EQ(f.stream.open_events, VARIANT_TRUE);
  EXPECT_EQ(f.voice.output, static_cast<ISpeechBaseStream*>(&f.stream));
  backend->close();
  EXPECT_EQ(f.stream.closes, 1);
  EXPECT_EQ(f.voice.output, nullptr);
  EXPECT_TRUE(backend->output_failure().empty());
  EXPECT_EQ(f.stream.references, 1);
  EXPECT_EQ(f.voice.references, 1);
}

}  // namespace
}  // namespace zorave
