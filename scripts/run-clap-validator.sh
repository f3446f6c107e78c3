#!/usr/bin/env bash
# Runs the public CLAP validator (clap-validator) on the built plug-in, out of process and then
# in process, when CLAP_VALIDATOR names its executable; without it, says so and passes.
# Fails on any failed or crashed test, and when the validator ends without its summary line
# (a crash in process takes the validator down with it) or with a non-zero status.
# Usage: scripts/run-clap-validator.sh [PLUGIN.clap]   (default build/QuorvelVerb.clap)
# The whole output of each run lands beside the plug-in in clap-validator-<mode>.log.
set -uo pipefail

plugin="${1:-build/QuorvelVerb.clap}"
validator="${CLAP_VALIDATOR:-}"

if [ -z "$validator" ]; then
    echo "clap-validator: CLAP_VALIDATOR is not set; not run"
    exit 0
fi
if [ ! -x "$validator" ]; then
    echo "clap-validator: CLAP_VALIDATOR=$validator is not an executable file" >&2
    exit 1
fi
if [ ! -f "$plugin" ]; then
    echo "clap-validator: no plug-in at $plugin" >&2
    exit 1
fi

# The sections of the tests that failed or crashed, from the validator's uncoloured report.
failed_sections() {
    awk '/^│ ┌─ / { section = "" }
         /^│ /    { section = section $0 "\n" }
         /^│ └── (FAILED|CRASHED)/ { printf "%s", section }'
}

status=0
for mode in out-of-process in-process; do
    args=(validate)
    [ "$mode" = in-process ] && args+=(--in-process)
    log="$(dirname "$plugin")/clap-validator-$mode.log"

    timeout 600 "$validator" "${args[@]}" "$plugin" >"$log" 2>&1
    exit_code=$?
    report="$(sed 's/\x1b\[[0-9;]*m//g' "$log")"

    # "44 tests run, 33 passed, 0 failed, 0 warnings, 11 skipped"; crashed tests count as failed.
    summary="$(grep -E '^[0-9]+ tests run, ' <<<"$report" | tail -n 1)"
    failed="$(sed -nE 's/.*[^0-9]([0-9]+) failed.*/\1/p' <<<"$summary")"
    crashed="$(grep -cE '└── CRASHED' <<<"$report")"

    echo "clap-validator ($mode): ${summary:-no summary line}"
    if [ -z "$summary" ] || [ -z "$failed" ] || [ "$failed" -ne 0 ] || [ "$crashed" -ne 0 ] || [ "$exit_code" -ne 0 ]; then
        echo "clap-validator ($mode): FAILED (exit code $exit_code, $crashed crashed); full report in $log" >&2
        failed_sections <<<"$report" >&2
        [ -n "$summary" ] || tail -n 20 <<<"$report" >&2
        status=1
    fi
done
exit "$status"
