// Sizes in this program are written as pixels of a 96-dpi display; this is the
// one place where they become pixels of the display at hand.
#pragma once

#include <windows.h>

namespace pagex::forms {

inline constexpr int kDesignDpi = 96;

// A length of the 96-dpi layout at `dpi` dots per inch, rounded to the nearest
// pixel.
inline int ScaleDpi(int length, int dpi) { return ::MulDiv(length, dpi, kDesignDpi); }

// The dpi of the display a window is on (the system's where the system knows
// no per-window dpi), and the system's dpi for windows not made yet.
int WindowDpi(HWND hwnd);
int SystemDpi();

// The outer size of a window of the given styles whose client area has the
// given size at `dpi` (frame and caption measured for that dpi where the
// system can).
SIZE OuterSize(SIZE client, DWORD style, DWORD exStyle, int dpi);

}  // namespace pagex::forms
