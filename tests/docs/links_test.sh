#!/usr/bin/env bash
# links_test.sh SOURCE_DIR
# The documents hold together: every relative link of README.md, docs/*.md and
# bench/README.md names a file that exists, and a link to a heading (#anchor) a heading
# of that file; every picture they show lies in docs/ and is one that
# tools/screenshots.sh takes, so that `make screenshots` refreshes it; and every picture
# in docs/ is shown somewhere. Prints each fault and fails when there is one.
set -euo pipefail
export LC_ALL=C

src=$(realpath "$1")
cd "$src"
faults=0
fault() { echo "links_test: $*"; faults=$((faults + 1)); }

# The lines of a Markdown file outside its fenced code blocks.
prose() { awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$1"; }

# The anchors of a Markdown file's headings, as GitHub makes them: lower case, ASCII
# punctuation but - and _ left out, blanks as hyphens, other characters kept.
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\}[[:space:]]\{1,\}//p' |
    sed -e 's/[[:space:]]*$//' -e 'y/ABCDEFGHIJKLMNOPQRSTUVWXYZ/abcdefghijklmnopqrstuvwxyz/' \
        -e 's/[]!"#$%&'\''()*+,./:;<=>?@[\\^`{|}~]//g' -e 's/ /-/g'
}

# The link targets of a Markdown file, one a line: [text](target) and ![alt](target),
# outside code blocks and code spans, without a title.
links() {
  prose "$1" | sed -e 's/`[^`]*`//g' | grep -o '](\([^)]*\))' | sed -e 's/^](//' -e 's/)$//' -e 's/[[:space:]].*//'
}

docs=(README.md docs/*.md bench/README.md)
declare -A headings  # a file's anchors, made once
for doc in "${docs[@]}"; do
  dir=$(dirname "$doc")
  while IFS= read -r target; do
    [[ -z $target || $target =~ ^[a-z]+: ]] && continue  # a web address
    file=${target%%#*}
    anchor=
    [[ $target == *#* ]] && anchor=${target#*#}
    path=$doc
    [[ -n $file ]] && path=$dir/$file
    if [[ ! -e $path ]]; then
      fault "$doc links to $target, which does not exist"
      continue
    fi
    [[ -n $anchor && -z ${headings[$path]+set} ]] && headings[$path]=$(anchors "$path")
    if [[ -n $anchor ]] && ! grep -Fxq -- "$anchor" <<<"${headings[$path]}"; then
      fault "$doc links to $target: $path has no heading with the anchor #$anchor"
    fi
  done < <(links "$doc")
done

# The pictures the documents show: in docs/, and taken by make screenshots.
for doc in "${docs[@]}"; do
  while IFS= read -r picture; do
    path=$(realpath -m --relative-to=. "$(dirname "$doc")/$picture")
    [[ $path == docs/*.png ]] || { fault "$doc shows $picture, which is no picture of docs/"; continue; }
    name=$(basename "$path" .png)
    grep -Eq "(^|[^[:alnum:]-])$name([^[:alnum:]-]|\$)" tools/screenshots.sh ||
      fault "$doc shows $picture, which tools/screenshots.sh does not take"
  done < <(links "$doc" | grep -i '\.\(png\|jpe\?g\|gif\|svg\)$' || true)
done

# Every picture of docs/ is shown by a document.
for picture in docs/*.png; do
  name=$(basename "$picture")
  grep -q "(\(docs/\)\?$name)" "${docs[@]}" || fault "$picture is shown by no document"
done

[[ $faults -eq 0 ]] || { echo "links_test: $faults fault(s)"; exit 1; }
echo "links_test: the links of ${#docs[@]} documents and their pictures hold"
