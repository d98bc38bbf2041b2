#!/usr/bin/env bash
# Prints a UTF-8 text as a C string literal of its CP932 bytes, for the
# program's message texts (the sources stay ASCII and the bytes stay exact).
set -euo pipefail
printf '%s' "$1" | iconv -f UTF-8 -t CP932 | od -An -v -tu1 | tr -s ' \n' ' ' |
awk '{ out = "\""; hexprev = 0
  for (i = 1; i <= NF; i++) { v = $i + 0
    if (v >= 128) { out = out sprintf("\\x%02X", v); hexprev = 1; continue }
    c = sprintf("%c", v)
    if (hexprev && c ~ /[0-9A-Fa-f]/) out = out "\" \""
    if (c == "\"" || c == "\\") c = "\\" c
    out = out c; hexprev = 0 }
  print out "\"" }'
