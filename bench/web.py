#!/usr/bin/python3
"""The browser build against its goals, each beside the native game in the
same run: the site's size compressed (nuppel.wasm + nuppel.js, gzip -9),
the time from navigation to the first picture on the canvas in headless
Chromium (median and slowest of several fresh profiles), the idle CPU of the
tab in the care loop beside the native window over the same seconds (the
sleeping pet of bench/cpu_idle.sh in both, imported into the page), and the
headless speed of a ten-minute care run under Node beside the native one.

    bench/web.py BUILD_DIR BUILD_WEB_DIR [SECONDS]

Needs script/web's build, Chromium, chromedriver and Selenium (as the
browser tests do) and an X display for the window (script/bench gives it
one, and xdotool). Figures go to stdout, and as "KEY VALUE" lines to the file that
NUPPEL_BENCH_RESULTS names.
"""
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test  # noqa: E402  (the test's browser and server)

HZ = os.sysconf("SC_CLK_TCK")


def result(key, value):
    path = os.environ.get("NUPPEL_BENCH_RESULTS")
    if path:
        with open(path, "a") as f:
            f.write("%s %s\n" % (key, value))


def ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def descendants(root):
    """root's processes below it, by their parents."""
    parent = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parent[int(name)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        kids = [c for c, pp in parent.items() if pp == p]
        out += kids
        todo += kids
    return out


def command_line(p):
    """A process's command line, as Chromium writes it anew (one string);
    empty once the process is gone."""
    try:
        with open("/proc/%d/cmdline" % p, "rb") as f:
            return f.read()
    except OSError:
        return b""


def the_tab(pids):
    """Of Chromium's processes, those that do the tab's work: its renderer
    and the GPU process that draws its canvas. The browser process and the
    renderer of the browser's own pages cost as much with no game open."""
    out = []
    for p in pids:
        line = command_line(p)
        if b"--type=gpu-process" in line or (
                b"--type=renderer" in line and b"--top-chrome-webui" not in line and
                b"--extension-process" not in line):
            out.append(p)
    return out


def of_type(pids, kind):
    """Those of the tab's processes of one kind ("gpu-process", "renderer")."""
    return [p for p in pids if b"--type=" + kind in command_line(p)]


# The least a tab can do that shows what the game's tab shows of an idle
# pet: a 320x200 canvas as large as the game's, a timer that wakes it three
# times a second as the game's pace does, and eight rows of the picture
# (the panel clock) put anew once a second.
LEAST_PAGE = """<!doctype html><html><body style="margin:0;background:#000;overflow:hidden">
<canvas id="c" width="320" height="200"
 style="width:100vw;height:100vh;object-fit:contain;image-rendering:pixelated"></canvas>
<script>
const ctx = document.getElementById("c").getContext("2d", {alpha: false, desynchronized: true});
const rows = ctx.createImageData(320, 8);
let n = 0;
function turn() {
  if (++n % 3 == 0) {
    for (let i = 0; i < rows.data.length; i++) rows.data[i] = (n * 7 + i) & 255;
    ctx.putImageData(rows, 0, 168);
  }
  setTimeout(turn, 333);
}
turn();
</script></body></html>
"""


def least_page_cpu(seconds, scratch):
    """The idle CPU of LEAST_PAGE's tab, as the game's is measured."""
    folder = os.path.join(scratch, "least")
    os.makedirs(folder)
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(LEAST_PAGE)
    server = browser_test.serve(folder)
    page = browser_test.Page("http://127.0.0.1:%d/" % server.server_port, folder)
    try:
        time.sleep(WARMUP)
        browser = page.d.service.process.pid
        return cpu_over(seconds, [lambda: the_tab(descendants(browser))])[0]
    finally:
        page.close()
        server.shutdown()


def cpu_over(seconds, groups):
    """Share of one core each group of processes used over the same seconds."""
    def total(pids):
        n = 0
        for p in pids:
            try:
                n += ticks(p)
            except OSError:
                pass
        return n
    before = [total(g()) for g in groups]
    t0 = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - t0
    return [100.0 * (total(g()) - b) / HZ / wall for g, b in zip(groups, before)]


def site_size(site):
    n = 0
    for name in ("nuppel.wasm", "nuppel.js"):
        with open(os.path.join(site, name), "rb") as f:
            n += len(gzip.compress(f.read(), 9))
    return n


def first_pictures(env, starts):
    out = []
    for _ in range(starts):
        page = env.page()
        page.wait("the first picture", lambda: page.state().get("firstPictureMs"), 30)
        out.append(page.state()["firstPictureMs"])
        page.close()
        env.pages.remove(page)
    return out


def headless_run(cmd, pet, home, script, span):
    shutil.copytree(pet, home)
    t0 = time.monotonic()
    subprocess.run(cmd + ["--headless", "--home", home, "--start", "2026-12-23 10:00:00",
                          "--script", script, "--sound-log", home + ".sound",
                          "--timeout", str(span + 600)], check=True, capture_output=True)
    wall = time.monotonic() - t0
    with open(home + ".sound") as f:
        last = f.read().split("\n")[-2].split()
    return float(last[0]) + float(last[2]), wall


def start_up(cmd):
    """How long the program takes to start and end at once (it answers
    --help): under Node mostly Node's own start and the compiling of the
    game's code. The quickest of five."""
    times = []
    for _ in range(5):
        t0 = time.monotonic()
        subprocess.run(cmd + ["--help"], check=True, capture_output=True)
        times.append(time.monotonic() - t0)
    return min(times)


# The warm-up after the title, as bench/cpu_idle.sh has it.
WARMUP = 20


def sleeping_pet(nuppel, home, scratch):
    """The pet of bench/cpu_idle.sh: hatched, fed, the light out and a minute
    to fall asleep, by two headless runs that end about now."""
    hatch = os.path.join(scratch, "hatch.txt")
    with open(hatch, "w") as f:
        f.write("wait 20\nkey ESC\nwait 30\n")
    asleep = os.path.join(scratch, "asleep.txt")
    with open(asleep, "w") as f:
        f.write("wait 15\n" + "key 1\nwait 6\n" * 5 + "key 5\nwait 80\nkey ESC\nwait 30\n")
    env = dict(os.environ, NUPPEL_HOME="")
    for script, ago in ((hatch, 300), (asleep, 220)):
        start = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(time.time() - ago))
        subprocess.run([nuppel, "--headless", "--home", home, "--start", start,
                        "--script", script], check=True, capture_output=True, env=env)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, web = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    site = os.path.join(web, "site")
    nuppel = os.path.join(build, "nuppel")
    scratch = tempfile.mkdtemp(prefix="nuppel-bench-web-")
    env = browser_test.Env(site, nuppel)
    window = None
    try:
        size = site_size(site)
        print("site, nuppel.wasm + nuppel.js gzip -9: %.0f KB" % (size / 1000))
        result("web_site_kb", "%.0f" % (size / 1000))

        firsts = first_pictures(env, 5)
        print("first picture on the canvas after navigation: median %.0f ms, slowest %.0f ms"
              % (statistics.median(firsts), max(firsts)))
        result("web_first_picture_ms", "%.0f" % statistics.median(firsts))
        result("web_first_picture_slowest_ms", "%.0f" % max(firsts))

        # The pet of bench/cpu_idle.sh, asleep in the dark room, in both:
        # nothing sounds, only the panel clock turns. The window starts on a
        # copy of it, the tab imports it as the page's export would bring
        # it; a key ends the title in each, and the warm-up lets the
        # greeting pass.
        pet = os.path.join(scratch, "asleep")
        sleeping_pet(nuppel, pet, scratch)
        shutil.copytree(pet, os.path.join(scratch, "window"))
        tar = os.path.join(scratch, "asleep.tar")
        browser_test.game_tar(pet, tar)
        window = subprocess.Popen([nuppel, "--frontend", "sdl", "--home",
                                   os.path.join(scratch, "window")],
                                  env=dict(os.environ, NUPPEL_HOME="", SDL_AUDIODRIVER="dummy"),
                                  stderr=subprocess.DEVNULL)
        page = env.page()
        page.wait_running()
        with open(os.path.join(pet, "geboren.npl"), "rb") as f:
            born = f.read()
        page.import_file(tar)
        page.wait("the imported pet", lambda: page.state().get("frames", 0) > 0 and
                  page.files().get("geboren.npl") == born, 60)
        browser_test.through_title(page)
        window_id = subprocess.run(["xdotool", "search", "--sync", "--pid", str(window.pid),
                                    "--class", "nuppel"], capture_output=True, text=True,
                                   timeout=30, check=True).stdout.split()[0]
        time.sleep(2)
        subprocess.run(["xdotool", "key", "--window", window_id, "space"], check=True)
        time.sleep(WARMUP)
        browser = page.d.service.process.pid
        tab, renderer, chromium, native = cpu_over(
            seconds, [lambda: the_tab(descendants(browser)),
                      lambda: of_type(the_tab(descendants(browser)), b"renderer"),
                      lambda: descendants(browser), lambda: [window.pid]])
        ratio = tab / native if native > 0 else float("inf")
        print("idle care loop, the pet asleep: the tab (its renderer and the GPU process) "
              "%.2f %% of one core, all of Chromium %.2f %%, the native window beside it "
              "%.2f %%: the tab %.1f x native (goal <= 2 x); of the tab, the renderer (the game "
              "and the page) %.2f %%, the GPU process %.2f %%"
              % (tab, chromium, native, ratio, renderer, tab - renderer))
        result("web_idle_tab_pct", "%.2f" % tab)
        result("web_idle_renderer_pct", "%.2f" % renderer)
        result("web_idle_chromium_pct", "%.2f" % chromium)
        result("web_idle_window_pct", "%.2f" % native)
        least = least_page_cpu(seconds, scratch)
        print("  the least page that shows a picture changing once a second, in the same "
              "Chromium: %.2f %% of one core (%.1f x the window)"
              % (least, least / native if native > 0 else float("inf")))
        result("web_idle_least_page_pct", "%.2f" % least)
        result("web_idle_ratio", "%.2f" % ratio)
        window.terminate()
        window.wait()
        window = None
        page.close()
        env.pages.remove(page)

        # The ten-minute care run of bench/headless_speed.sh, on the same pet.
        span = 600
        pet = os.path.join(scratch, "home")
        first = os.path.join(scratch, "first.txt")
        with open(first, "w") as f:
            f.write("wait 20\nkey ESC\nwait 30\n")
        subprocess.run([nuppel, "--headless", "--home", pet + ".pet", "--start",
                        "2026-12-23 09:00:00", "--script", first], check=True,
                       capture_output=True)
        script = os.path.join(scratch, "care.txt")
        with open(script, "w") as f:
            f.write("key SPACE\n")
            for _ in range(0, span, 30):
                f.write("wait 1\nkey 1\nwait 1\nkey 1\nwait 13\nkey 3\nwait 15\n")
            f.write("key ESC\nwait 30\n")
        # The game now runs the ten minutes in a few tenths of a second, and
        # Node takes a tenth or more just to start: the speed is that of the
        # run with each program's start-up left out, and the whole run's is
        # given beside it.
        node_cmd = [shutil.which("node"), os.path.join(web, "nuppel-headless.js")]
        native_s, native_wall = headless_run([nuppel], pet + ".pet", pet + "-native", script, span)
        node_s, node_wall = headless_run(node_cmd, pet + ".pet", pet + "-node", script, span)
        native_start, node_start = start_up([nuppel]), start_up(node_cmd)
        native_x = native_s / max(native_wall - native_start, 1e-3)
        node_x = node_s / max(node_wall - node_start, 1e-3)
        print("care loop, headless, start-up left out: native %.0f x real time, under Node %.0f x "
              "(%.2f of native); start-up native %.0f ms, Node %.0f ms; the whole runs: native "
              "%.0f x, Node %.0f x (%.2f)"
              % (native_x, node_x, node_x / native_x, native_start * 1000, node_start * 1000,
                 native_s / native_wall, node_s / node_wall,
                 (node_s / node_wall) / (native_s / native_wall)))
        result("web_headless_native_x", "%.0f" % native_x)
        result("web_headless_node_x", "%.0f" % node_x)
        result("web_headless_native_start_ms", "%.0f" % (native_start * 1000))
        result("web_headless_node_start_ms", "%.0f" % (node_start * 1000))
        result("web_headless_whole_native_x", "%.0f" % (native_s / native_wall))
        result("web_headless_whole_node_x", "%.0f" % (node_s / node_wall))
    finally:
        if window is not None:
            window.terminate()
            window.wait()
        env.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
