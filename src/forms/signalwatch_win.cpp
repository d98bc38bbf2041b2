#include "forms/signalwatch.h"

#include <map>
#include <utility>

#include "forms/application.h"

namespace pagex::forms {

namespace {

constexpr UINT kSignalled = WM_APP + 1;

// The functions of the watches on their way, by id: touched on the forms'
// thread only, from Watch, Stop and the message window.
std::map<unsigned, std::function<void()>>& Pending() {
  static std::map<unsigned, std::function<void()>> pending;
  return pending;
}

LRESULT CALLBACK SignalWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kSignalled) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  return Guarded([&]() -> LRESULT {
    // A watch stopped after its message was posted has no function left.
    const auto found = Pending().find(static_cast<unsigned>(wParam));
    if (found == Pending().end()) return 0;
    std::function<void()> call = std::move(found->second);
    Pending().erase(found);
    call();
    return 0;
  });
}

// The message-only window that the thread pool posts to, made once.
HWND SignalWindow() {
  static const HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = SignalWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PagexSignalWindow";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}

// Runs on a thread of the pool; only posts.
void CALLBACK Signalled(void* context, BOOLEAN) {
  ::PostMessageW(SignalWindow(), kSignalled, reinterpret_cast<WPARAM>(context), 0);
}

}  // namespace

bool TSignalWatch::Watch(HANDLE handle, std::function<void()> onSignalled) {
  Stop();
  static unsigned lastId = 0;
  if (!SignalWindow()) return false;
  const unsigned id = ++lastId;
  Pending()[id] = std::move(onSignalled);
  if (!::RegisterWaitForSingleObject(&wait_, handle, Signalled, reinterpret_cast<void*>(static_cast<UINT_PTR>(id)),
                                     INFINITE, WT_EXECUTEONLYONCE)) {
    Pending().erase(id);
    wait_ = nullptr;
    return false;
  }
  id_ = id;
  return true;
}

void TSignalWatch::Stop() noexcept {
  if (wait_) {
    // Waits for a callback under way, so that none runs after this.
    ::UnregisterWaitEx(std::exchange(wait_, nullptr), INVALID_HANDLE_VALUE);
  }
  if (id_) Pending().erase(std::exchange(id_, 0));
}

}  // namespace pagex::forms
