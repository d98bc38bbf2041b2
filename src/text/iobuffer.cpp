#include "text/iobuffer.h"

namespace pagex {

namespace {

// Buffers kept by this thread: as many as one reader and one writer hold at
// once, with one more for a moment's overlap.
constexpr int kKept = 3;
thread_local char* kept[kKept] = {};

}  // namespace

void IoBufferRelease::operator()(char* p) const noexcept {
  for (char*& slot : kept)
    if (!slot) {
      slot = p;
      return;
    }
  delete[] p;
}

IoBuffer NewIoBuffer() {
  for (char*& slot : kept)
    if (slot) {
      char* p = slot;
      slot = nullptr;
      return IoBuffer(p);
    }
  return IoBuffer(new char[kIoBufferSize]);
}

}  // namespace pagex
