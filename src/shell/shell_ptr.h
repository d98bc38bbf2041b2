// Owners for what the shell hands out: COM interface pointers (released once)
// and memory from the shell allocator, item id lists included (freed with that
// same allocator, IMalloc from SHGetMalloc). Windows only.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <utility>

namespace pagex {

// A COM interface pointer that holds one reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // For calls that hand out a new reference: what was held is released first.
  T** Put() {
    Reset();
    return &p_;
  }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// A block from the shell allocator, freed with the allocator it came from.
template <class T>
class ShellMemory {
 public:
  ShellMemory() = default;
  // Takes over p, which malloc allocated (p may be null).
  ShellMemory(ComPtr<IMalloc> malloc, T* p) : malloc_(std::move(malloc)), p_(p) {}
  ~ShellMemory() { Reset(); }
  ShellMemory(const ShellMemory&) = delete;
  ShellMemory& operator=(const ShellMemory&) = delete;
  ShellMemory(ShellMemory&& other) noexcept
      : malloc_(std::move(other.malloc_)), p_(std::exchange(other.p_, nullptr)) {}
  ShellMemory& operator=(ShellMemory&& other) noexcept {
    if (this != &other) {
      Reset();
      malloc_ = std::move(other.malloc_);
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (p_ && malloc_) malloc_->Free(p_);
    p_ = nullptr;
  }

 private:
  ComPtr<IMalloc> malloc_;
  T* p_ = nullptr;
};

// An item id list owned through the shell allocator.
using ShellIdList = ShellMemory<ITEMIDLIST>;

// COM for the calling thread, apartment-threaded as the shell's dialogs need it,
// for the life of this object. A thread whose COM is already multi-threaded
// keeps it (nothing to undo then).
class ComApartment {
 public:
  ComApartment() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace pagex
