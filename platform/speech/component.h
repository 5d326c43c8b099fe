// SPDX-License-Identifier: GPL-3.0-or-later
// The component system of the speech engines: class and interface
// identifiers, result codes, and the reference-counted object every engine
// object is. Objects are made through a ComponentSystem by class identifier.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace zorave::platform::speech {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  friend bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {
constexpr uint32_t hex_digit(char c) {
  return c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
         : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                                : static_cast<uint32_t>(c - 'A' + 10);
}
constexpr uint32_t hex(std::string_view text, size_t first, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value * 16 + hex_digit(text[first + i]);
  return value;
}
}  // namespace detail

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as written in the registry.
constexpr Guid guid(std::string_view text) {
  Guid g;
  g.data1 = detail::hex(text, 1, 8);
  g.data2 = static_cast<uint16_t>(detail::hex(text, 10, 4));
  g.data3 = static_cast<uint16_t>(detail::hex(text, 15, 4));
  g.data4[0] = static_cast<uint8_t>(detail::hex(text, 20, 2));
  g.data4[1] = static_cast<uint8_t>(detail::hex(text, 22, 2));
  for (size_t i = 0; i < 6; ++i)
    g.data4[2 + i] = static_cast<uint8_t>(detail::hex(text, 25 + 2 * i, 2));
  return g;
}

using Result = int32_t;
namespace result {
inline constexpr Result kOk = 0;
inline constexpr Result kFalse = 1;
inline constexpr Result kNoInterface = static_cast<Result>(0x80004002u);
inline constexpr Result kFail = static_cast<Result>(0x80004005u);
inline constexpr Result kInvalidArgument = static_cast<Result>(0x80070057u);
inline constexpr Result kClassNotRegistered = static_cast<Result>(0x80040154u);
inline constexpr Result kCannotWrite = static_cast<Result>(0x80030103u);
}  // namespace result
constexpr bool succeeded(Result r) {
  return r >= 0;
}

// The base of every engine object and of the notification objects a
// client hands to an engine.
class Unknown {
 public:
  virtual uint32_t add_ref() = 0;
  // The last release frees the object.
  virtual uint32_t release() = 0;

 protected:
  virtual ~Unknown() = default;
};

// The reference count of an object, starting at 1 for its maker.
template <class Interface>
class RefCounted : public Interface {
 public:
  uint32_t add_ref() override { return ++count_; }
  uint32_t release() override {
    const uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<uint32_t> count_{1};
};

// Holds one reference to an object and releases it when it goes.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over the reference the caller holds.
  explicit Ref(T* object) : object_(object) {}
  Ref(const Ref& other) : object_(other.object_) {
    if (object_ != nullptr) object_->add_ref();
  }
  Ref& operator=(Ref other) {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (object_ != nullptr) object_->release();
    object_ = nullptr;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace zorave::platform::speech
