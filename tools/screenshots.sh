#!/usr/bin/env bash
# screenshots.sh BUILD_WIN64 OUTDIR
# Pictures of PagexG.exe's windows as PNG files in OUTDIR: the main window at 96 dpi
# (main-window.png) and at 144 dpi (main-window-144dpi.png), and opened by their buttons the
# About box (about-box.png, about-box-144dpi.png) and the settings dialog
# (settings-dialog.png, settings-dialog-144dpi.png), with, at 96 dpi, the folder picker
# that the dialog's first browse button opens over it (settings-picker.png); the main window
# while the create command runs (main-window-running.png), the two kinds of error box
# that the command shows: an input error (error-input.png, and error-folder.png for a
# first start, without a settings file) and a file error
# (error-file.png, and error-file-long.png for a path too long for one line), and the
# question it asks of a UTF-8 text with LF line ends (question-reading.png), the question
# about a text in Aozora Bunko notation (question-aozora.png) and the report of what its
# tidy did (report-aozora.png); and the two reports of a build's end, built by the tests'
# stand-in for LSI-C's make: every add-in arrived (build-report.png, with the main window
# filled in for that build: main-window-filled.png), and volume 2 failed
# (build-report-missing.png), with the build window while that build runs
# (build-window-running.png, and the main window then: main-window-building.png) and after
# it (build-window-ended.png). The runs use folders a user would set, C:\Pagex and
# C:\LSIC86 of the private prefix, made for the while, and a settings file that names them
# put beside the program for the while (a settings file that is there already comes back
# afterwards); the settings dialog shows them too. The program's windows are kept
# from the window manager for the while (Wine then draws their frames itself, as there is no
# window manager under Xvfb), the buttons are pressed and the windows found with
# tools/winprobe, and the screen's picture (xwd) is cropped to the windows' rectangle. Run
# it inside tools/wine-session.sh, which gives it a display and a wineserver.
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

