#!/usr/bin/env bash
# fuzz.sh FUZZ_BUILD_DIR [SECONDS]
# Bounded libFuzzer run of textdat_fuzz. The corpus grows in FUZZ_BUILD_DIR/corpus and is
# seeded from tests/fuzz/corpus; a failing input is kept in FUZZ_BUILD_DIR/artifacts/.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(dirname "$here")
dir=$(realpath -m "$1")
seconds=${2:-20}
fuzzer=$dir/textdat_fuzz

if [[ ! -x $fuzzer ]]; then
  if compgen -G "$src/tests/fuzz/*.cpp" >/dev/null; then
    echo "fuzz: $fuzzer was not built" >&2
    exit 1
  fi
  echo "fuzz: skipped, tests/fuzz has no sources yet"
  exit 0
fi

mkdir -p "$dir/corpus" "$dir/artifacts"
seeds=()
[[ -d $src/tests/fuzz/corpus ]] && seeds+=("$src/tests/fuzz/corpus")
log=$dir/fuzz.log

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
set +e
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
  "$dir/corpus" "${seeds[@]}" >"$log" 2>&1
rc=$?
set -e

if [[ $rc -ne 0 ]]; then
  tail -n 80 "$log"
  echo "fuzz: textdat_fuzz FAILED (exit $rc); log $log, inputs in $dir/artifacts/"
  exit 1
fi
done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 || true)
echo "fuzz: textdat_fuzz passed: ${done_line:-finished} (corpus $(ls "$dir/corpus" | wc -l) files)"
