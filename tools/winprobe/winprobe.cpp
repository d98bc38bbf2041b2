// winprobe: finds a top-level window by its class for scripts that drive a
// Windows program under Wine (tools/screenshots.sh, tests/dist).
//
//   winprobe rect CLASS [SECONDS]  waits until a visible window of that class is up
//                                  (20 s unless given) and prints its screen
//                                  rectangle as "left top width height"
//   winprobe close CLASS           asks that window to close
//   winprobe click CLASS CAPTION   presses the push button with that caption in
//                                  that window, as a click does
//   winprobe texts CLASS [SECONDS] waits until a window of that class exists, shown
//                                  or hidden, and prints the texts of its controls
//                                  (panels' controls included), one a line, UTF-8
//   winprobe tick CLASS CAPTION    clicks the check box with that caption, as the
//                                  mouse does: its tick changes
//   winprobe settext CLASS ID TEXT sets the text of the control with that identifier
//   winprobe shown CLASS CAPTION [SECONDS]
//                                  waits until the button with that caption is shown
//                                  (20 s unless given)
//
// Exit status 0, or 1 when no such window (or button or control) came up.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

struct Search {
  const wchar_t* windowClass;
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  wchar_t name[128] = {};
  ::GetClassNameW(w, name, 128);
  if ((!s->visibleOnly || ::IsWindowVisible(w)) && std::wcscmp(name, s->windowClass) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND WaitFor(const wchar_t* windowClass, int seconds, bool visibleOnly = true) {
  for (int i = 0; i <= seconds * 10; ++i) {
    Search s{windowClass, visibleOnly, nullptr};
    ::EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    ::Sleep(100);
  }
  return nullptr;
}

std::wstring TextOf(HWND w) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

void PrintUtf8Line(const std::wstring& text) {
  std::string out(text.size() * 3 + 1, '\0');
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::fputs(out.c_str(), stdout);
  std::fputs("\n", stdout);
}

BOOL CALLBACK PrintText(HWND w, LPARAM) {
  PrintUtf8Line(TextOf(w));
  return TRUE;
}

struct ButtonSearch {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK MatchButton(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<ButtonSearch*>(p);
  wchar_t name[32] = {};
  ::GetClassNameW(w, name, 32);
  if (_wcsicmp(name, L"Button") == 0 && TextOf(w) == s->caption) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Pixels of the display, whatever its dpi.
  ::SetProcessDPIAware();
  if (argc < 3) {
    std::fputs("usage: winprobe rect CLASS [SECONDS] | close CLASS | click CLASS CAPTION |"
               " texts CLASS [SECONDS] | tick CLASS CAPTION | settext CLASS ID TEXT |"
               " shown CLASS CAPTION [SECONDS]\n", stderr);
    return 2;
  }
  const std::wstring command = argv[1];
  const bool waits = command == L"rect" || command == L"texts";
  const int secondsArg = command == L"shown" ? 4 : 3;
  const int seconds = (waits || command == L"shown") && argc > secondsArg
                          ? static_cast<int>(std::wcstol(argv[secondsArg], nullptr, 10))
                          : 20;
  HWND w = WaitFor(argv[2], waits ? seconds : 0, command != L"texts");
  if (!w) {
    std::fwprintf(stderr, L"winprobe: no %lswindow of class %ls\n",
                  command == L"texts" ? L"" : L"visible ", argv[2]);
    return 1;
  }
  if (command == L"rect") {
    RECT r;
    ::GetWindowRect(w, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else if (command == L"close") {
    ::PostMessageW(w, WM_CLOSE, 0, 0);
  } else if (command == L"click" && argc > 3) {
    ButtonSearch s{argv[3], nullptr};
    ::EnumChildWindows(w, MatchButton, reinterpret_cast<LPARAM>(&s));
    if (!s.found) {
      std::fwprintf(stderr, L"winprobe: no button %ls in %ls\n", argv[3], argv[2]);
      return 1;
    }
    ::PostMessageW(::GetParent(s.found), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(s.found), BN_CLICKED),
                   reinterpret_cast<LPARAM>(s.found));
  } else if (command == L"texts") {
    ::EnumChildWindows(w, PrintText, 0);
  } else if (command == L"tick" && argc > 3) {
    ButtonSearch s{argv[3], nullptr};
    ::EnumChildWindows(w, MatchButton, reinterpret_cast<LPARAM>(&s));
    if (!s.found) {
      std::fwprintf(stderr, L"winprobe: no check box %ls in %ls\n", argv[3], argv[2]);
      return 1;
    }
    ::PostMessageW(s.found, BM_CLICK, 0, 0);
  } else if (command == L"settext" && argc > 4) {
    HWND control = ::GetDlgItem(w, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    if (!control) {
      std::fwprintf(stderr, L"winprobe: no control %ls in %ls\n", argv[3], argv[2]);
      return 1;
    }
    ::SetWindowTextW(control, argv[4]);
  } else if (command == L"shown" && argc > 3) {
    for (int i = 0;; ++i) {
      ButtonSearch s{argv[3], nullptr};
      ::EnumChildWindows(w, MatchButton, reinterpret_cast<LPARAM>(&s));
      if (s.found && ::IsWindowVisible(s.found)) break;
      if (i >= seconds * 10) {
        std::fwprintf(stderr, L"winprobe: no button %ls shown in %ls\n", argv[3], argv[2]);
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
