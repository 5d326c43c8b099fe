// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI back-ends over the system's own speech objects: what the
// machine's engines do (open and speak, or say why they cannot), and the
// SAPI 4 back-end's calls through the component system to an engine this
// test registers in the process's class table, which calls the back-end's
// notification objects back as the system's objects.
// clang-format off
#include <windows.h>
#include <sapi.h>
// clang-format on

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/speech/engine4.h"
#include "platform/win32/win32_components.h"
#include "sapi/win32/com_support.h"
#include "sapi/win32/sapi4_interfaces.h"
#include "sapi/win32/system_sapi_backends.h"
#include "tests/sapi/win32/class_table.h"
#include "tests/support/family_fixture.h"

namespace zorave {
namespace {

namespace speech = platform::speech;
using sapi::win32::QWORD;
using sapi::win32::SDATA;
using sapi::win32::to_system_guid;
using testing::Fake;
using testing::RegisteredClass;

using Apartment = sapi::win32::Apartment;

// What a window of the thread would dispatch, the apartment's own among it.
void dispatch_thread_messages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

// Each kind of SAPI engine of the machine either opens, speaks and ends its
// speech, or does not open and says why; nothing waits for ever. (Without
// engines, as under plain Wine, every kind says why.)
TEST(SystemSapi, EachKindOpensAndSpeaksOrSaysWhyItCannot) {
  const Apartment apartment = std::make_shared<const platform::Win32Components>();
  ASSERT_TRUE(apartment->ready());
  testing::VirtualFamily family{testing::FamilySetup{}};
  auto& platform = family->platform();
  auto& host = family->console();
  struct Kind {
    const char* name;
    std::unique_ptr<talk::SpeechEngine> engine;
  };
  Kind kinds[] = {
      {"4", sapi::win32::make_system_sapi4(apartment, platform, host, [] { return true; })},
      {"5", sapi::win32::make_system_sapi5(apartment, sapi::kSpeechLib, platform, host)},
      {"54", sapi::win32::make_system_sapi5(apartment, sapi::kSpeechLib54, platform, host)},
  };
  for (Kind& kind : kinds) {
    talk::SpeechEngine& engine = *kind.engine;
    if (!engine.open(1, 0, 0, "")) {
      const std::string why = engine.open_failure();
      EXPECT_FALSE(why.empty()) << kind.name;
      std::printf("engine type %s: %s\n", kind.name, why.c_str());
      // A second failed open tells the same.
      EXPECT_FALSE(engine.open(1, 0, 0, ""));
      EXPECT_EQ(engine.open_failure(), why);
      engine.close();
      continue;
    }
    engine.speak("Bom dia.");
    // A real engine speaks in real time, and may tell the apartment through
    // its window messages: up to half a minute of both.
    for (int step = 0; step < 1500 && engine.busy(false); ++step) {
      host.pumped_delay(20);
      dispatch_thread_messages();
      ::Sleep(20);
    }
    EXPECT_FALSE(engine.busy(false)) << kind.name;
    engine.close();
  }
}

class FakeDevice final : public Fake<sapi::win32::IAudioMultiMediaDevice> {
 public:
  FakeDevice() : Fake(speech::sapi4::kMultiMediaDeviceInterface) {}
  HRESULT STDMETHODCALLTYPE CustomMessage(UINT, SDATA) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeviceNumGet(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeviceNumSet(DWORD) override { return E_NOTIMPL; }
};

class FakeAttributes final : public Fake<sapi::win32::ITTSAttributesA> {
 public:
  FakeAttributes() : Fake(speech::sapi4::kAttributesInterface) {}
  HRESULT STDMETHODCALLTYPE PitchGet(WORD* value) override {
    *value = pitch;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PitchSet(WORD value) override {
    pitch = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RealTimeGet(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RealTimeSet(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SpeedGet(DWORD* value) override {
    *value = speed;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SpeedSet(DWORD value) override {
    speed = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE VolumeGet(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE VolumeSet(DWORD) override { return E_NOTIMPL; }
  WORD pitch = 100;
  DWORD speed = 150;
};

// The voices of the machine are tokens of the registry's voice category;
// the SAPI 5 voice list is those tokens, where the voice object can list
// them (Wine's answers "not implemented", and the list is empty).
TEST(SystemSapi, TheVoiceListIsTheRegistrysVoiceTokens) {
  const Apartment apartment = std::make_shared<const platform::Win32Components>();
  ISpObjectTokenCategory* category = nullptr;
  ASSERT_EQ(
      ::CoCreateInstance(__uuidof(SpObjectTokenCategory), nullptr, CLSCTX_ALL,
                         __uuidof(ISpObjectTokenCategory), reinterpret_cast<void**>(&category)),
      S_OK);
  ASSERT_EQ(category->SetId(SPCAT_VOICES, FALSE), S_OK);
  IEnumSpObjectTokens* tokens = nullptr;
  ASSERT_EQ(category->EnumTokens(nullptr, nullptr, &tokens), S_OK);
  ULONG count = 0;
  ASSERT_EQ(tokens->GetCount(&count), S_OK);
  for (ULONG k = 0; k < count; ++k) {
    ISpObjectToken* token = nullptr;
    ASSERT_EQ(tokens->Item(k, &token), S_OK);
    wchar_t* id = nullptr;
    EXPECT_EQ(token->GetId(&id), S_OK);
    std::printf("voice token %s\n", sapi::win32::narrow(id).c_str());
    ::CoTaskMemFree(id);
    token->Release();
  }
  tokens->Release();
  category->Release();

  testing::VirtualFamily family{testing::FamilySetup{}};
  auto engine = sapi::win32::make_system_sapi5(apartment, sapi::kSpeechLib, family->platform(),
                                               family->console());
  const std::vector<std::string> voices = engine->voices();
  if (!voices.empty()) {
    EXPECT_EQ(voices.size(), count);
  }
}

const GUID kNotifySink = to_system_guid(speech::sapi4::kNotifySinkInterface);
const GUID kBufNotifySink = to_system_guid(speech::sapi4::kBufNotifySinkInterface);

// Takes texts, tells each started at once, and ends them and the audio
// when the test says.
class FakeEngine final : public Fake<sapi::win32::ITTSCentralA> {
 public:
  FakeEngine() : Fake(speech::guid("{05EB6C6A-DBAB-11CD-B3CA-00AA0047BA4F}")) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (::IsEqualGUID(id, to_system_guid(speech::sapi4::kAttributesInterface))) {
      return attributes.QueryInterface(id, out);
    }
    return Fake::QueryInterface(id, out);
  }
  HRESULT STDMETHODCALLTYPE Inject(const CHAR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ModeGet(sapi::win32::TTSMODEINFOA*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Phoneme(DWORD, DWORD, SDATA, SDATA*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PosnGet(QWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TextData(DWORD charset, DWORD, SDATA text, void* sink,
                                     IID sink_interface) override {
    if (charset != 0 || !::IsEqualGUID(sink_interface, kBufNotifySink)) return E_INVALIDARG;
    // What the engine holds of the text is a real object of the system.
    void* buffer_sink = nullptr;
    if (FAILED(static_cast<IUnknown*>(sink)->QueryInterface(kBufNotifySink, &buffer_sink))) {
      return E_NOINTERFACE;
    }
    texts.emplace_back(static_cast<const char*>(text.pData), text.dwSize);
    pending.push_back(static_cast<sapi::win32::ITTSBufNotifySink*>(buffer_sink));
    pending.back()->TextDataStarted(0);
    if (notify != nullptr) notify->AudioStart(0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ToFileTime(QWORD*, FILETIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AudioPause() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AudioResume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AudioReset() override {
    ++resets;
    finish_texts();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Register(void* sink, IID sink_interface, DWORD* key) override {
    if (refuse_registration || !::IsEqualGUID(sink_interface, kNotifySink)) return E_FAIL;
    void* held = nullptr;
    if (FAILED(static_cast<IUnknown*>(sink)->QueryInterface(kNotifySink, &held))) {
      return E_NOINTERFACE;
    }
    notify = static_cast<sapi::win32::ITTSNotifySinkA*>(held);
    *key = 42;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UnRegister(DWORD key) override {
    if (key != 42 || notify == nullptr) return E_INVALIDARG;
    notify->Release();
    notify = nullptr;
    return S_OK;
  }
  void finish_texts() {
    for (auto* sink : pending) {
      sink->TextDataDone(0, 0);
      sink->Release();
    }
    pending.clear();
  }
  void stop_audio() {
    if (notify != nullptr) notify->AudioStop(0);
  }

  FakeAttributes attributes;
  std::vector<std::string> texts;
  std::vector<sapi::win32::ITTSBufNotifySink*> pending;
  sapi::win32::ITTSNotifySinkA* notify = nullptr;
  int resets = 0;
  bool refuse_registration = false;
};

// Three modes, the engine for any of them.
class FakeEnumerator final : public Fake<sapi::win32::ITTSEnumA> {
 public:
  explicit FakeEnumerator(FakeEngine& engine)
      : Fake(speech::sapi4::kEnumInterface), engine_(engine) {}
  static GUID mode(int number) {
    return {0x11111111, 0x2222, 0x3333, {0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(number)}};
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, sapi::win32::TTSMODEINFOA* modes,
                                 ULONG* fetched) override {
    ULONG given = 0;
    for (; given < count && next_ < 3; ++given, ++next_) {
      modes[given] = {};
      modes[given].gModeID = mode(next_ + 1);
      // Names in the ANSI code page: "Voz n\xFAmero 1".
      std::snprintf(modes[given].szModeName, sizeof modes[given].szModeName, "Voz n\xFAmero %d",
                    next_ + 1);
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(ITTSEnumA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Select(GUID mode_id, sapi::win32::ITTSCentralA** out,
                                   IUnknown* destination) override {
    selected = mode_id;
    audio = destination;
    engine_.AddRef();
    *out = &engine_;
    return S_OK;
  }
  GUID selected{};
  IUnknown* audio = nullptr;

 private:
  FakeEngine& engine_;
  int next_ = 0;
};

TEST(SystemSapi4, DrivesAnEngineOfTheClassTableAndIsToldThroughItsNotificationObjects) {
  const Apartment apartment = std::make_shared<const platform::Win32Components>();
  ASSERT_TRUE(apartment->ready());
  FakeDevice device;
  FakeEngine engine;
  FakeEnumerator modes(engine);
  const RegisteredClass device_class(speech::sapi4::kMMAudioDestClass, &device);
  const RegisteredClass enumerator_class(speech::sapi4::kEnumeratorClass, &modes);
  testing::VirtualFamily family{testing::FamilySetup{}};
  auto backend = sapi::win32::make_system_sapi4(apartment, family->platform(), family->console(),
                                                [] { return true; });

  EXPECT_EQ(backend->voices(),
            (std::vector<std::string>{"Voz n\xFAmero 1", "Voz n\xFAmero 2", "Voz n\xFAmero 3"}));
  ASSERT_TRUE(backend->open(2, 180, 120, "")) << backend->open_failure();
  EXPECT_TRUE(::IsEqualGUID(modes.selected, FakeEnumerator::mode(2)));
  EXPECT_EQ(modes.audio, static_cast<IUnknown*>(&device));
  EXPECT_EQ(engine.attributes.speed, 180u);
  EXPECT_EQ(engine.attributes.pitch, 120);
  ASSERT_NE(engine.notify, nullptr);

  // The text reaches the engine with its terminating zero.
  backend->speak(" 7 ");
  EXPECT_EQ(engine.texts, (std::vector<std::string>{std::string("7.\0", 3)}));
  EXPECT_TRUE(backend->busy(true));
  engine.finish_texts();
  EXPECT_FALSE(backend->busy(true));
  EXPECT_TRUE(backend->busy(false));
  engine.stop_audio();
  EXPECT_FALSE(backend->busy(false));

  // Silencing what plays resets the engine's audio.
  backend->speak("casa");
  backend->silence();
  EXPECT_EQ(engine.resets, 1);
  EXPECT_FALSE(backend->busy(false));

  backend->close();
  // Every reference the back-end took is given back, the engine's to the
  // notification objects too.
  EXPECT_EQ(engine.notify, nullptr);
  EXPECT_EQ(engine.references, 1);
  EXPECT_EQ(engine.attributes.references, 1);
  EXPECT_EQ(modes.references, 1);
  EXPECT_EQ(device.references, 1);
}

// A mode past the last is not an error: the last description filled in is
// the one selected. An engine that refuses the notification object does
// not open, and says so.
TEST(SystemSapi4, APastTheEndVoiceTakesTheLastModeAndARefusedSinkFailsTheOpen) {
  const Apartment apartment = std::make_shared<const platform::Win32Components>();
  FakeDevice device;
  FakeEngine engine;
  FakeEnumerator modes(engine);
  const RegisteredClass device_class(speech::sapi4::kMMAudioDestClass, &device);
  const RegisteredClass enumerator_class(speech::sapi4::kEnumeratorClass, &modes);
  testing::VirtualFamily family{testing::FamilySetup{}};
  auto backend = sapi::win32::make_system_sapi4(apartment, family->platform(), family->console(),
                                                [] { return true; });
  ASSERT_TRUE(backend->open(7, 0, 0, ""));
  EXPECT_TRUE(::IsEqualGUID(modes.selected, FakeEnumerator::mode(3)));
  // Speed and pitch 0 leave the engine's own.
  EXPECT_EQ(engine.attributes.speed, 150u);
  EXPECT_EQ(engine.attributes.pitch, 100);
  backend->close();

  engine.refuse_registration = true;
  EXPECT_FALSE(backend->open(1, 0, 0, ""));
  EXPECT_EQ(backend->open_failure().rfind("ITTSCentralA.Register: ", 0), 0u)
      << backend->open_failure();
  // A failed open keeps nothing.
  EXPECT_EQ(engine.references, 1);
  EXPECT_EQ(modes.references, 1);
  EXPECT_EQ(device.references, 1);
}

}  // namespace
}  // namespace zorave
