// winprobe: finds a top-level window by its class for scripts that drive a
// Windows program under Wine (tools/screenshots.sh).
//
//   winprobe rect CLASS [SECONDS]  waits until a visible window of that class is up
//                                  (20 s unless given) and prints its screen
//                                  rectangle as "left top width height"
//   winprobe close CLASS           asks that window to close
//
// Exit status 0, or 1 when no such window came up.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

struct Search {
  const wchar_t* windowClass;
  HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  wchar_t name[128] = {};
  ::GetClassNameW(w, name, 128);
  if (::IsWindowVisible(w) && std::wcscmp(name, s->windowClass) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND WaitFor(const wchar_t* windowClass, int seconds) {
  for (int i = 0; i <= seconds * 10; ++i) {
    Search s{windowClass, nullptr};
    ::EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    ::Sleep(100);
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Pixels of the display, whatever its dpi.
  ::SetProcessDPIAware();
  if (argc < 3) {
    std::fputs("usage: winprobe rect CLASS [SECONDS] | winprobe close CLASS\n", stderr);
    return 2;
  }
  const std::wstring command = argv[1];
  const int seconds = argc > 3 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 20;
  HWND w = WaitFor(argv[2], command == L"rect" ? seconds : 0);
  if (!w) {
    std::fwprintf(stderr, L"winprobe: no visible window of class %ls\n", argv[2]);
    return 1;
  }
  if (command == L"rect") {
    RECT r;
    ::GetWindowRect(w, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else if (command == L"close") {
    ::PostMessageW(w, WM_CLOSE, 0, 0);
  } else {
    std::fputs("winprobe: unknown command\n", stderr);
    return 2;
  }
  return 0;
}
