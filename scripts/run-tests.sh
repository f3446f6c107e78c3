#!/usr/bin/env bash
# Runs every test with ctest inside a virtual X server (the editor tests open real windows).
set -euo pipefail
build_dir="${1:-build}"
cd "$build_dir"
jobs="$(nproc)"
exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs"
