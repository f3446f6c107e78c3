#!/usr/bin/env bash
# Builds the state-loading fuzzer with clang (address, undefined and fuzzer sanitizers) and
# runs it for the given number of seconds over the committed seed corpus, with a dictionary of
# the state formats' tokens and hostile XML constructs.
# Usage: scripts/fuzz-state.sh SECONDS [BUILD_DIR]   (BUILD_DIR defaults to build-fuzz)
# Exits non-zero on any finding (crash, sanitizer report, leak, failed check, slow input,
# memory limit); the input that caused it is left in BUILD_DIR/fuzz-artifacts.
set -euo pipefail

seconds="${1:?usage: fuzz-state.sh SECONDS [BUILD_DIR]}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${2:-$repo/build-fuzz}"
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"
jobs="${JOBS:-$(nproc)}"

# The whole build, the framework included, carries the sanitizers, so a fault inside the
# framework's parsers shows as well as one in our code.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"

# A cache made for another source tree or compiler cannot be reused.
cache="$build_dir/CMakeCache.txt"
if [ -f "$cache" ] && ! { grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$repo" "$cache" \
                          && grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$cache"; }; then
    rm -rf "$cache" "$build_dir/CMakeFiles"
fi

CC=clang CXX=clang++ cmake -S "$repo" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF \
    -DQUORVEL_FUZZ=ON \
    -DCMAKE_C_FLAGS="$sanitizers" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target quorvel_state_fuzzer

# New inputs go to a scratch corpus so the committed seeds stay small.
work_corpus="$build_dir/fuzz-corpus"
artifacts="$build_dir/fuzz-artifacts/"
log="$build_dir/fuzz-state.log"
mkdir -p "$work_corpus" "$artifacts"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"

echo "Fuzzing setStateInformation for ${seconds} s (log: $log)"
status=0
"$build_dir/bin/quorvel_state_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=65536 \
    -rss_limit_mb=2048 \
    -malloc_limit_mb=512 \
    -timeout=10 \
    -detect_leaks=1 \
    -print_final_stats=1 \
    -dict="$repo/tools/fuzz/state.dict" \
    -artifact_prefix="$artifacts" \
    "$work_corpus" "$repo/tools/fuzz/corpus" >"$log" 2>&1 || status=$?

stat_of() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
executions="$(stat_of number_of_executed_units)"
elapsed="$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1 || true)"

if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|state fuzzer:' "$log"; then
    tail -n 60 "$log"
    echo "FUZZ FAILED (exit $status) after ${executions:-?} executions; inputs in $artifacts"
    exit "$(( status == 0 ? 1 : status ))"
fi

echo "fuzz-state: ${elapsed:-?}; executions ${executions:-?}, $(stat_of average_exec_per_sec) exec/s," \
     "peak RSS $(stat_of peak_rss_mb) MB, corpus $(ls "$work_corpus" | wc -l) inputs: no findings"
