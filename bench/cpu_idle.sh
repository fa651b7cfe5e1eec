#!/usr/bin/env bash
# What an idle pet costs, beside what the same idling costs in DOSBox: a pet
# sits in the care loop, first in the window on a virtual X display, then in
# the terminal inside tmux, and each time DOSBox runs the polling mode-13h
# program (bench/dos/poll13h.asm) over the same seconds. Prints each one's
# CPU time as a share of one core and how often a second its threads were
# woken, and the peak memory of the window and of DOSBox. The game's pace
# comes from the wall clock, so a pet that only waits should cost next to
# nothing.
#
#   bench/cpu_idle.sh BUILD_DIR [SECONDS] [WARMUP_SECONDS]
#
# NUPPEL_BENCH_TERMINAL=COLSxROWS sets the terminal's size (default 80x24).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [SECONDS] [WARMUP_SECONDS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-30}
warmup=${3:-20}
in_xvfb "$0" "$build" "$seconds" "$warmup"

com="$build/bench/POLL13H.COM"
for tool in dosbox tmux xdotool; do
    command -v "$tool" >/dev/null || { echo "cpu_idle: $tool is missing (script/bench installs it)" >&2; exit 1; }
done
[[ -f "$com" ]] || { echo "cpu_idle: $com is missing (built with nasm)" >&2; exit 1; }

scratch=$(mktemp -d)
pids=()
tmux_socket="$scratch/tmux.sock"
cleanup() {
    for p in "${pids[@]}"; do
        if kill -0 "$p" 2>/dev/null; then kill -TERM "$p" 2>/dev/null || true; fi
    done
    tmux -S "$tmux_socket" kill-server 2>/dev/null || true
    wait 2>/dev/null || true
    sleep 0.5
    rm -rf "$scratch" || true
}
trap cleanup EXIT

alive() {
    local name=$1 pid=$2
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "cpu_idle: $name ended before the measurement" >&2
        exit 1
    fi
}

