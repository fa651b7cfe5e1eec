#!/usr/bin/env bash
# The same headless scripts natively and under Node (build-web/nuppel-headless.js):
# every shot, the sound log and every file of the game directory must come
# out byte for byte the same, over a first start (the egg), a second start
# (the title run in process under Node, as a second process natively) and a
# run of care with a game; and every committed recording replays identical.
#
#   tests/web/same_under_node.sh NATIVE_NUPPEL BUILD_WEB_DIR SOURCE_DIR
#
# Exit status 77 (skipped) with a reason when there is no browser build.
# With NUPPEL_REQUIRE_BROWSER=1 (CI, where everything is installed) that
# is a failure instead.
set -uo pipefail
native=$1 web=$2/nuppel-headless.js src=$3
skip() {
    if [ "${NUPPEL_REQUIRE_BROWSER:-}" = 1 ]; then
        echo "FAILED (NUPPEL_REQUIRE_BROWSER=1): cannot run: $1"
        exit 1
    fi
    echo "skipped: $1"
    exit 77
}
[ -f "$web" ] || skip "no browser build at $web (make it with script/web)"
node=$(command -v node || true)
[ -n "$node" ] || skip "no node to run $web"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# name|start|script lines (\n between)
cases=(
    "egg|2024-05-01 10:00:00|wait 5\nshot a\nwait 40\nshot b\nkey 1\nwait 3\nshot c\nkey ESC\nwait 30"
    "title|2024-05-02 09:00:00|wait 1\nshot a\nwait 4\nshot b\nkey SPACE\nwait 10\nshot c\nkey 1\nkey 1\nwait 5\nshot d\nkey ESC\nwait 30"
    "game|2024-05-02 18:00:00|wait 2\nkey SPACE\nwait 12\nkey 1\nkey 1\nkey 1\nwait 3\nkey 2\nwait 2\nshot menu\nkey ENTER\nwait 6\nshot play\nkey ENTER\nwait 3\nkey ENTER\nwait 3\nkey ENTER\nwait 10\nshot after\nkey ESC\nwait 30"
)
for side in native web; do mkdir -p "$work/$side/home"; done
for c in "${cases[@]}"; do
    IFS='|' read -r name start steps <<<"$c"
    printf "$steps\n" >"$work/$name.txt"
    for side in native web; do
        out=$work/$side/$name
        mkdir -p "$out"
        if [ $side = native ]; then
            "$native" --headless --home "$work/$side/home" --script "$work/$name.txt" \
                --start "$start" --shots "$out" --sound-log "$out/sound.log" >"$out/stdout" 2>"$out/stderr"
        else
            "$node" "$web" --headless --home "$work/$side/home" --script "$work/$name.txt" \
                --start "$start" --shots "$out" --sound-log "$out/sound.log" >"$out/stdout" 2>"$out/stderr"
        fi
        echo $? >"$out/status"
        # The game directory after this run, without the path that names it.
        (cd "$work/$side/home" && find . -type f ! -name pfad.npl ! -name nuppel.lock | sort |
            while read -r f; do echo "== $f"; cat "$f"; done) >"$out/files"
    done
    if diff -r "$work/native/$name" "$work/web/$name" >"$work/diff"; then
        echo "same: $name ($(ls "$work/native/$name" | wc -l) files)"
    else
        echo "DIFFERENT: $name"
        head -20 "$work/diff"
        fail=1
    fi
done
# The title must really have run under Node.
if ! grep -q "== ./titel.npl" "$work/web/title/files"; then
    echo "DIFFERENT: the title's switch file is missing under Node"
    fail=1
fi
# The committed recordings replay identical under Node: the same files,
# notes and pictures as the native runs that recorded them.
for rec in "$src"/tests/recordings/*/; do
    [ -f "$rec/script.txt" ] || continue
    if out=$("$node" "$web" --replay "$rec" 2>&1); then
        echo "replays identical under Node: $(basename "$rec")"
    else
        echo "DIFFERENT: replay of $(basename "$rec") under Node: $out"
        fail=1
    fi
done
exit $fail
