#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR/fuzz for SECONDS each (called by
# scripts/sanitize.sh --fuzz). Each target first writes its seed inputs;
# the corpus it grows stays in BUILD_DIR/fuzz/corpus/<target> for the next
# run. A crash, a sanitizer report, a leak or a time-out leaves the input in
# BUILD_DIR/fuzz/findings/<target>/ and fails the run.
set -uo pipefail
build="${1:?build folder}"
seconds="${2:-60}"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/scripts/sanitize.supp:print_suppressions=0"

failed=()
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  seeds="$build/fuzz/seeds/$name"
  corpus="$build/fuzz/corpus/$name"
  findings="$build/fuzz/findings/$name"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$findings"
  LEDSIGN_FUZZ_SEEDS="$seeds" "$target" >/dev/null 2>&1
  echo "== $name ($seconds s, $(ls "$seeds" | wc -l) seeds)"
  log="$build/fuzz/$name.log"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
       -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$log" | tail -n 2
  else
    failed+=("$name")
    grep -E "ERROR:|runtime error|SUMMARY|Test unit written" "$log" | head -n 10
    echo "   (whole output in $log)"
  fi
done
if ((${#failed[@]})); then
  echo "Fuzz targets with findings: ${failed[*]}"
  exit 1
fi
