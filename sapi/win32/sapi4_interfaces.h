// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 4 text-to-speech interfaces the back-end calls and the two it
// implements, laid out as the component system calls them: IUnknown's three
// slots first, then each interface's own methods in their documented
// order, every method __stdcall. The ANSI forms of the engine interfaces.
#pragma once

#include <objbase.h>

namespace zorave::sapi::win32 {

using QWORD = unsigned long long;

// A block of data handed by value: where it starts and its size in bytes.
struct SDATA {
  void* pData;
  DWORD dwSize;
};

// Lengths of the names of a mode description.
inline constexpr int kTtsNameLength = 262;
inline constexpr int kDialectLength = 64;

struct LANGUAGEA {
  LANGID LanguageID;
  CHAR szDialect[kDialectLength];
};

// The description of one mode (voice) of an engine.
struct TTSMODEINFOA {
  GUID gEngineID;
  CHAR szMfgName[kTtsNameLength];
  CHAR szProductName[kTtsNameLength];
  GUID gModeID;
  CHAR szModeName[kTtsNameLength];
  LANGUAGEA language;
  CHAR szSpeaker[kTtsNameLength];
  CHAR szStyle[kTtsNameLength];
  WORD wGender;
  WORD wAge;
  DWORD dwFeatures;
  DWORD dwInterfaces;
  DWORD dwEngineFeatures;
};
static_assert(sizeof(TTSMODEINFOA) == 1424);

// The mouth shape an engine reports with a phoneme; read by nothing here.
struct TTSMOUTH;

struct ITTSAttributesA : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE PitchGet(WORD* pitch) = 0;
  virtual HRESULT STDMETHODCALLTYPE PitchSet(WORD pitch) = 0;
  virtual HRESULT STDMETHODCALLTYPE RealTimeGet(DWORD* real_time) = 0;
  virtual HRESULT STDMETHODCALLTYPE RealTimeSet(DWORD real_time) = 0;
  virtual HRESULT STDMETHODCALLTYPE SpeedGet(DWORD* speed) = 0;
  virtual HRESULT STDMETHODCALLTYPE SpeedSet(DWORD speed) = 0;
  virtual HRESULT STDMETHODCALLTYPE VolumeGet(DWORD* volume) = 0;
  virtual HRESULT STDMETHODCALLTYPE VolumeSet(DWORD volume) = 0;
};

struct ITTSCentralA : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Inject(const CHAR* tag) = 0;
  virtual HRESULT STDMETHODCALLTYPE ModeGet(TTSMODEINFOA* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE Phoneme(DWORD charset, DWORD flags, SDATA text,
                                            SDATA* phonemes) = 0;
  virtual HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) = 0;
  virtual HRESULT STDMETHODCALLTYPE TextData(DWORD charset, DWORD flags, SDATA text,
                                             void* notify_sink, IID notify_interface) = 0;
  virtual HRESULT STDMETHODCALLTYPE ToFileTime(QWORD* time, FILETIME* file_time) = 0;
  virtual HRESULT STDMETHODCALLTYPE AudioPause() = 0;
  virtual HRESULT STDMETHODCALLTYPE AudioResume() = 0;
  virtual HRESULT STDMETHODCALLTYPE AudioReset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Register(void* notify_sink, IID notify_interface,
                                             DWORD* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegister(DWORD key) = 0;
};

struct ITTSEnumA : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, TTSMODEINFOA* modes, ULONG* fetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(ITTSEnumA** copy) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select(GUID mode_id, ITTSCentralA** engine,
                                           IUnknown* audio_destination) = 0;
};

struct ITTSNotifySinkA : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE AttribChanged(DWORD attribute) = 0;
  virtual HRESULT STDMETHODCALLTYPE AudioStart(QWORD time) = 0;
  virtual HRESULT STDMETHODCALLTYPE AudioStop(QWORD time) = 0;
  virtual HRESULT STDMETHODCALLTYPE Visual(QWORD time, CHAR phoneme, CHAR engine_phoneme,
                                           DWORD hints, TTSMOUTH* mouth) = 0;
};

struct ITTSBufNotifySink : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE TextDataDone(QWORD time, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE TextDataStarted(QWORD time) = 0;
  virtual HRESULT STDMETHODCALLTYPE BookMark(QWORD time, DWORD mark) = 0;
  virtual HRESULT STDMETHODCALLTYPE WordPosition(QWORD time, DWORD position) = 0;
};

// Told by a file destination what it wrote; not registered here.
struct IAudioFileNotifySink;

struct IAudioFile : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Register(IAudioFileNotifySink* sink) = 0;
  virtual HRESULT STDMETHODCALLTYPE Set(const WCHAR* file_name, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE Add(const WCHAR* file_name, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
  virtual HRESULT STDMETHODCALLTYPE RealTimeSet(WORD real_time) = 0;
  virtual HRESULT STDMETHODCALLTYPE RealTimeGet(WORD* real_time) = 0;
};

struct IAudioMultiMediaDevice : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CustomMessage(UINT message, SDATA data) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeviceNumGet(DWORD* device) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeviceNumSet(DWORD device) = 0;
};

}  // namespace zorave::sapi::win32
