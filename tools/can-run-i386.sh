#!/usr/bin/env bash
# can-run-i386.sh: exits 0 when this machine can run Wine's 32-bit programs: wine32 is
# installed and the kernel runs 32-bit executables (a kernel built without IA-32
# emulation refuses them with "Exec format error", wine32 or not).
[[ -x /usr/lib/wine/wine ]] && /usr/lib/wine/wine --version >/dev/null 2>&1
