#!/usr/bin/env bash
# dist.sh WINDOWS_BUILD OUTDIR
# Packs the release archive of one Windows build (build/win64 or build/win32):
# OUTDIR/PagexG-<version>-<win64|win32>.zip holding PagexG.exe, pagexgen.exe and
# Readme.txt (docs/windows-readme.txt as Windows' Notepad reads it: UTF-8 with a byte
# order mark, CR LF). The version is PAGEX_VERSION of src/version.h; the word win64 or
# win32 comes from the programs' own machine type; the programs go in without their
# symbols. Refuses programs that import a DLL that is not part of Windows, since nothing
# beside them in the archive would provide it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(dirname "$here")
build=$(realpath "$1")
out=$(realpath -m "$2")
programs=(PagexG.exe pagexgen.exe)
# mingw-w64's objdump reads both kinds of Windows program; its words are read in the C
# locale (the Japanese one translates them).
objdump=x86_64-w64-mingw32-objdump

version=$(sed -n 's/^#define PAGEX_VERSION "\(.*\)"$/\1/p' "$src/src/version.h")
[[ -n $version ]] || { echo "dist.sh: no PAGEX_VERSION in src/version.h" >&2; exit 1; }

for p in "${programs[@]}"; do
  [[ -f $build/$p ]] || { echo "dist.sh: $build/$p is missing (make build)" >&2; exit 1; }
done
case $(LC_ALL=C "$objdump" -f "$build/PagexG.exe" | sed -n 's/.*file format //p') in
  pei-x86-64) arch=win64 strip=x86_64-w64-mingw32-strip ;;
  pei-i386) arch=win32 strip=i686-w64-mingw32-strip ;;
  *) echo "dist.sh: $build/PagexG.exe is no Windows program of a known kind" >&2; exit 1 ;;
esac

# The DLLs every Windows has; the C run time and the C++ library are linked in.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|imm32|version|advapi32|ole32|oleaut32|shlwapi|msvcrt)\.dll$'
for p in "${programs[@]}"; do
  dlls=$(LC_ALL=C "$objdump" -p "$build/$p" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [[ -n $dlls ]] || { echo "dist.sh: $p lists no DLL imports" >&2; exit 1; }
  if foreign=$(grep -Ev "$system_dlls" <<<"$dlls"); then
    echo "dist.sh: $p needs DLLs that Windows does not have:" $foreign >&2
    exit 1
  fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# Without their symbols: less than half the size, the same programs.
for p in "${programs[@]}"; do
  "$strip" --strip-all -o "$stage/$p" "$build/$p"
done
{
  printf '\xEF\xBB\xBF'
  sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" -e 's/$/\r/' "$src/docs/windows-readme.txt"
} >"$stage/Readme.txt"

mkdir -p "$out"
zip_file=$out/PagexG-$version-$arch.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -X "$zip_file" "${programs[@]}" Readme.txt)
echo "dist.sh: $zip_file"
