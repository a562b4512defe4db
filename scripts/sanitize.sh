#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs every test program whole, one process each. With
# --fuzz it also builds the fuzz targets of fuzz/ (libFuzzer) and runs each
# for a bounded time on a small seed corpus this script writes.
#
#   bash scripts/sanitize.sh            # build and run the test programs
#   bash scripts/sanitize.sh --fuzz     # and then every fuzz target
#   FUZZ_SECONDS=300 bash scripts/sanitize.sh --fuzz
#
# Not part of CI: the build is a second full build with clang. Any report of
# either sanitizer ends the program that shows it (UBSan does not recover), so
# a test program that passes whole is clean.
#
# SANITIZE_SKIP may hold a GoogleTest filter of tests to leave out (for
# example "OfficeConversion.*", which only drives LibreOffice as an external
# process and takes minutes); by default every test runs.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz=0
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    *) echo "usage: $0 [--fuzz]" >&2; exit 2 ;;
  esac
done

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
jobs="${JOBS:-4}"
dir=build-asan

# fuzzer-no-link only adds the coverage counters libFuzzer steers by; the test
# programs run with them as they run without. -O1 with line tables keeps the
# build short and the reports' stacks exact.
flags="-O1 -gline-tables-only -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DLEDSIGN_BUILD_FUZZ=ON
fi
programs=(test_common test_render test_effects test_model test_card test_ui)
targets=("${programs[@]}")
if ((fuzz)); then targets+=(fuzz_all); fi
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

supp="$PWD/scripts/sanitize.supp"
export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the leak checker of this clang follows the
# thread-local blocks of loaded modules through that call and, at the exit of
# a program that loaded many (test_render), walks a block range that is no
# memory and crashes ("Tracer caught signal 11") instead of checking. Without
# it those blocks are no roots: a leak is still found, at worst one more is
# reported, never one fewer.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"

skip="${SANITIZE_SKIP:-}"
failed=()
for p in "${programs[@]}"; do
  echo "== $p"
  log="$dir/$p.log"
  if "$dir/tests/$p" ${skip:+--gtest_filter="-$skip"} >"$log" 2>&1; then
    tail -n 3 "$log"
  else
    failed+=("$p")
    grep -E "ERROR: (Address|Leak)Sanitizer|runtime error|SUMMARY|FAILED" "$log" | head -n 20 || true
    echo "   (whole output in $log)"
  fi
done

if ((fuzz)); then
  bash fuzz/run.sh "$dir" "${FUZZ_SECONDS:-60}" || failed+=(fuzz)
fi

if ((${#failed[@]})); then
  echo "Sanitizer run NOT clean: ${failed[*]}"
  exit 1
fi
echo "Sanitizer run clean."
