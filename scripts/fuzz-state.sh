#!/usr/bin/env bash
# Builds the state-loading fuzzer with clang (address, undefined and fuzzer sanitizers) and
# runs it for the given number of seconds over the committed seed corpus.
# Usage: scripts/fuzz-state.sh SECONDS [BUILD_DIR]
# Exits non-zero on any finding (crash, sanitizer report, leak, failed check, memory limit).
set -euo pipefail

seconds="${1:?usage: fuzz-state.sh SECONDS [BUILD_DIR]}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${2:-$repo/build-fuzz}"
jobs="${JOBS:-$(nproc)}"

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF \
    -DQUORVEL_FUZZ=ON \
    -DCMAKE_C_FLAGS="$sanitizers" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer"
cmake --build "$build_dir" -j "$jobs" --target quorvel_state_fuzzer

# New inputs go to a scratch corpus so the committed seeds stay small.
work_corpus="$build_dir/fuzz-corpus"
artifacts="$build_dir/fuzz-artifacts/"
mkdir -p "$work_corpus" "$artifacts"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"

"$build_dir/bin/quorvel_state_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=65536 \
    -rss_limit_mb=2048 \
    -malloc_limit_mb=512 \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts" \
    "$work_corpus" "$repo/tools/fuzz/corpus"
