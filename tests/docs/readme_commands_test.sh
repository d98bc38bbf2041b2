#!/usr/bin/env bash
# readme_commands_test.sh SOURCE_DIR PAGEXGEN
# Every pagexgen command README.md shows (a line of a code block, or a code span, that
# begins with "pagexgen ") is an example of the help, `pagexgen COMMAND --help`, which
# the tests run as they stand; or the help itself.
set -euo pipefail
src=$1
prog=$2
examples=$(for c in generate plan text decode verify; do LANG=C.UTF-8 "$prog" "$c" --help; done |
  sed -n 's/^    \(pagexgen .*\)$/\1/p')
faults=0
while IFS= read -r line; do
  case $line in
    "pagexgen --help" | "pagexgen COMMAND --help") continue ;;
  esac
  [[ $line =~ ^pagexgen\ [a-z]+$ ]] && continue  # a command's name, in the prose
  if ! grep -qxF -- "$line" <<<"$examples"; then
    echo "readme_commands_test: README.md shows a command that is no example of the help: $line"
    faults=$((faults + 1))
  fi
done < <({
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } fenced && /^pagexgen / { print }' "$src/README.md"
  grep -o '`pagexgen [^`]*`' "$src/README.md" | sed -e 's/^`//' -e 's/`$//'
} | sort -u)
[[ $faults -eq 0 ]] || exit 1
echo "readme_commands_test: every command of README.md is an example of the help"
