// Two small owners every layer uses: Scoped, which closes a handle when it goes
// (for the system's handles, each given by a traits class), and AutoReset,
// which sets a variable for a scope and puts its old value back on every way
// out. Portable: the traits that name system calls live beside their callers.
#pragma once

#include <utility>

namespace pagex {

// A handle owned once: closed when the owner goes or is given another one.
// Traits give the handle type, its empty value and how it is closed (Close
// must not throw). Move-only.
template <class Traits>
class Scoped {
 public:
  using Handle = typename Traits::Handle;

  Scoped() = default;
  explicit Scoped(Handle h) : h_(h) {}
  ~Scoped() { reset(); }
  Scoped(Scoped&& other) noexcept : h_(other.release()) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Empty(); }
  Handle release() { return std::exchange(h_, Traits::Empty()); }
  void reset(Handle h = Traits::Empty()) {
    Handle old = std::exchange(h_, h);
    if (old != Traits::Empty()) Traits::Close(old);
  }

 private:
  Handle h_ = Traits::Empty();
};

// Sets *place to a value for the life of this object; the old value comes
// back when it goes, on every way out.
template <class T>
class AutoReset {
 public:
  AutoReset(T* place, T value) : place_(place), old_(std::exchange(*place, std::move(value))) {}
  ~AutoReset() { *place_ = std::move(old_); }
  AutoReset(const AutoReset&) = delete;
  AutoReset& operator=(const AutoReset&) = delete;

  const T& OldValue() const { return old_; }

 private:
  T* place_;
  T old_;
};

}  // namespace pagex
