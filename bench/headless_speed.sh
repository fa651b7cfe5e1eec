#!/usr/bin/env bash
# How fast machine time runs headless, and how much memory a headless run
# takes: a pet that lives already is looked after for ten minutes of machine
# time by a script (the title passed with a key, then feeding and cleaning
# every half minute, as a player would, while the pet complains of what is
# left undone). Prints the seconds of machine time per second of wall time
# and the peak resident memory of the run (nuppel and its title program).
#
#   bench/headless_speed.sh [BUILD_DIR] [MACHINE_SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=${1:-build}
span=${2:-600}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

make_pet "$build" "$scratch/home"
script="$scratch/care.txt"
{
    echo "key SPACE"
    for ((t = 0; t < span; t += 30)); do
        printf 'wait 1\nkey 1\nwait 1\nkey 1\nwait 13\nkey 3\nwait 15\n'
    done
    printf 'key ESC\nwait 30\n'
} >"$script"

status=0
started=$EPOCHREALTIME
# GNU time reports the largest resident size of nuppel and of the title
# program it waited for.
/usr/bin/time -f '%e %M' -o "$scratch/time.txt" \
    "$build/nuppel" --headless --home "$scratch/home" --start "2026-12-23 10:00:00" \
    --script "$script" --sound-log "$scratch/sound.log" --timeout "$((span + 600))" \
    >/dev/null 2>"$scratch/stderr.txt" || status=$?
ended=$EPOCHREALTIME
if [[ $status -ne 0 ]]; then
    echo "headless_speed: nuppel failed with status $status:" >&2
    cat "$scratch/stderr.txt" >&2
    exit 1
fi
read -r _ peak_kb <"$scratch/time.txt"
wall=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')
# The run's own end in machine time: its last note (the goodbye's beeps).
machine=$(awk 'END { print $1 + $3 }' "$scratch/sound.log")
ratio=$(awk -v m="$machine" -v w="$wall" 'BEGIN { printf "%.0f", m / w }')
printf 'care loop, headless: %.0f s of machine time in %.2f s of wall time = %s x; peak memory %s KiB\n' \
    "$machine" "$wall" "$ratio" "$peak_kb"
result headless_machine_s "$machine"
result headless_wall_s "$wall"
result headless_speed_x "$ratio"
result rss_headless_kb "$peak_kb"
