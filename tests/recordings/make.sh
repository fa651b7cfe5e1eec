#!/usr/bin/env bash
# Makes the recordings of real play that CTest replays: each run is played in
# the game's window on a virtual X display, with keys sent through the X
# server as a player presses them, and recorded with --record. Run it again
# whenever the game's behaviour changes on purpose; every recording it makes
# is replayed once before it replaces the old one.
#
#   tests/recordings/make.sh [BUILD_DIR] [NAME...]
#
# Needs Xvfb and xdotool (script/setup installs them). Takes a few minutes:
# the window plays at the game's own pace.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
shift || true
nuppel=$build/nuppel
[ -x "$nuppel" ] || { echo "make.sh: no $nuppel; build first" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "make.sh: needs $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/nuppel-aufnahmen-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, on the first free number from 140.
for n in $(seq 140 180); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "make.sh: no Xvfb display" >&2; exit 1; }

# The pet's record: twelve lines, CR LF. $1 age, $2 satiety, $3 neglect,
# $4 saved date (MM-DD-YYYY), $5 saved time.
record() {
    printf '"nein"\r\n%s\r\n2\r\n%s\r\n%s\r\n123\r\n"%s"\r\n30\r\n0\r\n123\r\n123\r\n"%s"\r\n' \
        "$1" "$2" "$3" "$4" "$5"
}

# A game directory holding a pet: both copies of the record and of the birth
# date, the path file and the speed count.
pet_home() {
    local home=$1
    mkdir -p "$home/laufwerk-c"
    record "$2" "$3" "$4" "$5" "$6" > "$home/laufwerk-c/nuppel.npl"
    cp "$home/laufwerk-c/nuppel.npl" "$home/nuppel.npl"
    printf '"%s"\r\n' "$7" > "$home/geboren.npl"
    cp "$home/geboren.npl" "$home/laufwerk-c/geboren.npl"
    printf '%s\r\n' "$home" > "$home/pfad.npl"
    printf '1000\r\n' > "$home/speed.txt"
    printf '"nein"\r\n' > "$home/titel.npl"
}

window=""
# Starts the game in the window, recording into $2, on the game directory $1.
start_game() {
    NUPPEL_HOME=$1 NUPPEL_PRINTER="file:$work/drucker.txt" SDL_AUDIODRIVER=dummy \
        "$nuppel" --frontend sdl --mute --record "$2" 2>>"$work/stderr.txt" &
    game_pid=$!
    window=""
    for _ in $(seq 1 150); do
        window=$(xdotool search --name '^Nuppelchen' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "make.sh: the window never came" >&2; cat "$work/stderr.txt" >&2; exit 1; }
    xdotool mousemove --window "$window" 40 40
}
press() {
    xdotool key --window "$window" "$1" 2>/dev/null || xdotool key "$1"
    sleep "$2"
}
# Waits for the title program and passes it with a key once its chick is up.
pass_title() {
    for _ in $(seq 1 150); do
        pgrep -P "$game_pid" -x vorspann >/dev/null && break
        sleep 0.1
    done
    sleep 8
    press space 4
}
end_game() {
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    if [ "$status" -ne 0 ]; then
        echo "make.sh: the game ended with status $status" >&2
        cat "$work/stderr.txt" >&2
        exit 1
    fi
}
# Replays the new recording, and only when it comes out the same puts it in
# place of the old one.
keep() {
    local name=$1
    if ! "$nuppel" --replay "$work/$name"; then
        echo "make.sh: the recording $name does not replay the same" >&2
        exit 1
    fi
    rm -rf "${here:?}/$name"
    cp -r "$work/$name" "$here/$name"
    echo "make.sh: $name recorded"
}

today=$(date +%m-%d-%Y)
yesterday=$(date -d yesterday +%m-%d-%Y)
now=$(date +%H:%M:%S)

# A first start in an empty game directory: the installation, the egg that
# hatches, the three birth messages; then the first meal and ESC.
erster_start() {
    mkdir -p "$work/erster-start-spiel"
    start_game "$work/erster-start-spiel" "$work/erster-start"
    sleep 22
    press 1 5
    press Escape 0
    end_game
}

# A day's care: a grown pet, last seen yesterday at this time, the day away
# caught up, the title passed; every game of the menu played once (street
# hockey, the basket game, the reaction game, the treasure chest), a meal
# whenever the pet is too hungry to play, a picture of each game with F12,
# the room cleaned, the light off and on again, and goodbye with ESC.
ein_tag() {
    pet_home "$work/ein-tag-spiel" 7 6 2 "$yesterday" "$now" "$(date -d '7 days ago' +%m-%d-%Y)"
    start_game "$work/ein-tag-spiel" "$work/ein-tag"
    pass_title
    sleep 4
    # Street hockey, on the menu's first row: served, a moment of the rally.
    press 2 5
    press Return 3
    press x 4
    press space 0.5
    press F12 0.5
    press Escape 1
    press x 6
    # The basket game, one row down.
    press 2 5
    press Down 0.5
    press Return 3
    press x 4
    press Right 1
    press F12 0.5
    press Escape 6
    # Too hungry to play again: a meal, then the reaction game.
    press 1 5
    press 2 5
    press Down 0.5
    press Down 0.5
    press Return 3
    press x 4
    press F12 0.5
    for _ in 1 2 3 4 5 6; do press Return 0.8; done
    press Return 6
    # A meal, then the treasure chest: the left one opened, no second round.
    press 1 5
    press 2 5
    press Down 0.5
    press Down 0.5
    press Down 0.5
    press Return 3
    press Return 4
    press F12 0.5
    press n 6
    press 3 8
    press F12 1
    press 5 4
    press 5 4
    press Escape 0
    end_game
}

# The pet's death: saved one point short of death, it is found dead; its
# last words, the gravestone asked for, its notice passed with a key and the
# page printed (into a file here), the keepsake kept.
tod() {
    pet_home "$work/tod-spiel" 12 0 59 "$today" "00:00:00" "$(date -d '12 days ago' +%m-%d-%Y)"
    start_game "$work/tod-spiel" "$work/tod"
    pass_title
    sleep 8
    press y 5
    press space 6
    end_game
}

names=("$@")
[ ${#names[@]} -gt 0 ] || names=(erster-start ein-tag tod)
for name in "${names[@]}"; do
    case $name in
        erster-start) erster_start ;;
        ein-tag) ein_tag ;;
        tod) tod ;;
        *) echo "make.sh: no recording named $name" >&2; exit 2 ;;
    esac
    keep "$name"
done
