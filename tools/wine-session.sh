#!/usr/bin/env bash
# wine-session.sh PREFIX COMMAND [ARGS...]
# Runs COMMAND (typically ctest on the Windows build) with one virtual X display and one
# persistent wineserver for the private Wine prefix PREFIX, so each Windows process start
# is cheap, in the Japanese locale (wine-locale.sh). Stops both afterwards and returns
# COMMAND's exit status.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(realpath -m "$1")
shift
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

xvfb_pid=
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to fd 3.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $display_file ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "wine-session.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=$(tr -d '\n' <"$display_file")
rm -f "$display_file"
[[ -n $display ]] || { echo "wine-session.sh: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$display

"$here/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# As the device's users run it: the Japanese locale gives Wine's programs and its cmd
# the code page 932 of a Japanese Windows (tools/deps.sh makes the locale).
source "$here/wine-locale.sh"

SECONDS=0
"$wineserver" -p
"$wine" cmd.exe /c exit 0 >/dev/null 2>&1 || true
echo "wine-session.sh: Wine ready on display $DISPLAY after $SECONDS s"

set +e
"$@"
rc=$?
set -e
exit $rc
