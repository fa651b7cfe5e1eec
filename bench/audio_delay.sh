#!/usr/bin/env bash
# How far the sound lags its picture in the window under Xvfb, with SDL's
# file driver for a sound card that keeps real time (one 10 ms buffer every
# 10 ms): once as it is, once with every core but one kept busy.
#
#   bench/audio_delay.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:-build}" && pwd)
in_xvfb "$0" "$build"

tool="$build/bench/nuppel_audio_delay"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for load in "" --load; do
    NUPPEL_HOME="$scratch/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=10 \
        SDL_DISKAUDIOFILE="$scratch/sound.raw" "$tool" --frontend sdl $load
done