# Measures the listed processes over the same seconds: measure NAME PID ...
# sets share_NAME (percent of one core) and wakes_NAME (wake-ups a second,
# all threads) for each.
measure() {
    local -a names=() procs=() before=()
    while [[ $# -gt 0 ]]; do
        names+=("$1")
        procs+=("$2")
        shift 2
    done
    local i
    for i in "${!procs[@]}"; do alive "${names[$i]}" "${procs[$i]}"; done
    for i in "${!procs[@]}"; do
        before[$i]=$(cpu_ticks "${procs[$i]}")
        wake_counts "${procs[$i]}" >"$scratch/wakes-$i.before"
    done
    local w0 w1 wall
    w0=$(now_s)
    sleep "$seconds"
    w1=$(now_s)
    wall=$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')
    for i in "${!procs[@]}"; do
        alive "${names[$i]}" "${procs[$i]}"
        local used=$(($(cpu_ticks "${procs[$i]}") - before[$i]))
        wake_counts "${procs[$i]}" >"$scratch/wakes-$i.after"
        printf -v "share_${names[$i]}" '%s' "$(percent "$used" "$wall")"
        printf -v "wakes_${names[$i]}" '%s' \
            "$(wakes_per_second "$scratch/wakes-$i.before" "$scratch/wakes-$i.after" "$wall")"
    done
}

# A pet asleep in the dark room, made by two headless runs that end about
# now: hatched, fed four bowls, the light out and a minute for it to fall
# asleep. Asleep it neither complains nor sounds; only the panel clock
# turns. Each frontend starts on a copy of it, a key ends the title, and the
# warm-up lets the greeting pass.
sleeping_pet() {
    local home=$1
    printf 'wait 20\nkey ESC\nwait 30\n' >"$scratch/hatch.txt"
    {
        printf 'wait 15\n'
        for _ in 1 2 3 4 5; do printf 'key 1\nwait 6\n'; done
        printf 'key 5\nwait 80\nkey ESC\nwait 30\n'
    } >"$scratch/asleep.txt"
    NUPPEL_HOME= "$build/nuppel" --headless --home "$home" --start "$(date -d '-300 sec' '+%Y-%m-%d %H:%M:%S')" \
        --script "$scratch/hatch.txt" >/dev/null
    NUPPEL_HOME= "$build/nuppel" --headless --home "$home" --start "$(date -d '-220 sec' '+%Y-%m-%d %H:%M:%S')" \
        --script "$scratch/asleep.txt" >/dev/null
}
sleeping_pet "$scratch/pet"

# 1. The window, and DOSBox beside it.
cp -r "$scratch/pet" "$scratch/window"
NUPPEL_HOME= SDL_AUDIODRIVER=dummy "$build/nuppel" --frontend sdl --home "$scratch/window" \
    2>"$scratch/window.log" &
window_pid=$!
pids+=("$window_pid")
start_dosbox "$com" "$scratch/dos1"
pids+=("$dosbox_pid")
dos1_pid=$dosbox_pid
window_id=$(timeout 30 xdotool search --sync --pid "$window_pid" --class nuppel | head -1)
sleep 2
xdotool key --window "$window_id" space
sleep "$warmup"
measure window "$window_pid" dosbox "$dos1_pid"
window_rss=$(peak_rss_kb "$window_pid")
dosbox_rss=$(peak_rss_kb "$dos1_pid")
window_dosbox=$share_dosbox
kill -TERM "$window_pid" "$dos1_pid"
wait "$window_pid" "$dos1_pid" 2>/dev/null || true

window_dosbox_wakes=$wakes_dosbox
echo "idle care loop, window under Xvfb: ${share_window} % of one core, ${wakes_window} wake-ups a second"
echo "  DOSBox beside it, polling in mode 13h: ${window_dosbox} %, ${window_dosbox_wakes} wake-ups a second"
echo "peak memory: window ${window_rss} KiB, DOSBox ${dosbox_rss} KiB"
result idle_window_pct "$share_window"
result idle_window_dosbox_pct "$window_dosbox"
result idle_window_wakes "$wakes_window"
result idle_window_dosbox_wakes "$window_dosbox_wakes"
result rss_window_kb "$window_rss"
result rss_dosbox_kb "$dosbox_rss"

# 2. The terminal inside tmux (detached, so only the game and tmux's own
# reading of its output count), and DOSBox beside it again.
size=${NUPPEL_BENCH_TERMINAL:-80x24}
cols=${size%x*}
rows=${size#*x}
cp -r "$scratch/pet" "$scratch/terminal"
tmux -S "$tmux_socket" -f /dev/null new-session -d -x "$cols" -y "$rows" \
    "exec env NUPPEL_HOME= SDL_AUDIODRIVER=dummy TERM=tmux-256color COLORTERM=truecolor '$build/nuppel' --frontend terminal --home '$scratch/terminal' 2>'$scratch/terminal.log'"
terminal_pid=$(tmux -S "$tmux_socket" list-panes -F '#{pane_pid}')
tmux_pid=$(tmux -S "$tmux_socket" display-message -p '#{pid}')
start_dosbox "$com" "$scratch/dos2"
pids+=("$dosbox_pid")
dos2_pid=$dosbox_pid
sleep 2
tmux -S "$tmux_socket" send-keys Space
sleep "$warmup"
measure terminal "$terminal_pid" tmux "$tmux_pid" dosbox "$dos2_pid"
kill -TERM "$dos2_pid"
# The game saves its pet when its terminal goes; it is waited for, so that
# nothing is still being written when the scratch folder is removed.
tmux -S "$tmux_socket" kill-server 2>/dev/null || true
for ((i = 0; i < 100; ++i)); do
    kill -0 "$terminal_pid" 2>/dev/null || break
    sleep 0.1
done

echo "idle care loop, terminal ${size} under tmux: ${share_terminal} % of one core, ${wakes_terminal} wake-ups a second (tmux itself: ${share_tmux} %, ${wakes_tmux} a second)"
echo "  DOSBox beside it, polling in mode 13h: ${share_dosbox} %, ${wakes_dosbox} wake-ups a second"
result terminal_size "$size"
result idle_terminal_pct "$share_terminal"
result idle_terminal_tmux_pct "$share_tmux"
result idle_terminal_dosbox_pct "$share_dosbox"
result idle_terminal_wakes "$wakes_terminal"
result idle_terminal_tmux_wakes "$wakes_tmux"
result idle_terminal_dosbox_wakes "$wakes_dosbox"
