#!/usr/bin/env bash
# The main job's last step: renders a short demo through the installed plug-in at its factory
# defaults with our command-line host, draws the editor beside it (offscreen, no display
# needed), and says where both files are.
set -euo pipefail
build_dir="$(cd "${1:-build}" && pwd)"
plugin="$HOME/.clap/QuorvelVerb.clap"
host="$build_dir/bin/qvhost"
out_dir="$build_dir/demo"
out="$out_dir/quorvel-verb-demo.wav"
screenshot="$out_dir/quorvel-verb-editor.png"

mkdir -p "$out_dir"
echo "Plug-in: $plugin"
"$host" info "$plugin" | sed -n '1,12p'
# Short noise bursts every half second for 4 s, then 4 s of tail.
"$host" render "$plugin" --signal clicks --seconds 4 --tail 4 --rate 48000 --block 512 --out "$out"
echo "Demo written to: $out"
# The console at the factory defaults after two seconds of noise: meters, rings and tail lit.
"$build_dir/bin/quorvel_snapshot" "$screenshot" --noise 2
