#!/usr/bin/env bash
# bench.sh BUILD_DIR: benchmark of the text data writer. Prints figures; it is not a test
# and does not fail on a missed target.
#
# In one run, on a 64 MiB mixed Shift-JIS text made by mktext:
#   (a) pagexgen generate --no-build, plain form
#   (b) the same with --password (enciphered form)
#   (c) xxd -i on the same text, to a file
#   (d) the floor: the very files (a) and (b) wrote (as many, of the same names and
#       sizes: text data files, make files, response files, AdiGen.bat), each written
#       again with a single write of its final size (mktext --files), and, for
#       comparison, the same number of bytes with dd into one single file
#   (e) pagexgen generate --no-build --encoding=auto on the same text as UTF-8 with LF line
#       ends (iconv, then the CRs taken out): what the text looks like is found, the text
#       converted back to CP932 as it is read; the files it writes must be those of (a)
#   (f) on a 64 MiB Shift-JIS text in Aozora Bunko notation (mktext --mode aozora), pagexgen
#       generate --no-build as it stands and with --aozora (the notation tidied as the text
#       is read), side by side in each round
#   (g) (a) and (b) on a 64 MiB escape-heavy text (mktext --mode escapes: about one byte in
#       six a double quote or a backslash), each beside its own floor as in (d)
# each timed over RUNS runs (default 5) after an untimed warm-up run: median, min, max;
# each form beside its floor in every round, with the median of the rounds' ratios too.
# Then the peak memory (max RSS) of pagexgen, plain and enciphered, on the 64 MiB text, on a
# 1 GiB text, and on a 100 MiB text without a single CR (which pagexgen refuses: one line
# longer than a volume, read --as-is; its exit status 1 is expected); and of the converted run on the
# UTF-8 text, and on the 100 MiB text as UTF-8 read without LF line ends (refused too). The 1 GiB runs use /dev/shm when
# it and the memory have room (see there), the build folder otherwise.
#
# Environment: BENCH_QUICK=1 skips the 1 GiB runs; RUNS=n sets the number of timed runs;
# PAGEXGEN and MKTEXT name other programs than BUILD_DIR/pagexgen and BUILD_DIR/mktext;
# PAGEXGEN_BEFORE names an earlier build's pagexgen, whose plain runs on the mixed, the
# Aozora and the escape-heavy texts are then timed beside this one's in each round (a
# change that must not slow them down: "before" against "now", in one run).
# Needs xxd (package xxd), /usr/bin/time (package time), GNU dd and iconv.
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 ]]; then
  echo "usage: bench/bench.sh BUILD_DIR" >&2
  exit 2
fi
build=$1
pagexgen=${PAGEXGEN:-$build/pagexgen}
mktext=${MKTEXT:-$build/mktext}
runs=${RUNS:-5}
before=${PAGEXGEN_BEFORE:-}
quick=${BENCH_QUICK:-0}

die() { echo "bench.sh: $*" >&2; exit 1; }
[[ -d $build ]] || die "no build folder $build"
[[ -x $pagexgen ]] || die "no program $pagexgen (build it first: make build-native)"
[[ -x $mktext ]] || die "no program $mktext (build it first: make build-native)"
command -v xxd >/dev/null || die "xxd is missing (apt-get install xxd)"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (apt-get install time)"
command -v dd >/dev/null || die "dd is missing"
command -v iconv >/dev/null || die "iconv is missing"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
[[ -z $before || -x $before ]] || die "no program $before (PAGEXGEN_BEFORE)"

# Temporary files live in the build folder, on the same file system as the outputs.
tmp=$(mktemp -d "$build/bench-tmp.XXXXXX")
big=""  # the folder of the 1 GiB runs when it is not in $tmp
cleanup() { rm -rf "$tmp" ${big:+"$big"}; }
trap cleanup EXIT
trap 'echo "bench.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
trap 'exit 130' INT TERM

mib=$((1024 * 1024))
text64=$tmp/text64.txt
text64u8=$tmp/text64-utf8-lf.txt
textaoz=$tmp/text64-aozora.txt
textesc=$tmp/text64-escapes.txt
viewer=$tmp/viewer
log=$tmp/log

