// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/mbrola.h"

namespace zorave::mbrolavoice {

namespace {

// Looks a function up; the name of one that is missing is added to `missing`.
template <typename Function>
bool look_up(platform::SharedLibrary& library, const char* name, Function& function,
             std::string& missing) {
  void* address = library.symbol(name);
  function = reinterpret_cast<Function>(address);
  // The separator goes in front of the second and later names, so two gaps read "init_MBR,
  // read_MBR".
  if (address == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
  return address != nullptr;
}

}  // namespace

// Gives up whatever an earlier bind held, then keeps the new library in a local pointer until
// every lookup has succeeded. An early return destroys that pointer, so a failed bind leaves the
// object unbound even if it was bound before.
bool MbrolaBinding::bind(platform::Libraries& libraries) {
  unbind();
  failure_.clear();
  const std::string name = kMbrolaLibraryName;
  std::unique_ptr<platform::SharedLibrary> library = libraries.load(name);
  if (library == nullptr) {
    const std::string why = libraries.refusal();
    failure_ =
        "the synthesizer library " + name + " cannot be loaded" + (why.empty() ? "" : ": ") + why;
    return false;
  }
  MbrolaFunctions& f = functions_;
  platform::SharedLibrary& l = *library;
  // Every name is looked up, so that the refusal does not depend on order
  // and names every function that is missing.
  std::string missing;
  const auto find = [&](const char* function_name, auto& function) {
    return look_up(l, function_name, function, missing);
  };
  bool all = true;
  // `&=` evaluates its right side even when `all` is already false; `all && find(...)` would stop
  // at the first missing name and cut the list in `missing` short.
  all &= find("init_MBR", f.init_MBR);
  all &= find("init_rename_MBR", f.init_rename_MBR);
  all &= find("close_MBR", f.close_MBR);
  all &= find("reset_MBR", f.reset_MBR);
  all &= find("read_MBR", f.read_MBR);
  all &= find("readtype_MBR", f.readtype_MBR);
  all &= find("write_MBR", f.write_MBR);
  all &= find("flush_MBR", f.flush_MBR);
  all &= find("getNoError_MBR", f.getNoError_MBR);
  all &= find("setNoError_MBR", f.setNoError_MBR);
  all &= find("getFreq_MBR", f.getFreq_MBR);
  all &= find("setFreq_MBR", f.setFreq_MBR);
  all &= find("getVolumeRatio_MBR", f.getVolumeRatio_MBR);
  all &= find("setVolumeRatio_MBR", f.setVolumeRatio_MBR);
  all &= find("lastError_MBR", f.lastError_MBR);
  all &= find("lastErrorStr_MBR", f.lastErrorStr_MBR);
  all &= find("getVersion_MBR", f.getVersion_MBR);
  all &= find("getDatabaseInfo_MBR", f.getDatabaseInfo_MBR);
  all &= find("setParser_MBR", f.setParser_MBR);
  all &= find("init_Phone", f.init_Phone);
  all &= find("reset_Phone", f.reset_Phone);
  all &= find("close_Phone", f.close_Phone);
  all &= find("appendf0_Phone", f.appendf0_Phone);
  if (!all) {
    // Some pointers may already be filled, and they point into a library that is given up on
    // return.
    functions_ = {};
    failure_ = "the synthesizer library " + name + " lacks " + missing;
    return false;
  }
  // Stored last: bound() tests this pointer, so it turns true once the whole function table is in
  // place.
  library_ = std::move(library);
  return true;
}

void MbrolaBinding::unbind() {
  // The pointers go before the library whose code they point to. A copy of one taken through
  // functions() must not be called after this.
  functions_ = {};
  library_.reset();
}

}  // namespace zorave::mbrolavoice
