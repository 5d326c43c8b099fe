#include "mbrolavoice/mbrola.h"

namespace zorave::mbrolavoice {

namespace {

template <typename Function>
bool look_up(platform::SharedLibrary& library, const char* name, Function& function) {
  void* address = library.symbol(name);
  function = reinterpret_cast<Function>(address);
  return address != nullptr;
}

}  // namespace

bool MbrolaBinding::bind(platform::Libraries& libraries) {
  unbind();
  std::unique_ptr<platform::SharedLibrary> library = libraries.load(kMbrolaLibraryName);
  if (library == nullptr) return false;
  MbrolaFunctions& f = functions_;
  platform::SharedLibrary& l = *library;
  // Every name is looked up, so that the refusal does not depend on order.
  bool all = true;
  all &= look_up(l, "init_MBR", f.init_MBR);
  all &= look_up(l, "init_rename_MBR", f.init_rename_MBR);
  all &= look_up(l, "close_MBR", f.close_MBR);
  all &= look_up(l, "reset_MBR", f.reset_MBR);
  all &= look_up(l, "read_MBR", f.read_MBR);
  all &= look_up(l, "readtype_MBR", f.readtype_MBR);
  all &= look_up(l, "write_MBR", f.write_MBR);
  all &= look_up(l, "flush_MBR", f.flush_MBR);
  all &= look_up(l, "getNoError_MBR", f.getNoError_MBR);
  all &= look_up(l, "setNoError_MBR", f.setNoError_MBR);
  all &= look_up(l, "getFreq_MBR", f.getFreq_MBR);
  all &= look_up(l, "setFreq_MBR", f.setFreq_MBR);
  all &= look_up(l, "getVolumeRatio_MBR", f.getVolumeRatio_MBR);
  all &= look_up(l, "setVolumeRatio_MBR", f.setVolumeRatio_MBR);
  all &= look_up(l, "lastError_MBR", f.lastError_MBR);
  all &= look_up(l, "lastErrorStr_MBR", f.lastErrorStr_MBR);
  all &= look_up(l, "getVersion_MBR", f.getVersion_MBR);
  all &= look_up(l, "getDatabaseInfo_MBR", f.getDatabaseInfo_MBR);
  all &= look_up(l, "setParser_MBR", f.setParser_MBR);
  all &= look_up(l, "init_Phone", f.init_Phone);
  all &= look_up(l, "reset_Phone", f.reset_Phone);
  all &= look_up(l, "close_Phone", f.close_Phone);
  all &= look_up(l, "appendf0_Phone", f.appendf0_Phone);
  if (!all) {
    functions_ = {};
    return false;
  }
  library_ = std::move(library);
  return true;
}

void MbrolaBinding::unbind() {
  functions_ = {};
  library_.reset();
}

}  // namespace zorave::mbrolavoice
