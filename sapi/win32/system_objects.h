// SPDX-License-Identifier: GPL-3.0-or-later
// The system's SAPI objects behind the interfaces the back-ends call: each
// adapter holds one reference to the system's object and turns the
// back-ends' calls into the object's own, Unicode and identifiers
// converted, failures noted.
#pragma once

#include <objbase.h>

#include "platform/speech/component.h"
#include "sapi/win32/com_support.h"

namespace zorave::sapi::win32 {

// An adapter's system object, which another object of the system is handed
// (an audio destination the engine speaks to).
class SystemObject {
 public:
  virtual IUnknown* system_object() const = 0;

 protected:
  ~SystemObject() = default;
};

// The adapter of `object`, made for the back-ends' interface
// `interface_id`, taking over the reference `object` holds; nullptr (and
// `object` untouched) when that interface is not one of theirs.
void* adapt_sapi4_object(const platform::speech::Guid& interface_id, void* object,
                         const Notes& notes);
void* adapt_sapi5_object(const platform::speech::Guid& interface_id, void* object,
                         const Notes& notes);

}  // namespace zorave::sapi::win32
