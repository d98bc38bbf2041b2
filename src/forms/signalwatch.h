// Learning that a handle (a process, say) is signalled without blocking the
// message loop: the system's thread pool waits for it and posts a message to
// a message-only window of this thread, whose handling calls the function.
// It is called from whatever message loop runs then (the application's, a
// modal form's, a message box's), on this thread.
#pragma once

#include <windows.h>

#include <functional>

namespace pagex::forms {

// Stops watching when it goes; neither copied nor moved.
class TSignalWatch {
 public:
  TSignalWatch() = default;
  ~TSignalWatch() { Stop(); }
  TSignalWatch(const TSignalWatch&) = delete;
  TSignalWatch& operator=(const TSignalWatch&) = delete;

  // Calls `onSignalled` once, on this thread, after `handle` (which must stay
  // open while watched) is signalled. False when the system cannot watch it;
  // nothing is then called. Only on the thread that runs the forms.
  bool Watch(HANDLE handle, std::function<void()> onSignalled);
  // Stops watching: `onSignalled` is not called after this, even for a
  // signal whose message is on its way. It may be called from onSignalled.
  void Stop() noexcept;

 private:
  HANDLE wait_ = nullptr;
  unsigned id_ = 0;
};

}  // namespace pagex::forms
