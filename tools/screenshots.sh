#!/usr/bin/env bash
# screenshots.sh BUILD_WIN64 OUTDIR
# Pictures of PagexG.exe's windows as PNG files in OUTDIR: the main window at 96 dpi
# (main-window.png) and at 144 dpi (main-window-144dpi.png), and the About box opened by
# its button (about-box.png, about-box-144dpi.png). The program's windows are
# kept from the window manager for the while (Wine then draws their frames itself, as
# there is no window manager under Xvfb), and the screen's picture (xwd) is cropped to
# the window's rectangle (tools/winprobe). Run it inside tools/wine-session.sh, which
# gives it a display and a wineserver.
set -euo pipefail

build=$(realpath "$1")
out=$(realpath -m "$2")
wine=/usr/lib/wine/wine64
# ImageMagick's own convert, should another program of that name come first in PATH.
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert)
for tool in xwd "$convert"; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing (make deps)" >&2; exit 1; }
done
[[ -n ${DISPLAY:-} && -n ${WINEPREFIX:-} ]] || { echo "screenshots.sh: run it inside tools/wine-session.sh" >&2; exit 1; }
mkdir -p "$out"

# The private prefix has neither setting of its own; both go again at the end.
appdefaults='HKCU\Software\Wine\AppDefaults\PagexG.exe'
desktop='HKCU\Control Panel\Desktop'
# The dpi setting lasts only until the program has read it, at its start.
restore_dpi() {
  "$wine" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
}
restore() {
  "$wine" reg delete "$appdefaults" /f >/dev/null 2>&1 || true
  restore_dpi
}
trap restore EXIT
"$wine" reg add "$appdefaults\X11 Driver" /v Managed /d N /f >/dev/null

# grab CLASS FILE: saves the visible window of that class as FILE.png.
grab() {
  local rect x y w h
  rect=$("$wine" "$build/winprobe.exe" rect "$1" 60 | tr -d '\r')
  read -r x y w h <<<"$rect"
  sleep 1  # its first paint
  xwd -root -silent | "$convert" xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$out/$2.png"
  echo "screenshots.sh: $out/$2.png (${w}x${h})"
}

# shoot SUFFIX: starts the program, saves its main window as main-windowSUFFIX.png, opens
# the About box with its button and saves it as about-boxSUFFIX.png, closes both.
shoot() {
  "$wine" "$build/PagexG.exe" &
  local program=$!
  "$wine" "$build/winprobe.exe" rect TMainFm 60 >/dev/null
  restore_dpi
  grab TMainFm "main-window$1"
  "$wine" "$build/winprobe.exe" click TMainFm 'バージョン情報...'
  grab TAboutBox "about-box$1"
  "$wine" "$build/winprobe.exe" click TAboutBox OK
  "$wine" "$build/winprobe.exe" close TMainFm
  wait "$program" || true
}

shoot ""

# 144 dpi: Wine takes the display's dpi from the registry when a program starts.
"$wine" reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
shoot -144dpi
