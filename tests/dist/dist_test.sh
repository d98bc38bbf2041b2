#!/usr/bin/env bash
# dist_test.sh WINDOWS_BUILD WINEPREFIX
# The release archive of one Windows build, as its user meets it: tools/dist.sh packs
# it, it holds exactly PagexG.exe, pagexgen.exe and Readme.txt, and, unpacked into a
# folder whose path holds blanks and Japanese characters and started from another
# folder, PagexG.exe opens its main window (with the About box filled from its own
# version resource) and ends when the window is closed, and pagexgen.exe --version
# prints the version. Needs a display and a wineserver: without DISPLAY it runs itself
# inside tools/wine-session.sh.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
prefix=$(realpath -m "$2")
if [[ -z ${DISPLAY:-} ]]; then
  exec "$src/tools/wine-session.sh" "$prefix" "$0" "$@"
fi
wine() { "$src/tools/wine-run.sh" "$prefix" "$@"; }
fail() { echo "dist_test: $*" >&2; exit 1; }

version=$(sed -n 's/^#define PAGEX_VERSION "\(.*\)"$/\1/p' "$src/src/version.h")
file_version=$(sed -n 's/^#define PAGEX_FILE_VERSION "\(.*\)"$/\1/p' "$src/src/version.h")
case $(LC_ALL=C x86_64-w64-mingw32-objdump -f "$build/PagexG.exe" | sed -n 's/.*file format //p') in
  pei-x86-64) arch=win64 ;;
  pei-i386) arch=win32 ;;
  *) fail "unknown kind of program: $build/PagexG.exe" ;;
esac

work=$(mktemp -d)
program=
cleanup() {
  if [[ -n $program ]] && kill -0 "$program" 2>/dev/null; then
    wine "$build/winprobe.exe" close TMainFm >/dev/null 2>&1 || true
    sleep 2
    kill "$program" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$src/tools/dist.sh" "$build" "$work/out" >/dev/null
zip_file=$work/out/PagexG-$version-$arch.zip
[[ -f $zip_file ]] || fail "no $zip_file; made: $(ls "$work/out")"
names=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
[[ $names == "PagexG.exe Readme.txt pagexgen.exe " ]] || fail "the archive holds: $names"
readme=$(unzip -p "$zip_file" Readme.txt)
[[ $readme == $'\xEF\xBB\xBF'* ]] || fail "Readme.txt has no byte order mark"
grep -q "Pagex Generator $version ($arch)" <<<"$readme" || fail "Readme.txt does not name $version ($arch)"
grep -q 'PagexG.ini' <<<"$readme" || fail "Readme.txt does not name the settings file"
[[ $(grep -c $'\r$' <<<"$readme") -eq $(wc -l <<<"$readme") ]] || fail "Readme.txt has lines without CR LF"

dir="$work/Pagex 配布/展開 先 テスト"
mkdir -p "$dir"
unzip -q "$zip_file" -d "$dir"
cd "$work"

# The window, started as Explorer starts it: from another folder, by its full path.
timeout 120 "$src/tools/wine-run.sh" "$prefix" "$dir/PagexG.exe" &
program=$!
wine "$build/winprobe.exe" rect TMainFm 60 >/dev/null || fail "PagexG.exe opened no main window"
texts=$(wine "$build/winprobe.exe" texts TAboutBox 10 | tr -d '\r')
for expected in "Pagex Generator" "Version $file_version"; do
  grep -Fxq "$expected" <<<"$texts" || fail "the About box lacks \"$expected\"; it shows: $texts"
done
wine "$build/winprobe.exe" close TMainFm
rc=0
wait "$program" || rc=$?
program=
[[ $rc -eq 0 ]] || fail "PagexG.exe ended with $rc"

got=$(wine "$dir/pagexgen.exe" --version | tr -d '\r')
[[ $got == "pagexgen $version" ]] || fail "pagexgen.exe --version printed: $got"
echo "dist_test: PagexG-$version-$arch.zip unpacked into \"$dir\": the window opened and closed, $got"
