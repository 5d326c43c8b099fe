// SPDX-License-Identifier: GPL-3.0-or-later
// The binding of the synthesizer library: the library loaded at run time
// and the 23 functions it must export, looked up by name. A library that
// lacks any one of them is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mbrolalib/mbrola_call.h"
#include "platform/libraries.h"

namespace zorave::mbrolavoice {

// The synthesizer library's file name on this platform.
inline constexpr const char* kMbrolaLibraryName = MBROLA_LIBRARY_FILE;

// The C interface of the library, in the library's calling convention. read_MBR returns the number
// of samples placed in the buffer, or a negative number when reading failed.
extern "C" {
using init_MBR_fn = int(MBROLA_CALL*)(char* database_path);
using init_rename_MBR_fn = int(MBROLA_CALL*)(char* database_path, char* renaming, char* cloning);
using close_MBR_fn = void(MBROLA_CALL*)();
using reset_MBR_fn = int(MBROLA_CALL*)();
using read_MBR_fn = int(MBROLA_CALL*)(short* buffer, int samples);
using readtype_MBR_fn = int(MBROLA_CALL*)(void* buffer, int samples, int type);
using write_MBR_fn = int(MBROLA_CALL*)(char* lines);
using flush_MBR_fn = int(MBROLA_CALL*)();
using getNoError_MBR_fn = int(MBROLA_CALL*)();
using setNoError_MBR_fn = void(MBROLA_CALL*)(int no_error);
using getFreq_MBR_fn = int(MBROLA_CALL*)();
using setFreq_MBR_fn = void(MBROLA_CALL*)(int frequency);
using getVolumeRatio_MBR_fn = float(MBROLA_CALL*)();
using setVolumeRatio_MBR_fn = void(MBROLA_CALL*)(float ratio);
using lastError_MBR_fn = int(MBROLA_CALL*)();
using lastErrorStr_MBR_fn = int(MBROLA_CALL*)(char* buffer, int size);
using getVersion_MBR_fn = void(MBROLA_CALL*)(char* buffer, int size);
using getDatabaseInfo_MBR_fn = int(MBROLA_CALL*)(char* buffer, int size, int index);
using setParser_MBR_fn = void(MBROLA_CALL*)(void* parser);
using init_Phone_fn = void*(MBROLA_CALL*)(char* name, float length);
using reset_Phone_fn = void(MBROLA_CALL*)(void* phone);
using close_Phone_fn = void(MBROLA_CALL*)(void* phone);
using appendf0_Phone_fn = void(MBROLA_CALL*)(void* phone, float position, float frequency);
}

struct MbrolaFunctions {
  init_MBR_fn init_MBR = nullptr;
  init_rename_MBR_fn init_rename_MBR = nullptr;
  close_MBR_fn close_MBR = nullptr;
  reset_MBR_fn reset_MBR = nullptr;
  read_MBR_fn read_MBR = nullptr;
  readtype_MBR_fn readtype_MBR = nullptr;
  write_MBR_fn write_MBR = nullptr;
  flush_MBR_fn flush_MBR = nullptr;
  getNoError_MBR_fn getNoError_MBR = nullptr;
  setNoError_MBR_fn setNoError_MBR = nullptr;
  getFreq_MBR_fn getFreq_MBR = nullptr;
  setFreq_MBR_fn setFreq_MBR = nullptr;
  getVolumeRatio_MBR_fn getVolumeRatio_MBR = nullptr;
  setVolumeRatio_MBR_fn setVolumeRatio_MBR = nullptr;
  lastError_MBR_fn lastError_MBR = nullptr;
  lastErrorStr_MBR_fn lastErrorStr_MBR = nullptr;
  getVersion_MBR_fn getVersion_MBR = nullptr;
  getDatabaseInfo_MBR_fn getDatabaseInfo_MBR = nullptr;
  setParser_MBR_fn setParser_MBR = nullptr;
  init_Phone_fn init_Phone = nullptr;
  reset_Phone_fn reset_Phone = nullptr;
  close_Phone_fn close_Phone = nullptr;
  appendf0_Phone_fn appendf0_Phone = nullptr;
};

class MbrolaBinding {
 public:
  // Loads the library and looks up all 23 functions; on any failure nothing
  // stays loaded, and failure() says why.
  bool bind(platform::Libraries& libraries);
  void unbind();
  bool bound() const { return library_ != nullptr; }
  const MbrolaFunctions& functions() const { return functions_; }
  // Why the last bind failed, in the system's text: the loader's reason, or
  // the functions the library lacks. Empty after a bind that succeeded.
  const std::string& failure() const { return failure_; }

 private:
  std::unique_ptr<platform::SharedLibrary> library_;
  MbrolaFunctions functions_;
  std::string failure_;
};

}  // namespace zorave::mbrolavoice
