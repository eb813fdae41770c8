#ifndef BASE_WIN_SCOPED_HANDLE_H_
#define BASE_WIN_SCOPED_HANDLE_H_

#include <windows.h>

namespace base {
namespace win {

// Owns one Windows resource and releases it when it goes out of scope, on every path.
// Traits supply the value type, the "none" value, the validity test and the release call.
template <typename Traits>
class ScopedObject {
 public:
  using Value = typename Traits::Value;

  ScopedObject() = default;
  explicit ScopedObject(Value value) : value_(value) {}
  ~ScopedObject() { Reset(); }

  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;
  ScopedObject(ScopedObject&& other) noexcept : value_(other.Release()) {}
  ScopedObject& operator=(ScopedObject&& other) noexcept {
    Reset(other.Release());
    return *this;
  }

  bool IsValid() const { return Traits::IsValid(value_); }
  Value Get() const { return value_; }

  // For out-parameters: releases what is held and hands out the slot to fill.
  Value* Receive() {
    Reset();
    return &value_;
  }

  void Reset(Value value = Traits::None()) {
    if (Traits::IsValid(value_)) Traits::Close(value_);
    value_ = value;
  }

  Value Release() {
    Value value = value_;
    value_ = Traits::None();
    return value;
  }

 private:
  Value value_ = Traits::None();
};

struct HandleTraits {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  // Kernel calls report failure either as null or as INVALID_HANDLE_VALUE.
  static bool IsValid(Value value) { return value != nullptr && value != INVALID_HANDLE_VALUE; }
  static void Close(Value value) { ::CloseHandle(value); }
};

struct RegistryKeyTraits {
  using Value = HKEY;
  static Value None() { return nullptr; }
  static bool IsValid(Value value) { return value != nullptr; }
  static void Close(Value value) { ::RegCloseKey(value); }
};

// FindFirstFileW reports failure as INVALID_HANDLE_VALUE, and its handle is closed by FindClose.
struct FindHandleTraits {
  using Value = HANDLE;
  static Value None() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Value value) { return value != INVALID_HANDLE_VALUE; }
  static void Close(Value value) { ::FindClose(value); }
};

template <typename T>
struct LocalMemoryTraits {
  using Value = T*;
  static Value None() { return nullptr; }
  static bool IsValid(Value value) { return value != nullptr; }
  static void Close(Value value) { ::LocalFree(value); }
};

using ScopedHandle = ScopedObject<HandleTraits>;
using ScopedRegistryKey = ScopedObject<RegistryKeyTraits>;
using ScopedFindHandle = ScopedObject<FindHandleTraits>;
template <typename T>
using ScopedLocalMemory = ScopedObject<LocalMemoryTraits<T>>;

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_SCOPED_HANDLE_H_
