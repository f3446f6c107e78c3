#!/usr/bin/env bash
# Runs every test with ctest inside a virtual X server (the editor tests open real windows),
# then, once they pass, the public CLAP validator on the built plug-in (when CLAP_VALIDATOR names
# it), the careless-host tests under the address and thread sanitizers, and
# fuzzes state loading for QUORVEL_FUZZ_SECONDS (default 60; 0 skips it).
set -euo pipefail
scripts="$(cd "$(dirname "$0")" && pwd)"
build_dir="${1:-build}"
jobs="$(nproc)"
(cd "$build_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs")

bash "$scripts/run-clap-validator.sh" "$build_dir/QuorvelVerb.clap"

bash "$scripts/sanitize.sh" address
bash "$scripts/sanitize.sh" thread

fuzz_seconds="${QUORVEL_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
    bash "$scripts/fuzz-state.sh" "$fuzz_seconds"
fi
