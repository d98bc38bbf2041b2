#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# Runs a Windows program under Wine in the private prefix PREFIX (made on first use), in
# the Japanese locale (wine-locale.sh).
# CMake uses this as the cross-compiling emulator, so ctest runs the Windows tests with it.
# Without a DISPLAY it starts its own Xvfb for this one run; tools/wine-session.sh gives a
# whole test run one display and one wineserver instead.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(realpath -m "$1")
shift

if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$here/wine-run.sh" "$prefix" "$@"
fi

"$here/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
source "$here/wine-locale.sh"
exec /usr/lib/wine/wine64 "$@"
