// SPDX-License-Identifier: GPL-3.0-or-later
// The component system of Windows for the program's main thread: a
// single-threaded apartment from construction to destruction, and the
// creation of objects by class identifier (the speech engines').
#pragma once

// The system's identifier type, declared without the system's headers,
// whose macros would rename the core's own names (such as MessageBox).
struct _GUID;

namespace zorave::platform {

class Win32Components {
 public:
  // CoInitialize on the calling thread, which must be the main thread.
  Win32Components();
  // CoUninitialize, when the construction initialized the apartment.
  ~Win32Components();
  Win32Components(const Win32Components&) = delete;
  Win32Components& operator=(const Win32Components&) = delete;

  // Whether the apartment is ready for objects.
  bool ready() const { return initialized_; }

  // CoCreateInstance: the new object with one reference for the caller in
  // `out`, as the interface asked for; the system's result code.
  long create_instance(const _GUID& class_id, unsigned long class_context,
                       const _GUID& interface_id, void** out) const;

 private:
  bool initialized_ = false;
};

}  // namespace zorave::platform
