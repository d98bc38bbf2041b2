#!/usr/bin/env bash
# test-all.sh BUILD_ROOT
# Checks the layers' rule over the sources' #include lines (check-layers.sh), then
# runs every test of the already built trees under BUILD_ROOT: the bounded fuzz run
# (fuzz/), the native tests (native/) and the Windows tests under Wine (win64/, win32/),
# each of the last three with one Xvfb display and one wineserver for the whole run, in the Japanese
# locale (tools/wine-session.sh). Ends with ctest's summary lines and exits non-zero when
# any part failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(realpath -m "$1")
logs=$root/test-logs
mkdir -p "$logs"

echo "==== layers ===="
"$here/check-layers.sh" 2>&1 | tee "$logs/layers.log"
layers_rc=${PIPESTATUS[0]}

"$here/fuzz.sh" "$root/fuzz" 2>&1 | tee "$logs/fuzz.log"
fuzz_rc=${PIPESTATUS[0]}

# The native tests that run batch files through Wine's cmd (as pagexgen does on Linux)
# use the same prefix, in a session of their own.
echo "==== native tests ===="
"$here/wine-session.sh" "$root/wineprefix" \
  ctest --test-dir "$root/native" --output-on-failure --no-tests=error 2>&1 | tee "$logs/native.log"
native_rc=${PIPESTATUS[0]}

echo "==== Windows tests (x86_64, Wine) ===="
"$here/wine-session.sh" "$root/wineprefix" \
  ctest --test-dir "$root/win64" --output-on-failure --no-tests=error 2>&1 | tee "$logs/win64.log"
win64_rc=${PIPESTATUS[0]}

echo "==== Windows tests (i686, Wine) ===="
if "$here/can-run-i386.sh"; then
  "$here/wine-session.sh" "$root/wineprefix" \
    ctest --test-dir "$root/win32" --output-on-failure --no-tests=error 2>&1 | tee "$logs/win32.log"
  win32_rc=${PIPESTATUS[0]}
else
  # Built all the same (so it compiles and links); only running it needs 32-bit support.
  echo "skipped: this machine cannot run 32-bit programs (its kernel has no IA-32" \
    "emulation, or wine32 is missing), so the i686 build is built but not run" | tee "$logs/win32.log"
  win32_rc=0
fi

# ctest's summary: from its "tests passed" line to the end (includes any failure list).
summary() {
  if grep -q 'tests passed' "$1"; then
    sed -n '/tests passed/,$p' "$1"
  else
    tail -n 5 "$1"
  fi
}
echo
echo "==== summary ===="
tail -n 1 "$logs/layers.log"
tail -n 1 "$logs/fuzz.log"
echo "native:"
summary "$logs/native.log"
echo "win64 (Wine):"
summary "$logs/win64.log"
echo "win32 (Wine):"
summary "$logs/win32.log"

[[ $layers_rc -eq 0 && $fuzz_rc -eq 0 && $native_rc -eq 0 && $win64_rc -eq 0 && $win32_rc -eq 0 ]]
