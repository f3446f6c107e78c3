#!/usr/bin/env bash
# The main job: shows what the installed plug-in reports about itself.
set -euo pipefail
build_dir="${1:-build}"
plugin="$HOME/.clap/QuorvelVerb.clap"
echo "Plug-in: $plugin"
nm -D --defined-only "$plugin"
