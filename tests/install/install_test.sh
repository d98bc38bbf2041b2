#!/usr/bin/env bash
# install_test.sh BUILD_DIR
# cmake --install into a fresh folder gives a pagexgen that runs and manual
# pages, English and Japanese, that man reads and that name every command.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

cmake --install "$build" --prefix "$dest" >/dev/null
prog=$dest/bin/pagexgen
page=$dest/share/man/man1/pagexgen.1
japanese=$dest/share/man/ja/man1/pagexgen.1
for f in "$page" "$japanese"; do [[ -f $f ]] || { echo "not installed: $f"; exit 1; }; done
[[ -x $prog ]] || { echo "not installed: $prog"; exit 1; }

"$prog" --version | grep -qx 'pagexgen [0-9.]*' || { echo "--version: $("$prog" --version)"; exit 1; }
for f in "$page" "$japanese"; do
  text=$(LANG=C.UTF-8 MANWIDTH=200 man -l "$f" 2>/dev/null || groff -man -Tutf8 "$f" 2>/dev/null)
  for cmd in generate plan text decode verify; do
    grep -q "pagexgen $cmd" <<<"$text" || { echo "$f lacks: pagexgen $cmd"; exit 1; }
  done
done
# Read at 80 columns, neither page makes troff warn (a line it cannot break or fill).
for f in "$page" "$japanese"; do
  warnings=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$f" 2>&1 >/dev/null || true)
  [[ -z $warnings ]] || { echo "$f: $warnings"; exit 1; }
done
grep -q "終了コード" <<<"$(LANG=C.UTF-8 MANWIDTH=200 man -l "$japanese" 2>/dev/null)" || { echo "$japanese is not Japanese"; exit 1; }
echo "installed: $prog, $page, $japanese"
