# Shared by the benchmark scripts (sourced, not run).
#
# A figure is printed for a person and, when NUPPEL_BENCH_RESULTS names a
# file, also appended to it as "KEY VALUE", one a line, for script/bench
# to gather into its table.

# Decimal points, whatever the player's language: $EPOCHREALTIME and awk
# follow LC_NUMERIC.
if [[ -n "${LC_ALL:-}" ]]; then
    export LANG=$LC_ALL
    unset LC_ALL
fi
export LC_NUMERIC=C

# result KEY VALUE
result() {
    if [[ -n "${NUPPEL_BENCH_RESULTS:-}" ]]; then
        printf '%s %s\n' "$1" "$2" >>"$NUPPEL_BENCH_RESULTS"
    fi
}

# Runs the calling script again inside a virtual X display of its own,
# unless it already is in one: in_xvfb "$0" "$@"
in_xvfb() {
    if [[ -z "${NUPPEL_BENCH_IN_XVFB:-}" ]]; then
        exec env NUPPEL_BENCH_IN_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$@"
    fi
}

# The CPU time a process has used so far, user and system, in clock ticks;
# threads included. The name in parentheses may hold blanks.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$1/stat")
    stat=${stat##*) }
    local f
    read -r -a f <<<"$stat"
    echo $((f[11] + f[12]))
}

# The peak resident memory of a running process, in KiB.
peak_rss_kb() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

now_s() { date +%s.%N; }

# Share of one core: percent TICKS WALL_SECONDS
percent() {
    awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v w="$2" 'BEGIN { printf "%.2f", 100 * t / hz / w }'
}

# A game directory with a pet that has hatched, made by a headless run:
# make_pet BUILD_DIR HOME_DIR
make_pet() {
    printf 'wait 20\nkey ESC\nwait 30\n' >"$2.first-run"
    "$1/nuppel" --headless --home "$2" --start "2026-12-23 09:00:00" \
        --script "$2.first-run" >/dev/null
    rm -f "$2.first-run"
}

# DOSBox from Debian running the polling mode-13h program, as a player
# would see it: the defaults of a fresh configuration (its own HOME, so
# nobody's own settings count), sound on the dummy device like the game's.
# start_dosbox COM_FILE SCRATCH_DIR; the pid is in $dosbox_pid. Its SDL now
# and then fails to open the X display at once ("Couldn't open X11
# display"); it is given a few tries.
start_dosbox() {
    mkdir -p "$2/dosbox-home"
    local try
    for try in 1 2 3 4 5; do
        HOME="$2/dosbox-home" SDL_AUDIODRIVER=dummy dosbox -exit "$1" >"$2/dosbox.log" 2>&1 &
        dosbox_pid=$!
        sleep 2
        kill -0 "$dosbox_pid" 2>/dev/null && return 0
        wait "$dosbox_pid" 2>/dev/null || true
    done
    echo "DOSBox does not start:" >&2
    tail -3 "$2/dosbox.log" >&2
    return 1
}

# Every thread's count of times it went to sleep and was woken, as
# "TID COUNT" lines: wake_counts PID
wake_counts() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '/^voluntary_ctxt_switches:/ { print tid, $2 }' "$task/status" 2>/dev/null || true
    done
}

# Wake-ups a second between two wake_counts snapshots (in files), over
# WALL_SECONDS; a thread that ended meanwhile counts for nothing, one that
# began counts from zero: wakes_per_second BEFORE AFTER WALL_SECONDS
wakes_per_second() {
    awk -v w="$3" 'NR == FNR { before[$1] = $2; next } { sum += $2 - before[$1] }
        END { printf "%.1f", sum / w }' "$1" "$2"
}
