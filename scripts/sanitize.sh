#!/usr/bin/env bash
# Builds the plug-in and the careless-host tests (our own host driving the built .clap through
# its C ABI) under a sanitizer, the framework included, and runs the tests in a virtual X server,
# each in a process of its own.
#   address: every careless-host test under the address sanitizer (build-asan)
#   thread:  the cases where the host's audio thread runs while its main thread deactivates and
#            activates again, under the thread sanitizer (build-tsan-host)
# Usage: scripts/sanitize.sh [address|thread] [BUILD_DIR]
# Exits non-zero when a test fails or the sanitizer reports anything; reports are kept in
# BUILD_DIR/sanitizer-logs.
set -euo pipefail

mode="${1:-address}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"

case "$mode" in
    address)
        build_dir="${2:-$repo/build-asan}"
        sanitizer="-fsanitize=address"
        # A host that exits with instances alive leaves them to the system: no leak check there.
        groups=("CarelessHostExit" "CarelessHost" )
        excluded=("" "CarelessHostExit")
        options=("detect_leaks=0" "detect_leaks=1")
        variable=ASAN_OPTIONS
        ;;
    thread)
        build_dir="${2:-$repo/build-tsan-host}"
        sanitizer="-fsanitize=thread"
        groups=("CarelessHost(AudioThread|HeldProcess|ProcessWhileInactive|RepeatedMisuse)")
        excluded=("")
        options=("second_deadlock_stack=1")
        variable=TSAN_OPTIONS
        ;;
    *)
        echo "usage: $0 [address|thread] [BUILD_DIR]" >&2
        exit 2
        ;;
esac

# GCC: the executables and the plug-in they load share one sanitizer runtime (a shared library).
flags="$sanitizer -fno-omit-frame-pointer -g"
CC=gcc CXX=g++ cmake -S "$repo" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target QuorvelVerb qvhost quorvel_clap_careless_host_tests

logs="$build_dir/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"

status=0
for i in "${!groups[@]}"; do
    # A report ends the process at once (a forked child as well), and is also written to the logs.
    export "$variable=halt_on_error=1 log_path=$logs/report ${options[$i]}"
    exclude=()
    [ -n "${excluded[$i]}" ] && exclude=(-E "${excluded[$i]}")
    (cd "$build_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --output-on-failure -R "${groups[$i]}" "${exclude[@]}") || status=1
done

reports=$(cat "$logs"/report* 2>/dev/null | grep -c -E '^(==[0-9]+==ERROR|WARNING: ThreadSanitizer)' || true)
if [ "$reports" -gt 0 ]; then
    cat "$logs"/report*
    status=1
fi
echo "$mode sanitizer: $reports reports (in $logs)"
exit "$status"
