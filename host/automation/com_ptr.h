// An owning pointer to a COM interface: one reference per ComPtr, released
// exactly once. attach() takes over a reference the caller already holds
// (an out-parameter of a COM call); copying adds one.
#pragma once

#include <unknwn.h>

#include <utility>

namespace vel::automation {

// Set when the library is unloaded still bound: the host has gone, or is
// going, and none of its objects may be called again, not even released.
// The references still held are dropped without a Release.
inline constinit bool hostReferencesAbandoned = false;

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Adds a reference of its own to `p`.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over one reference that the caller holds.
  static ComPtr attach(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  void reset() {
    T* p = std::exchange(p_, nullptr);
    if (p && !hostReferencesAbandoned) p->Release();
  }
  // Hands the reference to the caller (an out-parameter of ours).
  T* detach() { return std::exchange(p_, nullptr); }
  // For a COM call's out-parameter; releases what was held first.
  T** put() {
    reset();
    return &p_;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace vel::automation
