#!/usr/bin/env bash
# screenshots.sh BUILD_WIN64 OUTDIR
# Pictures of PagexG.exe's windows as PNG files in OUTDIR: the main window at 96 dpi
# (main-window.png) and at 144 dpi (main-window-144dpi.png), the main window while the
# create command runs (main-window-running.png), and the two kinds of error box: an input
# error (error-input.png) and a file error (error-file.png). The program's windows are
# kept from the window manager for the while (Wine then draws their frames itself, as
# there is no window manager under Xvfb), and the screen's picture (xwd) is cropped to
# the window's rectangle (tools/winprobe). Run it inside tools/wine-session.sh, which
# gives it a display and a wineserver.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
# The runs' folders, and the program's settings file, which points into them for the
# while; a settings file that was there comes back at the end.
work=$(mktemp -d /tmp/pagex-screenshots.XXXXXX)
ini=$build/PagexG.ini
[[ -e $ini ]] && mv "$ini" "$work/PagexG.ini.kept"
# The dpi setting lasts only until the program has read it, at its start.
restore_dpi() {
  "$wine" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
}
restore() {
  "$wine" reg delete "$appdefaults" /f >/dev/null 2>&1 || true
  restore_dpi
  rm -f "$ini"
  [[ -e $work/PagexG.ini.kept ]] && mv "$work/PagexG.ini.kept" "$ini"
  rm -rf "$work"
}
trap restore EXIT
"$wine" reg add "$appdefaults\X11 Driver" /v Managed /d N /f >/dev/null

# shoot NAME: starts the program, waits for its main window, saves NAME.png, closes it.
shoot() {
  "$wine" "$build/PagexG.exe" &
  local program=$!
  local rect
  rect=$("$wine" "$build/winprobe.exe" rect TMainFm 60 | tr -d '\r')
  restore_dpi
  local x y w h
  read -r x y w h <<<"$rect"
  sleep 1  # its first paint
  xwd -root -silent | "$convert" xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$out/$1.png"
  "$wine" "$build/winprobe.exe" close TMainFm
  wait "$program" || true
  echo "screenshots.sh: $out/$1.png (${w}x${h})"
}

shoot main-window

# grab CLASS NAME: saves the visible window of that class (waiting for it) as NAME.png.
grab() {
  local rect x y w h
  rect=$("$wine" "$build/winprobe.exe" rect "$1" 60 | tr -d '\r')
  read -r x y w h <<<"$rect"
  sleep 0.5  # its paint
  xwd -root -silent | "$convert" xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$out/$2.png"
  echo "screenshots.sh: $out/$2.png (${w}x${h})"
}
# Control identifiers of the main window (src/app/main.h).
IDE_SRC_FILE=101 IDE_ADDIN_TITLE=103 IDE_ADDIN_FILE_NAME=104 IDE_PASSWORD=106
probe() { "$wine" "$build/winprobe.exe" "$@"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The create command: a text of some 1,000 volumes keeps the run going while the window
# is taken; closing the window then ends the run after the volume in hand, and nothing
# is started. A viewer folder without its make file template gives the file error.
mkdir -p "$work/viewer" "$work/empty" "$work/save" "$work/lsic"
cp "$here/../samples/makefile.org" "$work/viewer/"
line='吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。'
text() { awk -v line="$line" -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", line }'; }
text 400000 | iconv -f UTF-8 -t CP932 >"$work/neko.txt"
text 10 | iconv -f UTF-8 -t CP932 >"$work/short.txt"
settings() {
  printf '[System]\r\nLsiCBinFolder=%s\r\nPagexSrcFolder=%s\r\nAddinSaveFolder=%s\r\n' \
    "$(winpath "$work/lsic")" "$(winpath "$work/$1")" "$(winpath "$work/save")" >"$ini"
}
fill() {
  probe settext TMainFm $IDE_SRC_FILE "$(winpath "$work/$1")"
  probe settext TMainFm $IDE_ADDIN_TITLE '吾輩は猫である'
  probe settext TMainFm $IDE_ADDIN_FILE_NAME NEKO
  probe click TMainFm 'パスワードを使用する'
  probe settext TMainFm $IDE_PASSWORD SOSEKI
}

settings viewer
"$wine" "$build/PagexG.exe" &
program=$!
probe rect TMainFm 60 >/dev/null
fill neko.txt
probe click TMainFm 'Pagex 作成'
probe shown TMainFm '中止' 20
grab TMainFm main-window-running
probe close TMainFm
wait "$program" || true

settings empty
"$wine" "$build/PagexG.exe" &
program=$!
probe rect TMainFm 60 >/dev/null
probe click TMainFm 'Pagex 作成'
grab '#32770' error-input
probe close '#32770'
fill short.txt
probe click TMainFm 'Pagex 作成'
grab '#32770' error-file
probe close '#32770'
probe close TMainFm
wait "$program" || true

# 144 dpi: Wine takes the display's dpi from the registry when a program starts.
"$wine" reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
shoot main-window-144dpi
