// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer library's C interface. The interface keeps its state in
// the process (a program speaks through one library instance), so the
// engine behind it is the one object of this file.
#include "mbrolalib/library_place.h"
#include "mbrolalib/mbrola_engine.h"
#include "mbrolalib/mbrola_interface.h"
#include "mbrolalib/sample_types.h"

namespace {

using zorave::mbrola::MbrolaEngine;

// The engine is built at the first call into the interface, which is also the one time the family
// directory is looked up. Every function below shares it, so settings and the last error carry
// over from call to call.
MbrolaEngine& engine() {
  static MbrolaEngine instance(zorave::mbrola::library_family_directory());
  return instance;
}

}  // namespace

extern "C" {

int MBROLA_CALL init_MBR(char* database) {
  // Null for both lists means that no phoneme is renamed or cloned.
  return engine().init(database, nullptr, nullptr);
}

int MBROLA_CALL init_rename_MBR(char* database, char* renaming, char* cloning) {
  return engine().init(database, renaming, cloning);
}

int MBROLA_CALL write_MBR(char* lines) {
  return engine().write(lines);
}

int MBROLA_CALL flush_MBR(void) {
  return engine().flush();
}

int MBROLA_CALL read_MBR(short* buffer, int wanted) {
  return engine().read(buffer, wanted);
}

int MBROLA_CALL readtype_MBR(void* buffer, int wanted, int sample_type) {
  using namespace zorave::mbrola;
  // The engine already produces 16-bit samples, so they go straight into the caller's buffer, and
  // its negative error numbers pass through.
  if (sample_type == kLinear16) return engine().read(static_cast<short*>(buffer), wanted);
  // Refused arguments give 0 and leave the last error as it was. The range test relies on the
  // three one-byte types being numbered 1 to 3 without a gap.
  if (buffer == nullptr || wanted <= 0 || sample_type < kLinear8 || sample_type > kALaw) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  short piece[1024];
  int given = 0;
  while (given < wanted) {
    // Samples pass through a fixed piece on the stack: 2500 wanted are asked for as 1024, 1024 and
    // 452. Asking for no more than remains keeps the writes below within the caller's buffer.
    const int n = engine().read(piece, std::min(wanted - given, 1024));
    // Both the end of the ready sound and an engine error stop here. With no database the result
    // is thus 0, and the reason is in the last error.
    if (n <= 0) break;
    for (int k = 0; k < n; ++k) {
      const short s = piece[k];
      // Each sample becomes one byte, placed after those of the earlier pieces.
      out[given + k] = sample_type == kLinear8 ? to_linear8(s)
                       : sample_type == kMuLaw ? to_mu_law(s)
                                               : to_a_law(s);
    }
    given += n;
  }
  return given;
}

void MBROLA_CALL close_MBR(void) {
  engine().close();
}

int MBROLA_CALL reset_MBR(void) {
  return engine().reset();
}

int MBROLA_CALL lastError_MBR(void) {
  return engine().last_error();
}

char* MBROLA_CALL lastErrorStr_MBR(char* buffer, int size) {
  return zorave::mbrola::copy_text(engine().last_error_text(), buffer, size);
}

void MBROLA_CALL setNoError_MBR(int no_error) {
  // Any nonzero value switches it on; reading it back gives 1.
  engine().set_no_error(no_error != 0);
}

int MBROLA_CALL getNoError_MBR(void) {
  return engine().no_error() ? 1 : 0;
}

void MBROLA_CALL setFreq_MBR(int hertz) {
  engine().set_frequency(hertz);
}

int MBROLA_CALL getFreq_MBR(void) {
  return engine().frequency();
}

void MBROLA_CALL setVolumeRatio_MBR(float ratio) {
  engine().set_volume(ratio);
}

float MBROLA_CALL getVolumeRatio_MBR(void) {
  return engine().volume();
}

char* MBROLA_CALL getVersion_MBR(char* buffer, int size) {
  return zorave::mbrola::copy_text("1.0", buffer, size);
}

int MBROLA_CALL getDatabaseInfo_MBR(char* buffer, int size, int index) {
  const std::string info = engine().database_info(index);
  // A null buffer or a size of 0 copies nothing, so a caller can ask for the length first and then
  // allocate one byte more for the terminator.
  zorave::mbrola::copy_text(info, buffer, size);
  return static_cast<int>(info.size());
}

// The library reads its own phoneme lines only; a parser handed over is
// accepted and not used.
void MBROLA_CALL setParser_MBR(void* parser) {
  // The cast only marks the parameter as used, which keeps compilers from warning.
  static_cast<void>(parser);
}

void* MBROLA_CALL init_Phone(char* name, float length) {
  if (name == nullptr) return nullptr;
  // The name is copied into the phone, so the caller's string need not outlive this call. The
  // length is taken unchecked.
  return new zorave::mbrola::Phone{name, length, {}};
}

void MBROLA_CALL reset_Phone(void* phone) {
  // Only the pitch points go; name and length stay.
  if (phone != nullptr) static_cast<zorave::mbrola::Phone*>(phone)->targets.clear();
}

void MBROLA_CALL close_Phone(void* phone) {
  // Deleting null does nothing, so a null handle needs no test. The cast must name the type that
  // init_Phone allocated.
  delete static_cast<zorave::mbrola::Phone*>(phone);
}

void MBROLA_CALL appendf0_Phone(void* phone, float position, float hertz) {
  auto* p = static_cast<zorave::mbrola::Phone*>(phone);
  // Points past the 256th are dropped without notice, the same limit as for a phoneme line.
  // Position and pitch are stored as given, without the parser's range checks.
  if (p != nullptr && p->targets.size() < zorave::mbrola::kMaxTargets)
    p->targets.push_back({position, hertz});
}

}  // extern "C"
