#!/usr/bin/env bash
# The animations' durations at speed 1000, in machine time and in the wall
# time of the SDL window on a virtual X display, side by side: hatching, the
# three effects of the screen wipe, and the broom by the pet's age.
#
#   bench/scene_durations.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool="$build/bench/nuppel_scene_durations"

# Run ourselves again inside a virtual display of our own.
if [[ -z "${NUPPEL_BENCH_IN_XVFB:-}" ]]; then
    exec env NUPPEL_BENCH_IN_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$0" "$build"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "SDL window under Xvfb (wall time follows machine time):"
NUPPEL_HOME="$home" SDL_AUDIODRIVER=dummy "$tool" --frontend sdl
echo
echo "Headless, for comparison (machine time the same, wall time as fast as it goes):"
NUPPEL_BENCH_RESULTS= NUPPEL_HOME="$home" "$tool" --headless
