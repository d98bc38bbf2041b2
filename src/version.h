// The program's version: the one place it is written. `pagexgen --version` and
// the Windows version resource both take it from here.
#pragma once

#define PAGEX_VERSION_MAJOR 1
#define PAGEX_VERSION_MINOR 0
#define PAGEX_VERSION_PATCH 1
#define PAGEX_VERSION_BUILD 0

// The same number as text: "MAJOR.MINOR.PATCH" and, for the file version,
// "MAJOR.MINOR.PATCH.BUILD". Written out, since resource compilers do not join
// string literals; the check below keeps them equal to the numbers.
#define PAGEX_VERSION "1.0.1"
#define PAGEX_FILE_VERSION "1.0.1.0"

// What the version resource says beside the number. The product version text
// names the product's release line, which the file version refines. The
// copyright line fits the About box's label on one line (265 pixels).
#define PAGEX_PRODUCT_NAME "Pagex Generator"
#define PAGEX_PRODUCT_VERSION "1.0.0.0"
#define PAGEX_COPYRIGHT "Copyright (C) 2026 Pagex Generator authors"

#if defined(__cplusplus) && !defined(RC_INVOKED)
namespace pagex::version_check {
constexpr bool Matches(const char* s, const int (&parts)[4], int count) {
  for (int i = 0; i < count; ++i) {
    int v = 0;
    if (*s < '0' || *s > '9') return false;
    while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0');
    if (v != parts[i]) return false;
    if (i + 1 < count && *s++ != '.') return false;
  }
  return *s == '\0';
}
constexpr int kParts[4] = {PAGEX_VERSION_MAJOR, PAGEX_VERSION_MINOR, PAGEX_VERSION_PATCH,
                           PAGEX_VERSION_BUILD};
static_assert(Matches(PAGEX_VERSION, kParts, 3), "PAGEX_VERSION differs from its numbers");
static_assert(Matches(PAGEX_FILE_VERSION, kParts, 4), "PAGEX_FILE_VERSION differs from its numbers");
}  // namespace pagex::version_check
#endif