# A fresh viewer folder with a make file template, so each run writes fresh files.
fresh_viewer() {
  rm -rf "$viewer" "$tmp/xxd.c" "$tmp/floor" "$tmp/floordir"
  mkdir "$viewer"
  printf 'TARGET = XXXXX\r\n' > "$viewer/makefile.org"
}

# Total size in bytes of the text data files in the viewer folder, and their number.
textdat_bytes() { find "$viewer" -maxdepth 1 -name 'TextDat.c*' -printf '%s\n' | awk '{s += $1} END {print s + 0}'; }
textdat_files() { find "$viewer" -maxdepth 1 -name 'TextDat.c*' | wc -l; }

# The pagexgen command lines, in the array cmd.
plain_cmd() { cmd=("$pagexgen" generate "$1" --title Bench --name BENCH --viewer-dir "$viewer" --no-build); }
cipher_cmd() { plain_cmd "$1"; cmd+=(--password SECRET); }
conv_cmd() { plain_cmd "$1"; cmd+=(--encoding=auto); }
tidy_cmd() { plain_cmd "$1"; cmd+=(--aozora); }
run_plain() { plain_cmd "$1"; "${cmd[@]}"; }
run_cipher() { cipher_cmd "$1"; "${cmd[@]}"; }
run_conv() { conv_cmd "$1"; "${cmd[@]}"; }
run_tidy() { tidy_cmd "$1"; "${cmd[@]}"; }
run_before() { plain_cmd "$1"; cmd[0]=$before; "${cmd[@]}"; }
run_xxd() { xxd -i "$1" > "$tmp/xxd.c"; }
run_floor() { dd if=/dev/zero of="$tmp/floor" bs=1M count="$1" iflag=count_bytes status=none; }
# The floor in files: every file a run wrote, by name and size, written again plainly.
file_list() { find "$viewer" -maxdepth 1 -type f ! -name makefile.org -printf '%f %s\n' > "$1"; }
all_bytes() { awk '{s += $2} END {print s + 0}' "$1"; }
run_files() { mkdir -p "$tmp/floordir" && "$mktext" --files "$1" "$tmp/floordir"; }
# One digest of every file a run wrote, names, sizes and bytes, to tell whether two runs
# wrote the same.
run_digest() {
  find "$viewer" -maxdepth 1 -type f ! -name makefile.org -printf '%f %s\n' | LC_ALL=C sort > "$tmp/names"
  { cat "$tmp/names"; cut -d' ' -f1 "$tmp/names" | (cd "$viewer" && xargs -d '\n' cat); } | md5sum | cut -d' ' -f1
}

# run_checked CMD...: runs CMD with output to the log; on failure shows the log and stops.
run_checked() {
  if ! "$@" > "$log" 2>&1; then
    cat "$log" >&2
    die "failed: $*"
  fi
}

# elapsed CMD...: runs CMD (checked) and prints its wall-clock seconds.
elapsed() {
  local t0 t1
  t0=$EPOCHREALTIME
  run_checked "$@"
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", b - a}'
}

# peak PROGRAM ARGS...: runs it under /usr/bin/time; sets peak_kib, peak_secs and peak_rc.
peak() {
  peak_rc=0
  /usr/bin/time -f '%M %e' -o "$tmp/time" "$@" > "$log" 2>&1 || peak_rc=$?
  read -r peak_kib peak_secs < <(tail -n 1 "$tmp/time")
}

# stats "t1 t2 ...": prints "median min max".
stats() {
  tr ' ' '\n' <<< "$1" | sed '/^$/d' | sort -g |
    awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%.3f %.3f %.3f\n", m, v[1], v[NR]}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", a / b}'; }
ratio2() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
to_mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
# met VALUE OP LIMIT: "yes" or "no"
met() { awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
  ok = (op == ">=") ? v >= l : (op == "<=") ? v <= l : v < l; print ok ? "yes" : "no"}'; }

