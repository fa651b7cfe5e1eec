#!/usr/bin/env bash
# How fast machine time runs headless: a pet sits in the care loop for ten
# minutes of machine time (complaining, as pets do); prints the seconds of
# machine time per second of wall time.
# Usage: bench/headless_speed.sh [BUILD_DIR] [MACHINE_SECONDS]
set -euo pipefail
build=${1:-build}
span=${2:-600}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# Runs nuppel headless in the scratch game directory; on a failure says why
# and ends with nuppel's status.
run() {
    local status=0
    NUPPEL_HOME="$home" "$build/nuppel" --headless "$@" >/dev/null 2>"$home/stderr.txt" || status=$?
    if [[ $status -eq 3 ]]; then
        echo "headless_speed: a span of $span s reaches nuppel's headless timeout" \
            "(3600 s of machine time by default), which stopped the run; measure a shorter span" >&2
    elif [[ $status -ne 0 ]]; then
        echo "headless_speed: nuppel failed with status $status:" >&2
        cat "$home/stderr.txt" >&2
    fi
    return $status
}

script="$home/script.txt"
printf 'wait %s\nkey ESC\nwait 30\n' "$span" >"$script"
# A first run installs and hatches; the measured run is an ordinary start.
printf 'wait 20\nkey ESC\nwait 30\n' >"$home/first.txt"
run --script "$home/first.txt"
start=$(date +%s.%N)
run --start "2026-12-23 10:00:00" --script "$script"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v span="$span" 'BEGIN {
    wall = e - s
    printf "care loop, headless: %.0f s of machine time in %.2f s of wall time = %.0f x\n", span, wall, span / wall
}'
