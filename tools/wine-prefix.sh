#!/usr/bin/env bash
# wine-prefix.sh PREFIX
# Makes the private Wine prefix PREFIX once (wineboot -i, then the Japanese UI face names
# mapped to the IPA fonts); does nothing when it is already made. Safe to call from
# several processes at once.
set -euo pipefail

prefix=$(realpath -m "$1")
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
# A prefix made before wine32 was installed cannot run 32-bit programs: made anew.
wow64_ready() { [[ ! -e /usr/lib/i386-linux-gnu/wine ]] || [[ -e $prefix/drive_c/windows/syswow64/kernel32.dll ]]; }
[[ -f $prefix/.pagex-ready ]] && wow64_ready && exit 0

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: they are not installed and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine converts command-line arguments from the Unix locale's encoding.
export LC_ALL=C.UTF-8

rm -rf "$prefix"
SECONDS=0
"$wine" wineboot -i >/dev/null 2>&1

key='HKCU\Software\Wine\Fonts\Replacements'
declare -A faces=([ＭＳ Ｐゴシック]=IPAPGothic [ＭＳ ゴシック]=IPAGothic)
for face in "${!faces[@]}"; do
  "$wine" reg add "$key" /v "$face" /t REG_SZ /d "${faces[$face]}" /f >/dev/null
done
# Read the values back through Wine (reg export writes UTF-16LE; reg query's console
# output would pass through code page 437 and lose the names).
export_file=$prefix/.font-replacements.reg
"$wine" reg export "$key" "Z:${export_file//\//\\}" /y >/dev/null
out=$(iconv -f UTF-16 -t UTF-8 "$export_file" | tr -d '\r')
rm -f "$export_file"
for face in "${!faces[@]}"; do
  if ! grep -Fxq "\"$face\"=\"${faces[$face]}\"" <<<"$out"; then
    echo "wine-prefix.sh: font replacement '$face' did not read back:" >&2
    echo "$out" >&2
    exit 1
  fi
done

# Let the server write the registry out before the prefix counts as made.
timeout 120 "$wineserver" -w || true
touch "$prefix/.pagex-ready"
echo "wine-prefix.sh: made $prefix in $SECONDS s" >&2
