#!/usr/bin/env bash
# Builds the plug-in and the careless-host tests (our own host driving the built .clap through
# its C ABI) under a sanitizer, the framework included, and runs the tests in a virtual X server,
# each in a process of its own.
#   address: every careless-host test under the address sanitizer (build-asan)
#   thread:  the cases where the host's audio thread runs while its main thread deactivates and
#            activates again, and loader threads creating plug-ins at once, under the thread
#            sanitizer (build-tsan-host)
# Usage: scripts/sanitize.sh [address|thread] [BUILD_DIR]
# Exits non-zero when a test fails or the sanitizer reports anything; reports are kept in
# BUILD_DIR/sanitizer-logs.
set -euo pipefail

mode="${1:-address}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"

case "$mode" in
    address) build_dir="${2:-$repo/build-asan}" ;;
    thread) build_dir="${2:-$repo/build-tsan-host}" ;;
    *) echo "usage: $0 [address|thread] [BUILD_DIR]" >&2; exit 2 ;;
esac

# GCC: the test programs and the plug-in they load share one sanitizer runtime (a shared library).
flags="-fsanitize=$mode -fno-omit-frame-pointer -g"
CC=gcc CXX=g++ cmake -S "$repo" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target QuorvelVerb qvhost quorvel_clap_careless_host_tests

logs="$build_dir/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"

status=0
# run SANITIZER_OPTIONS CTEST_SELECTION...: a report ends the process at once (a forked child as
# well) and is also written to the logs.
run() {
    local options="halt_on_error=1 log_path=$logs/report $1"
    shift
    (cd "$build_dir" && ASAN_OPTIONS="$options" TSAN_OPTIONS="$options" \
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -L careless_host "$@") || status=1
}

if [ "$mode" = address ]; then
    # A host that exits with instances alive leaves them to the system: no leak check there.
    run detect_leaks=0 -R CarelessHostExit
    run detect_leaks=1 -E CarelessHostExit
else
    run second_deadlock_stack=1 -R "CarelessHost(AudioThread|HeldProcess|ProcessWhileInactive|RepeatedMisuse|LoaderThreads\.)"
fi

reports=$(cat "$logs"/report* 2>/dev/null | grep -c -E '^(==[0-9]+==ERROR|WARNING: ThreadSanitizer)' || true)
if [ "$reports" -gt 0 ]; then
    cat "$logs"/report*
    status=1
fi
echo "$mode sanitizer: $reports reports (in $logs)"
exit "$status"