# The private prefix has neither setting of its own; both go again at the end, and so does
# the sample settings file.
appdefaults='HKCU\Software\Wine\AppDefaults\PagexG.exe'
desktop='HKCU\Control Panel\Desktop'
ini=$build/PagexG.ini
saved_ini=$ini.screenshots-saved
# The folders of the runs, on the prefix's drive C: as a user's would be.
drive_c=$WINEPREFIX/drive_c
work=$drive_c/Pagex
lsic=$drive_c/LSIC86
# The prefix is the project's own: what is there can only be left by a run that was stopped.
rm -rf "$work" "$lsic"
# The dpi setting lasts only until the program has read it, at its start.
restore_dpi() {
  "$wine" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
}
restore() {
  "$wine" reg delete "$appdefaults" /f >/dev/null 2>&1 || true
  restore_dpi
  rm -f "$ini"
  if [[ -e $saved_ini ]]; then mv "$saved_ini" "$ini"; fi
  # A build the script started may still be writing there: try again once it has had time.
  rm -rf "$work" "$lsic" 2>/dev/null || { sleep 3; rm -rf "$work" "$lsic" 2>/dev/null; } || true
}
trap restore EXIT
"$wine" reg add "$appdefaults\X11 Driver" /v Managed /d N /f >/dev/null
if [[ -e $ini ]]; then mv "$ini" "$saved_ini"; fi
mkdir -p "$work/src" "$work/アドイン" "$work/texts" "$lsic/BIN"
# winpath PATH: PATH, a path under drive C:, as the program names it.
winpath() { local p=${1#"$drive_c"}; printf 'C:%s' "${p//\//\\}"; }
# settings VIEWER: the settings file, with the viewer folder C:\Pagex\VIEWER.
settings() {
  printf '[System]\r\nLsiCBinFolder=%s\r\nPagexSrcFolder=%s\r\nAddinSaveFolder=%s\r\n' \
    "$(winpath "$lsic/BIN")" "$(winpath "$work/$1")" "$(winpath "$work/アドイン")" | iconv -f UTF-8 -t CP932 >"$ini"
}
settings src

probe() { "$wine" "$build/winprobe.exe" "$@" | tr -d '\r'; }

# grab_rect FILE LEFT TOP WIDTH HEIGHT: saves that rectangle of the screen as FILE.png,
# after a second for the windows' first paint (PAINT_WAIT seconds when set).
grab_rect() {
  sleep "${PAINT_WAIT:-1}"
  xwd -root -silent | "$convert" xwd:- -crop "${4}x${5}+${2}+${3}" +repage "$out/$1.png"
  echo "screenshots.sh: $out/$1.png (${4}x${5})"
}

# grab CLASS FILE: saves the visible window of that class as FILE.png.
grab() {
  local rect x y w h
  rect=$(probe rect "$1" 60)
  read -r x y w h <<<"$rect"
  grab_rect "$2" "$x" "$y" "$w" "$h"
}

# grab_picker FILE: saves the open folder picker together with the settings dialog under it
# (the picker opens at the dialog's client area) as FILE.png.
grab_picker() {
  local rect x y w h px py pw ph
  rect=$(probe rect TSysSetFm 20)
  read -r x y w h <<<"$rect"
  rect=$(probe rect '#32770' 20)
  read -r px py pw ph <<<"$rect"
  local left=$((x < px ? x : px)) top=$((y < py ? y : py))
  local right=$((x + w > px + pw ? x + w : px + pw)) bottom=$((y + h > py + ph ? y + h : py + ph))
  grab_rect "$1" "$left" "$top" $((right - left)) $((bottom - top))
}

# shoot SUFFIX [picker]: starts the program, saves its main window as main-windowSUFFIX.png,
# opens the About box with its button and saves it as about-boxSUFFIX.png, then the settings
# dialog as settings-dialogSUFFIX.png and, with "picker", the folder picker of its first
# browse button as settings-pickerSUFFIX.png; closes them all.
shoot() {
  "$wine" "$build/PagexG.exe" &
  local program=$!
  probe rect TMainFm 60 >/dev/null
  restore_dpi
  grab TMainFm "main-window$1"
  probe click TMainFm 'バージョン情報...'
  grab TAboutBox "about-box$1"
  probe click TAboutBox OK
  probe click TMainFm '環境設定...'
  grab TSysSetFm "settings-dialog$1"
  if [[ ${2:-} == picker ]]; then
    probe click TSysSetFm '参照...'
    grab_picker "settings-picker$1"
    probe close '#32770'
    sleep 0.5
  fi
  probe close TSysSetFm
  sleep 0.5
  probe close TMainFm
  wait "$program" || true
}

shoot "" picker

# 144 dpi: Wine takes the display's dpi from the registry when a program starts.
"$wine" reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
shoot -144dpi

# The create command. A text of some 2,800 volumes keeps the run going while the window is
# taken; closing the window then ends the run after the volume in hand, and starts nothing.
# An empty input file gives the input error; a viewer folder without its make file template
# gives the file error; a UTF-8 text with LF line ends gives the question, which its close
# box answers with Cancel.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$work/src-new"
cp "$here/../samples/makefile.org" "$work/src/"
line='吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。'
text() { awk -v line="$line" -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", line }'; }
text 1000000 | iconv -f UTF-8 -t CP932 >"$work/texts/neko-long.txt"
text 10 | iconv -f UTF-8 -t CP932 >"$work/texts/short.txt"
awk -v line="$line" 'BEGIN { for (i = 0; i < 10; i++) printf "%s\n", line }' >"$work/texts/utf8.txt"
# Control identifiers of the main window's edits (src/app/mainwindow.h).
IDE_SRC_FILE=101 IDE_ADDIN_TITLE=103 IDE_ADDIN_FILE_NAME=104 IDE_PASSWORD=106
# fill TEXT [PASSWORD]: the main window's inputs, for the text TEXT of the texts folder,
# with the password box ticked when PASSWORD is given.
fill() {
  probe settext TMainFm $IDE_SRC_FILE "$(winpath "$work/texts/$1")"
  probe settext TMainFm $IDE_ADDIN_TITLE '吾輩は猫である'
  probe settext TMainFm $IDE_ADDIN_FILE_NAME NEKO
  if [[ -n ${2:-} ]]; then
    probe tick TMainFm 'パスワードを使用する'
    probe settext TMainFm $IDE_PASSWORD "$2"
  fi
}

"$wine" "$build/PagexG.exe" &
program=$!
probe rect TMainFm 60 >/dev/null
fill neko-long.txt SOSEKI
probe click TMainFm 'Pagex 作成'
probe shown TMainFm '中止' 20
# The window repaints between volumes; the run must still be going when it is taken.
PAINT_WAIT=0.3 grab TMainFm main-window-running
probe close TMainFm
wait "$program" || true

# A first start: no settings file. With the inputs filled in, the create command asks for
# the viewer folder and says where it is set.
rm -f "$ini"
"$wine" "$build/PagexG.exe" &
program=$!
probe rect TMainFm 60 >/dev/null
fill short.txt
probe click TMainFm 'Pagex 作成'
grab '#32770' error-folder
probe close '#32770'
probe close TMainFm
wait "$program" || true

settings src-new
"$wine" "$build/PagexG.exe" &
program=$!
probe rect TMainFm 60 >/dev/null
probe click TMainFm 'Pagex 作成'
grab '#32770' error-input
probe close '#32770'
fill short.txt SOSEKI
probe click TMainFm 'Pagex 作成'
grab '#32770' error-file
probe close '#32770'
# The template is read before the text: with it in place, the next two reach the text.
cp "$here/../samples/makefile.org" "$work/src-new/"
# A file error for a path of over 300 characters: the box breaks it after its backslashes.
long=$work
while (( ${#long} < 300 )); do long+=/$(printf 'a%.0s' {1..38}); done
probe settext TMainFm $IDE_SRC_FILE "$(winpath "$long/neko-long.txt")"
probe click TMainFm 'Pagex 作成'
grab '#32770' error-file-long
probe close '#32770'
probe settext TMainFm $IDE_SRC_FILE "$(winpath "$work/texts/utf8.txt")"
probe click TMainFm 'Pagex 作成'
grab '#32770' question-reading
probe close '#32770'
# A novel of Aozora Bunko, as it gives it: the question about its notation, and after
# はい, the report of what was tidied (the run then goes on to a build without tools).
cp "$here/../tests/text/data/127_ruby_150.txt" "$work/texts/rashomon.txt"
probe settext TMainFm $IDE_SRC_FILE "$(winpath "$work/texts/rashomon.txt")"
probe click TMainFm 'Pagex 作成'
grab '#32770' question-aozora
probe click '#32770' 'はい(&Y)'
sleep 0.5
grab '#32770' report-aozora
probe close '#32770'
probe close TMainFm
wait "$program" || true

# The reports of a build's end. The tests' stand-in for LSI-C's make builds each volume's
# add-in, or fails on the volume that STANDIN_FAIL_VOLUME names; the batch, started by the
# program, inherits the variable.
cp "$build/standin_make.exe" "$lsic/BIN/make.exe"
text 1000 | iconv -f UTF-8 -t CP932 >"$work/texts/neko.txt"
settings src
# With a failing volume the tool chain is slow too, so that the build window is taken while
# it runs (the main window's title says so meanwhile), and again after the report.
for report in build-report build-report-missing; do
  if [[ $report == build-report-missing ]]; then export STANDIN_FAIL_VOLUME=2 STANDIN_DELAY_MS=1500; fi
  "$wine" "$build/PagexG.exe" &
  program=$!
  probe rect TMainFm 60 >/dev/null
  # The first build as a new user makes it: no password; the failing one with a password.
  if [[ $report == build-report ]]; then
    fill neko.txt
    grab TMainFm main-window-filled
  else
    fill neko.txt SOSEKI
  fi
  probe click TMainFm 'Pagex 作成'
  if [[ $report == build-report-missing ]]; then
    PAINT_WAIT=1 grab TBuildFm build-window-running
    PAINT_WAIT=0 grab TMainFm main-window-building
  fi
  grab '#32770' "$report"
  probe close '#32770'
  if [[ $report == build-report-missing ]]; then grab TBuildFm build-window-ended; fi
  probe close TMainFm
  wait "$program" || true
done
unset STANDIN_FAIL_VOLUME STANDIN_DELAY_MS
