// winprobe: finds a top-level window by its class for scripts that drive a
// Windows program under Wine (tools/screenshots.sh).
//
//   winprobe rect CLASS [SECONDS]  waits until a visible window of that class is up
//                                  (20 s unless given) and prints its screen
//                                  rectangle as "left top width height"
//   winprobe close CLASS           asks that window to close
//   winprobe click CLASS CAPTION   clicks the button or check box with that caption
//                                  in that window, as the mouse does
//   winprobe settext CLASS ID TEXT sets the text of the control with that identifier
//   winprobe shown CLASS CAPTION [SECONDS]
//                                  waits until the control with that caption in that
//                                  window is shown (20 s unless given)
//
// Exit status 0, or 1 when no such window or control came up.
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

struct ControlSearch {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK MatchCaption(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<ControlSearch*>(p);
  wchar_t text[256] = {};
  ::GetWindowTextW(w, text, 256);
  if (std::wcscmp(text, s->caption) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND ControlByCaption(HWND w, const wchar_t* caption) {
  ControlSearch s{caption, nullptr};
  ::EnumChildWindows(w, MatchCaption, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Pixels of the display, whatever its dpi.
  ::SetProcessDPIAware();
  if (argc < 3) {
    std::fputs("usage: winprobe rect CLASS [SECONDS] | close CLASS | click CLASS CAPTION |"
               " settext CLASS ID TEXT | shown CLASS CAPTION [SECONDS]\n",
               stderr);
    return 2;
  }
  const std::wstring command = argv[1];
  const int secondsArg = command == L"shown" ? 4 : 3;
  const int seconds = argc > secondsArg ? static_cast<int>(std::wcstol(argv[secondsArg], nullptr, 10)) : 20;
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
  } else if (command == L"click" && argc > 3) {
    HWND control = ControlByCaption(w, argv[3]);
    if (!control) {
      std::fwprintf(stderr, L"winprobe: no control %ls in %ls\n", argv[3], argv[2]);
      return 1;
    }
    ::PostMessageW(control, BM_CLICK, 0, 0);
  } else if (command == L"settext" && argc > 4) {
    HWND control = ::GetDlgItem(w, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    if (!control) {
      std::fwprintf(stderr, L"winprobe: no control %ls in %ls\n", argv[3], argv[2]);
      return 1;
    }
    ::SetWindowTextW(control, argv[4]);
  } else if (command == L"shown" && argc > 3) {
    for (int i = 0;; ++i) {
      HWND control = ControlByCaption(w, argv[3]);
      if (control && ::IsWindowVisible(control)) break;
      if (i >= seconds * 10) {
        std::fwprintf(stderr, L"winprobe: %ls in %ls was not shown\n", argv[3], argv[2]);
        return 1;
      }
      ::Sleep(100);
    }
  } else {
    std::fputs("winprobe: unknown command\n", stderr);
    return 2;
  }
  return 0;
}
