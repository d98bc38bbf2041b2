// The buffers that files are read and written through. One of this size comes
// from mmap and goes back with munmap, and a run opens a reader and a writer
// for each of thousands of files: so a few freed ones are kept for the next
// file of the same thread. (With a second thread, every munmap also makes the
// other processor drop its address translations, which costs more still.)
#pragma once

#include <cstddef>
#include <memory>

namespace pagex {

inline constexpr std::size_t kIoBufferSize = std::size_t{1} << 18;

struct IoBufferRelease {
  void operator()(char* p) const noexcept;
};
using IoBuffer = std::unique_ptr<char[], IoBufferRelease>;

// A buffer of kIoBufferSize bytes, a kept one when the thread has one.
IoBuffer NewIoBuffer();

}  // namespace pagex
