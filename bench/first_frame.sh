#!/usr/bin/env bash
# How long a player waits for the window's first picture: nuppel is started
# on a pet that lives already, on a virtual X display, and the moment the
# window is first handed a frame is noted from outside (bench/first_frame_shim
# put in front of SDL). Prints the median and the slowest of several starts,
# from the start of the process.
#
#   bench/first_frame.sh BUILD_DIR [STARTS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:-build}" && pwd)
starts=${2:-7}
in_xvfb "$0" "$build" "$starts"

shim="$build/bench/libnuppel_first_frame.so"
[[ -f "$shim" ]] || { echo "first_frame: $shim is missing (built with SDL)" >&2; exit 1; }
scratch=$(mktemp -d)
pid=
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

make_pet "$build" "$scratch/home"
times=()
for ((i = 0; i < starts; ++i)); do
    rm -f "$scratch/started" "$scratch/shown"
    (
        printf '%s\n' "$EPOCHREALTIME" >"$scratch/started"
        exec env NUPPEL_HOME= LD_PRELOAD="$shim" NUPPEL_BENCH_FIRST_FRAME="$scratch/shown" \
            SDL_AUDIODRIVER=dummy "$build/nuppel" --frontend sdl --home "$scratch/home" \
            2>"$scratch/nuppel.log"
    ) &
    pid=$!
    waited=0
    while [[ ! -s "$scratch/shown" && $waited -lt 1000 ]]; do
        sleep 0.01
        waited=$((waited + 1))
    done
    if [[ ! -s "$scratch/shown" ]]; then
        echo "first_frame: no picture within 10 s" >&2
        cat "$scratch/nuppel.log" >&2
        exit 1
    fi
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
    times+=("$(awk -v a="$(<"$scratch/started")" -v b="$(<"$scratch/shown")" 'BEGIN { printf "%.1f", 1000 * (b - a) }')")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(sed -n "$(((starts + 1) / 2))p" <<<"$sorted")
slowest=$(tail -1 <<<"$sorted")
echo "first picture in the window: median ${median} ms, slowest ${slowest} ms of ${starts} starts (${times[*]})"
result first_frame_ms "$median"
result first_frame_slowest_ms "$slowest"
