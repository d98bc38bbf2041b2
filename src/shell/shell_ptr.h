// Owners for what the shell hands out: COM interface pointers (a reference
// each) and memory from the shell allocator, item id lists included (freed
// with that same allocator, IMalloc from SHGetMalloc). Windows only.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <utility>

#include "base/scoped.h"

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

// A block from the shell allocator (SHGetMalloc), item id lists included,
// owned by Scoped: freed with that same allocator.
template <class T>
struct ShellMemoryTraits {
  using Handle = T*;
  static Handle Empty() { return nullptr; }
  static void Close(Handle p) noexcept {
    ComPtr<IMalloc> malloc;
    if (SUCCEEDED(::SHGetMalloc(malloc.Put())) && malloc) malloc->Free(p);
  }
};
template <class T>
using ShellMemory = Scoped<ShellMemoryTraits<T>>;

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
