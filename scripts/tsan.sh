#!/usr/bin/env bash
# Builds the in-process CLAP tests, with the plug-in's adapter, processor and JUCE statically
# linked into each test program, under clang's thread sanitizer, and runs them: the audio
# thread and the message thread at work together, host values arriving on the audio thread,
# and edits on the message thread. Not part of CI (it rebuilds JUCE instrumented). The test
# programs carry the sanitizer's runtime statically; the plug-in module, which they build but
# do not load, links against the shared one.
# Usage: scripts/tsan.sh [BUILD_DIR]   (BUILD_DIR defaults to build-tsan)
# Exits non-zero when a test fails or the sanitizer reports anything; reports are in
# BUILD_DIR/tsan-logs.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$repo/build-tsan}"
jobs="${JOBS:-$(nproc)}"
flags="-fsanitize=thread -fno-omit-frame-pointer -g"
tests=(quorvel_clap_concurrency_tests quorvel_clap_host_value_tests quorvel_clap_inprocess_tests)

CC=clang CXX=clang++ cmake -S "$repo" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread -shared-libsan" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target "${tests[@]}"

logs="$build_dir/tsan-logs"
rm -rf "$logs"
mkdir -p "$logs"
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 log_path=$logs/report"

run() { if command -v xvfb-run >/dev/null; then xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; else "$@"; fi; }

status=0
for test in "${tests[@]}"; do
    echo "== $test"
    run "$build_dir/bin/$test" || status=$?
done

reports="$(cat "$logs"/report* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)"
echo "thread sanitizer: $reports reports (in $logs)"
[ "$status" -eq 0 ] && [ "$reports" -eq 0 ]
