// SPDX-License-Identifier: GPL-3.0-or-later
// Objects of the tests in the process's class table, which CoCreateInstance
// finds before the registry: the SAPI back-ends meet them as they would an
// installed engine's.
#pragma once

#include <gtest/gtest.h>
#include <objbase.h>

#include "platform/speech/component.h"
#include "sapi/win32/com_support.h"

namespace zorave::testing {

// The COM plumbing of the test's objects: reference counts the test reads
// (nothing is freed: the objects are the test's), QueryInterface for
// IUnknown and the one interface.
template <class Interface>
class Fake : public Interface {
 public:
  explicit Fake(const platform::speech::Guid& interface_id)
      : interface_id_(sapi::win32::to_system_guid(interface_id)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (::IsEqualGUID(id, IID_IUnknown) || ::IsEqualGUID(id, interface_id_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  long references = 1;

 private:
  GUID interface_id_;
};

// Makes one object of the test's (its own reference for each caller).
class ClassObject final : public IClassFactory {
 public:
  explicit ClassObject(IUnknown* object) : object_(object) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (::IsEqualGUID(id, IID_IUnknown) || ::IsEqualGUID(id, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return object_->QueryInterface(id, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  IUnknown* object_;
};

// A class of the process's own class table while it lives.
class RegisteredClass {
 public:
  RegisteredClass(const platform::speech::Guid& class_id, IUnknown* object)
      : class_object_(object) {
    EXPECT_EQ(::CoRegisterClassObject(sapi::win32::to_system_guid(class_id), &class_object_,
                                      CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  ~RegisteredClass() { ::CoRevokeClassObject(cookie_); }
  RegisteredClass(const RegisteredClass&) = delete;
  RegisteredClass& operator=(const RegisteredClass&) = delete;

 private:
  ClassObject class_object_;
  DWORD cookie_ = 0;
};

}  // namespace zorave::testing
