// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_components.h"

#include <objbase.h>

namespace zorave::platform {

// S_FALSE: the thread was initialized already, which still needs its own
// CoUninitialize.
Win32Components::Win32Components() : initialized_(SUCCEEDED(::CoInitialize(nullptr))) {}

Win32Components::~Win32Components() {
  if (initialized_) ::CoUninitialize();
}

long Win32Components::create_instance(const _GUID& class_id, unsigned long class_context,
                                      const _GUID& interface_id, void** out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!initialized_) return CO_E_NOTINITIALIZED;
  return ::CoCreateInstance(class_id, nullptr, class_context, interface_id, out);
}

}  // namespace zorave::platform