echo "Generating a 64 MiB mixed text ..." >&2
"$mktext" $((64 * mib)) > "$text64"
cat "$text64" > /dev/null  # into the page cache
iconv -f CP932 -t UTF-8 < "$text64" | tr -d '\r' > "$text64u8"
u8_bytes=$(stat -c %s "$text64u8")
echo "Generating a 64 MiB text in Aozora notation ..." >&2
"$mktext" $((64 * mib)) --mode aozora > "$textaoz"
cat "$textaoz" > /dev/null
echo "Generating a 64 MiB escape-heavy text ..." >&2
"$mktext" $((64 * mib)) --mode escapes > "$textesc"
cat "$textesc" > /dev/null

# Warm-up runs, untimed: they fill the caches, give the output sizes and the peak memory
# on the 64 MiB text.
fresh_viewer
plain_cmd "$text64"; peak "${cmd[@]}"
[[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (plain) failed with status $peak_rc"; }
plain_bytes=$(textdat_bytes) plain_files=$(textdat_files) mem_plain64=$peak_kib
file_list "$tmp/plain.list"
plain_digest=$(run_digest)
fresh_viewer
conv_cmd "$text64u8"; peak "${cmd[@]}"
[[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (converted) failed with status $peak_rc"; }
conv_bytes=$(textdat_bytes) conv_files=$(textdat_files) mem_conv64=$peak_kib
conv_same=no
[[ $(run_digest) == "$plain_digest" ]] && conv_same=yes
fresh_viewer
plain_cmd "$textaoz"; peak "${cmd[@]}"
[[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (Aozora text, plain) failed with status $peak_rc"; }
aplain_bytes=$(textdat_bytes) aplain_files=$(textdat_files) mem_aplain=$peak_kib
fresh_viewer
tidy_cmd "$textaoz"; peak "${cmd[@]}"
[[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (Aozora text, tidied) failed with status $peak_rc"; }
atidy_bytes=$(textdat_bytes) atidy_files=$(textdat_files) mem_atidy=$peak_kib
atidy_said=$(grep '^pagexgen: tidied' "$log" | sed 's/^pagexgen: //')
fresh_viewer
cipher_cmd "$text64"; peak "${cmd[@]}"
[[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (enciphered) failed with status $peak_rc"; }
cipher_bytes=$(textdat_bytes) cipher_files=$(textdat_files) mem_cipher64=$peak_kib
file_list "$tmp/cipher.list"
fresh_viewer
run_checked run_plain "$textesc"
escplain_bytes=$(textdat_bytes) escplain_files=$(textdat_files)
file_list "$tmp/escplain.list"
fresh_viewer
run_checked run_cipher "$textesc"
esccipher_bytes=$(textdat_bytes) esccipher_files=$(textdat_files)
file_list "$tmp/esccipher.list"
fresh_viewer
run_checked run_xxd "$text64"
xxd_bytes=$(stat -c %s "$tmp/xxd.c")
fresh_viewer
run_checked run_floor "$plain_bytes"
run_checked run_floor "$cipher_bytes"
run_checked run_files "$tmp/plain.list"
fresh_viewer
run_checked run_files "$tmp/cipher.list"
fresh_viewer
run_checked run_files "$tmp/escplain.list"
fresh_viewer
run_checked run_files "$tmp/esccipher.list"

# Timed runs, in rounds, so a slow spell of the machine spreads over all commands. Each
# form's run and its floor run side by side (in turn which first), so that the two meet
# the machine alike: its speed is seen to change by half within seconds. Each round's
# ratio of the two is kept too.
t_plain="" t_cipher="" t_conv="" t_xxd="" t_fplain="" t_fcipher="" t_dplain="" t_dcipher=""
t_aplain="" t_atidy="" r_plain="" r_cipher="" r_tidy=""
t_bnow="" t_bbefore="" t_banow="" t_babefore="" t_benow="" t_bebefore=""
t_escplain="" t_esccipher="" t_descplain="" t_desccipher="" r_escplain="" r_esccipher=""
# side_by_side RUN FLOOR: times both, the one first that the round's number says;
# sets t_run and t_floor.
side_by_side() {
  if ((i % 2)); then
    fresh_viewer; t_run=$(elapsed "$@")
    fresh_viewer; t_floor=$(elapsed "${floor_cmd[@]}")
  else
    fresh_viewer; t_floor=$(elapsed "${floor_cmd[@]}")
    fresh_viewer; t_run=$(elapsed "$@")
  fi
}
for ((i = 1; i <= runs; i++)); do
  echo "Timed round $i of $runs ..." >&2
  floor_cmd=(run_files "$tmp/plain.list"); side_by_side run_plain "$text64"
  t_plain+=" $t_run" t_dplain+=" $t_floor" r_plain+=" $(ratio2 "$t_run" "$t_floor")"
  floor_cmd=(run_files "$tmp/cipher.list"); side_by_side run_cipher "$text64"
  t_cipher+=" $t_run" t_dcipher+=" $t_floor" r_cipher+=" $(ratio2 "$t_run" "$t_floor")"
  floor_cmd=(run_plain "$textaoz"); side_by_side run_tidy "$textaoz"
  t_atidy+=" $t_run" t_aplain+=" $t_floor" r_tidy+=" $(ratio2 "$t_run" "$t_floor")"
  floor_cmd=(run_files "$tmp/escplain.list"); side_by_side run_plain "$textesc"
  t_escplain+=" $t_run" t_descplain+=" $t_floor" r_escplain+=" $(ratio2 "$t_run" "$t_floor")"
  floor_cmd=(run_files "$tmp/esccipher.list"); side_by_side run_cipher "$textesc"
  t_esccipher+=" $t_run" t_desccipher+=" $t_floor" r_esccipher+=" $(ratio2 "$t_run" "$t_floor")"
  if [[ -n $before ]]; then
    floor_cmd=(run_before "$text64"); side_by_side run_plain "$text64"
    t_bnow+=" $t_run" t_bbefore+=" $t_floor"
    floor_cmd=(run_before "$textaoz"); side_by_side run_plain "$textaoz"
    t_banow+=" $t_run" t_babefore+=" $t_floor"
    floor_cmd=(run_before "$textesc"); side_by_side run_plain "$textesc"
    t_benow+=" $t_run" t_bebefore+=" $t_floor"
  fi
  fresh_viewer; t_conv+=" $(elapsed run_conv "$text64u8")"
  fresh_viewer; t_xxd+=" $(elapsed run_xxd "$text64")"
  fresh_viewer; t_fplain+=" $(elapsed run_floor "$plain_bytes")"
  fresh_viewer; t_fcipher+=" $(elapsed run_floor "$cipher_bytes")"
done
fresh_viewer
rm -f "$text64u8" "$textaoz" "$textesc"

read -r m_plain lo_plain hi_plain <<< "$(stats "$t_plain")"
read -r m_cipher lo_cipher hi_cipher <<< "$(stats "$t_cipher")"
read -r m_conv lo_conv hi_conv <<< "$(stats "$t_conv")"
read -r m_aplain lo_aplain hi_aplain <<< "$(stats "$t_aplain")"
read -r m_atidy lo_atidy hi_atidy <<< "$(stats "$t_atidy")"
read -r m_escplain lo_escplain hi_escplain <<< "$(stats "$t_escplain")"
read -r m_esccipher lo_esccipher hi_esccipher <<< "$(stats "$t_esccipher")"
read -r m_descplain lo_descplain hi_descplain <<< "$(stats "$t_descplain")"
read -r m_desccipher lo_desccipher hi_desccipher <<< "$(stats "$t_desccipher")"
read -r m_xxd lo_xxd hi_xxd <<< "$(stats "$t_xxd")"
read -r m_fplain lo_fplain hi_fplain <<< "$(stats "$t_fplain")"
read -r m_fcipher lo_fcipher hi_fcipher <<< "$(stats "$t_fcipher")"
read -r m_dplain lo_dplain hi_dplain <<< "$(stats "$t_dplain")"
read -r m_dcipher lo_dcipher hi_dcipher <<< "$(stats "$t_dcipher")"

# Peak memory on the large texts.
mem_rows=()
mem_row() {  # label kib secs status
  mem_rows+=("$(printf '%-42s %8s %8s %6s   %s' "$1" "$(to_mib "$2")" "$3" "$4" "$(met "$(to_mib "$2")" "<" 8)")")
}
mem_row "plain, 64 MiB text" "$mem_plain64" - 0
mem_row "enciphered, 64 MiB text" "$mem_cipher64" - 0
mem_row "converted, 64 MiB text as UTF-8, LF" "$mem_conv64" - 0
mem_row "Aozora text, plain" "$mem_aplain" - 0
mem_row "Aozora text, tidied (--aozora)" "$mem_atidy" - 0

if [[ $quick == 1 ]]; then
  echo "BENCH_QUICK=1: the 1 GiB runs are skipped" >&2
else
  # The 1 GiB runs write about 6 GiB (the text, then 1.2 GiB plain and 4.3 GiB enciphered
  # output in some 43,000 volumes). On a disk, deleting that many files once written back
  # can take minutes, so they run on tmpfs (/dev/shm) when it and the memory have room;
  # the figure they give, pagexgen's own peak memory, does not depend on the file system.
  gib_kib=$((1024 * 1024))
  big_root=$tmp
  if [[ -d /dev/shm && -w /dev/shm ]]; then
    shm_kib=$(df -Pk /dev/shm | awk 'NR == 2 {print $4}')
    ram_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
    if ((shm_kib > 7 * gib_kib && ram_kib > 12 * gib_kib)); then
      big=$(mktemp -d /dev/shm/pagex-bench.XXXXXX)
      big_root=$big
    fi
  fi
  avail_kib=$(df -Pk "$big_root" | awk 'NR == 2 {print $4}')
  if ((avail_kib < 7 * gib_kib)); then
    echo "bench.sh: less than 7 GiB free in $big_root: the 1 GiB runs are skipped" >&2
  else
    big_fs=$(stat -f -c %T "$big_root")
    echo "Generating a 1 GiB mixed text in $big_root ($big_fs) ..." >&2
    rm -f "$text64"
    text1g=$big_root/text1g.txt
    "$mktext" $((1024 * mib)) > "$text1g"
    saved_viewer=$viewer
    viewer=$big_root/viewer
    fresh_viewer
    echo "pagexgen (plain) on 1 GiB ..." >&2
    plain_cmd "$text1g"; peak "${cmd[@]}"
    [[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (plain, 1 GiB) failed with status $peak_rc"; }
    mem_row "plain, 1 GiB text ($big_fs)" "$peak_kib" "$peak_secs" "$peak_rc"
    fresh_viewer
    echo "pagexgen (enciphered) on 1 GiB ..." >&2
    cipher_cmd "$text1g"; peak "${cmd[@]}"
    [[ $peak_rc -eq 0 ]] || { cat "$log" >&2; die "pagexgen (enciphered, 1 GiB) failed with status $peak_rc"; }
    mem_row "enciphered, 1 GiB text ($big_fs)" "$peak_kib" "$peak_secs" "$peak_rc"
    rm -rf "$viewer" "$text1g"
    viewer=$saved_viewer
  fi
fi

echo "Generating a 100 MiB text without CR ..." >&2
textnocr=$tmp/textnocr.txt
"$mktext" $((100 * mib)) --mode nocr > "$textnocr"
cat "$textnocr" > /dev/null
fresh_viewer
# Read as it stands (--as-is): by default its LF line ends would end lines.
plain_cmd "$textnocr"; cmd+=(--as-is); peak "${cmd[@]}"
nocr_msg=$(tail -n 1 "$log")  # after the hint that the text has LF line ends
# Shown as UTF-8: taken as it is when it is UTF-8, converted from CP932 otherwise.
if ! iconv -f UTF-8 -t UTF-8 <<< "$nocr_msg" > /dev/null 2>&1; then
  nocr_msg=$(iconv -f CP932 -t UTF-8 <<< "$nocr_msg" 2>/dev/null || echo "(not readable as UTF-8 or CP932)")
fi
mem_row "plain, 100 MiB without CR (refused)" "$peak_kib" "$peak_secs" "$peak_rc"
fresh_viewer
cipher_cmd "$textnocr"; cmd+=(--as-is); peak "${cmd[@]}"
mem_row "enciphered, 100 MiB without CR (refused)" "$peak_kib" "$peak_secs" "$peak_rc"
fresh_viewer
# The same as UTF-8, read converted but with lone LFs as bytes of the line: one line.
iconv -f CP932 -t UTF-8 < "$textnocr" > "$tmp/textnocr-utf8.txt"
rm -f "$textnocr"
plain_cmd "$tmp/textnocr-utf8.txt"; cmd+=(--encoding=utf-8); peak "${cmd[@]}"
mem_row "converted, 100 MiB UTF-8, no CR (refused)" "$peak_kib" "$peak_secs" "$peak_rc"
fresh_viewer
rm -f "$tmp/textnocr-utf8.txt"

# The table.
echo
echo "64 MiB mixed text ($((64 * mib)) bytes; as UTF-8 with LF line ends $u8_bytes bytes)," \
  "$runs timed runs each after a warm-up run"
echo
printf '%-42s %8s %8s %8s   %s\n' "command" "median s" "min s" "max s" "output"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate, plain" "$m_plain" "$lo_plain" "$hi_plain" \
  "$plain_bytes bytes in $plain_files TextDat files"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate, enciphered" "$m_cipher" "$lo_cipher" "$hi_cipher" \
  "$cipher_bytes bytes in $cipher_files TextDat files"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate, converted (UTF-8, LF)" "$m_conv" "$lo_conv" "$hi_conv" \
  "$conv_bytes bytes in $conv_files TextDat files, the plain run's files: $conv_same"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate, Aozora text, plain" "$m_aplain" "$lo_aplain" "$hi_aplain" \
  "$aplain_bytes bytes in $aplain_files TextDat files"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate --aozora, same text" "$m_atidy" "$lo_atidy" "$hi_atidy" \
  "$atidy_bytes bytes in $atidy_files TextDat files"
printf '%-42s %8s %8s %8s   %s\n' "xxd -i" "$m_xxd" "$lo_xxd" "$hi_xxd" "$xxd_bytes bytes"
printf '%-42s %8s %8s %8s   %s\n' "floor: plain's files" "$m_dplain" "$lo_dplain" "$hi_dplain" \
  "$(all_bytes "$tmp/plain.list") bytes in $(wc -l < "$tmp/plain.list") files"
printf '%-42s %8s %8s %8s   %s\n' "floor: enciphered's files" "$m_dcipher" "$lo_dcipher" "$hi_dcipher" \
  "$(all_bytes "$tmp/cipher.list") bytes in $(wc -l < "$tmp/cipher.list") files"
printf '%-42s %8s %8s %8s   %s\n' "dd, plain's TextDat bytes, one file" "$m_fplain" "$lo_fplain" "$hi_fplain" \
  "$plain_bytes bytes"
printf '%-42s %8s %8s %8s   %s\n' "dd, enciphered's TextDat bytes, one file" "$m_fcipher" "$lo_fcipher" "$hi_fcipher" \
  "$cipher_bytes bytes"
echo
printf '%-42s %8s %8s   %s\n' "ratio of medians" "value" "target" "met"
r=$(ratio "$m_xxd" "$m_plain");      printf '%-42s %8s %8s   %s\n' "xxd / plain" "$r" ">= 40" "$(met "$r" ">=" 40)"
r=$(ratio "$m_xxd" "$m_cipher");     printf '%-42s %8s %8s   %s\n' "xxd / enciphered" "$r" ">= 20" "$(met "$r" ">=" 20)"
r=$(ratio2 "$m_plain" "$m_dplain");   printf '%-42s %8s %8s   %s\n' "plain / floor (same files)" "$r" "<= 1.5" "$(met "$r" "<=" 1.5)"
r=$(ratio2 "$m_cipher" "$m_dcipher"); printf '%-42s %8s %8s   %s\n' "enciphered / floor (same files)" "$r" "<= 1.5" "$(met "$r" "<=" 1.5)"
printf '%-42s %8s\n' "plain / floor, each round (median)" "$(stats "$r_plain" | cut -d' ' -f1)"
printf '%-42s %8s\n' "enciphered / floor, each round (median)" "$(stats "$r_cipher" | cut -d' ' -f1)"
r=$(ratio "$m_conv" "$m_plain");     printf '%-42s %8s %8s   %s\n' "converted / plain" "$r" "<= 2" "$(met "$r" "<=" 2)"
r=$(ratio2 "$m_atidy" "$m_aplain");  printf '%-42s %8s %8s   %s\n' "tidied / plain (Aozora text)" "$r" "<= 2" "$(met "$r" "<=" 2)"
printf '%-42s %8s\n' "tidied / plain, each round (median)" "$(stats "$r_tidy" | cut -d' ' -f1)"
if [[ -n $before ]]; then
  read -r m_bnow _ _ <<< "$(stats "$t_bnow")"
  read -r m_bbefore _ _ <<< "$(stats "$t_bbefore")"
  read -r m_banow _ _ <<< "$(stats "$t_banow")"
  read -r m_babefore _ _ <<< "$(stats "$t_babefore")"
  printf '%-42s %8s   %s\n' "plain now / before, mixed text" "$(ratio2 "$m_bnow" "$m_bbefore")" \
    "($m_bnow s / $m_bbefore s; before: $before)"
  printf '%-42s %8s   %s\n' "plain now / before, Aozora text" "$(ratio2 "$m_banow" "$m_babefore")" \
    "($m_banow s / $m_babefore s)"
fi
r=$(ratio "$m_plain" "$m_fplain");   printf '%-42s %8s\n' "plain / dd into one file" "$r"
r=$(ratio "$m_cipher" "$m_fcipher"); printf '%-42s %8s\n' "enciphered / dd into one file" "$r"
echo
echo "64 MiB escape-heavy text (mktext --mode escapes), $runs timed runs each after a warm-up run"
echo
printf '%-42s %8s %8s %8s   %s\n' "command" "median s" "min s" "max s" "output"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate, plain" "$m_escplain" "$lo_escplain" "$hi_escplain" \
  "$escplain_bytes bytes in $escplain_files TextDat files"
printf '%-42s %8s %8s %8s   %s\n' "pagexgen generate, enciphered" "$m_esccipher" "$lo_esccipher" "$hi_esccipher" \
  "$esccipher_bytes bytes in $esccipher_files TextDat files"
printf '%-42s %8s %8s %8s   %s\n' "floor: plain's files" "$m_descplain" "$lo_descplain" "$hi_descplain" \
  "$(all_bytes "$tmp/escplain.list") bytes in $(wc -l < "$tmp/escplain.list") files"
printf '%-42s %8s %8s %8s   %s\n' "floor: enciphered's files" "$m_desccipher" "$lo_desccipher" "$hi_desccipher" \
  "$(all_bytes "$tmp/esccipher.list") bytes in $(wc -l < "$tmp/esccipher.list") files"
echo
printf '%-42s %8s %8s   %s\n' "ratio of medians" "value" "target" "met"
r=$(ratio2 "$m_escplain" "$m_descplain");   printf '%-42s %8s %8s   %s\n' "plain / floor (same files)" "$r" "<= 1.5" "$(met "$r" "<=" 1.5)"
r=$(ratio2 "$m_esccipher" "$m_desccipher"); printf '%-42s %8s %8s   %s\n' "enciphered / floor (same files)" "$r" "<= 1.5" "$(met "$r" "<=" 1.5)"
printf '%-42s %8s\n' "plain / floor, each round (median)" "$(stats "$r_escplain" | cut -d' ' -f1)"
printf '%-42s %8s\n' "enciphered / floor, each round (median)" "$(stats "$r_esccipher" | cut -d' ' -f1)"
if [[ -n $before ]]; then
  read -r m_benow _ _ <<< "$(stats "$t_benow")"
  read -r m_bebefore _ _ <<< "$(stats "$t_bebefore")"
  printf '%-42s %8s   %s\n' "plain now / before, escape-heavy text" "$(ratio2 "$m_benow" "$m_bebefore")" \
    "($m_benow s / $m_bebefore s)"
fi
echo
printf '%-42s %8s %8s %6s   %s\n' "peak memory (max RSS) of pagexgen" "MiB" "s" "exit" "< 8 MiB"
printf '%s\n' "${mem_rows[@]}"
echo
echo "pagexgen on the text without CR said: $nocr_msg"
echo "pagexgen --aozora on the Aozora text said: $atidy_said"
