#!/usr/bin/python3
"""The game's page in a real browser (headless Chromium through Selenium).

    browser_test.py SITE_DIR NATIVE_NUPPEL CASE
    browser_test.py SITE_DIR --ready      whether they can run, or why not

SITE_DIR is build-web/site (script/web makes it), NATIVE_NUPPEL the native
program whose headless shots of the same play the canvas must show. Each CASE
is one test of the page; see CASES at the end. Exit status 77 (skipped) with
the reason when there is no browser build, no Chromium, no chromedriver or no
Selenium. The tests wait for what the page shows (its canvas, its message,
the state it keeps for them), never for a fixed time.
"""
import base64
import datetime
import functools
import http.server
import io
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import urllib.parse
import zlib

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
W, H = 320, 200
# The panel clock (HH:MM:SS after "Zeit:"): the page's runs on the wall
# clock, the native one on the clock it was given, so it is left out.
CLOCK = (244, 164, 320, 180)


def skip(why):
    # Where everything is installed (CI sets NUPPEL_REQUIRE_BROWSER=1), a
    # browser test that cannot run is a failure, not a quiet skip.
    if os.environ.get("NUPPEL_REQUIRE_BROWSER") == "1":
        print("FAILED (NUPPEL_REQUIRE_BROWSER=1): cannot run: " + why)
        sys.exit(1)
    print("skipped: " + why)
    sys.exit(SKIP)


class Failure(Exception):
    pass


# ---------------------------------------------------------------- pictures

def read_png(data):
    """RGB bytes (W*H*3) of an 8-bit PNG: indexed, RGB or RGBA."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, plte = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8, "only 8-bit PNGs"
        elif kind == b"PLTE":
            plte = body
        elif kind == b"IDAT":
            idat += body
    bpp = {3: 1, 2: 3, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    out = bytearray()
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        for x in range(w):
            if ctype == 3:
                out += plte[line[x] * 3:line[x] * 3 + 3]
            else:
                out += line[x * bpp:x * bpp + 3]
    return bytes(out)


def write_png(path, rgb):
    raw = b"".join(b"\0" + rgb[y * W * 3:(y + 1) * W * 3] for y in range(H))
    chunk = lambda k, b: struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def masked(rgb):
    rows = bytearray(rgb)
    x0, y0, x1, y1 = CLOCK
    for y in range(y0, y1):
        rows[(y * W + x0) * 3:(y * W + x1) * 3] = bytes((x1 - x0) * 3)
    return bytes(rows)


def differing(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


# ---------------------------------------------------------------- native side

def now_text():
    return datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")


def native_run(nuppel, home, steps, start=None):
    """Runs the native game headless on home with the script; its shots by name."""
    work = tempfile.mkdtemp()
    try:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        r = subprocess.run([nuppel, "--headless", "--home", home, "--script", script,
                            "--start", start or now_text(), "--shots", work],
                           capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            raise Failure("native run failed (%d): %s" % (r.returncode, r.stderr))
        return {n[:-4]: read_png(open(os.path.join(work, n), "rb").read())
                for n in os.listdir(work) if n.endswith(".png")}
    finally:
        shutil.rmtree(work)


def game_tar(home, path):
    """The game directory as the page exports it: a tar of its files."""
    with tarfile.open(path, "w", format=tarfile.USTAR_FORMAT) as t:
        for root, dirs, files in os.walk(home):
            dirs.sort()
            for name in sorted(files):
                rel = os.path.relpath(os.path.join(root, name), home)
                if rel not in ("nuppel.lock", "pfad.npl") and not name.startswith("."):
                    t.add(os.path.join(root, name), rel)


def dir_files(home):
    out = {}
    for root, _, files in os.walk(home):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), home)
            if rel not in ("nuppel.lock", "pfad.npl"):
                out[rel] = open(os.path.join(root, name), "rb").read()
    return out


# ---------------------------------------------------------------- the browser

class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def serve(site):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    """One browser with a fresh profile of its own, on the served site."""

    def __init__(self, url, downloads, phone=False, before_page=None):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        self.profile = tempfile.mkdtemp(prefix="nuppel-profile-")
        o = webdriver.ChromeOptions()
        o.binary_location = CHROMIUM
        args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + self.profile,
                "--window-size=1024,768", "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        for a in args:
            o.add_argument(a)
        o.add_experimental_option("prefs", {"download.default_directory": downloads,
                                            "download.prompt_for_download": False})
        if phone:
            o.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3, "touch": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                             "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"})
        self.d = webdriver.Chrome(service=Service(DRIVER), options=o)
        self.d.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
        if before_page:
            # Runs in the page before any of its own scripts.
            self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": before_page})
        self.url = url
        self.d.get(url)

    def close(self):
        try:
            self.d.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, code, *args):
        return self.d.execute_script(code, *args)

    def state(self):
        return self.js("return window.nuppelPage ? window.nuppelPage.state : null") or {}

    def message(self):
        return self.js("return document.getElementById('message').textContent")

    def canvas(self):
        data = self.js("""
            const c = document.getElementById('screen');
            const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const rgb = new Uint8Array(c.width * c.height * 3);
            for (let i = 0, j = 0; i < px.length; i += 4) {
              rgb[j++] = px[i]; rgb[j++] = px[i + 1]; rgb[j++] = px[i + 2];
            }
            let s = '';
            for (let i = 0; i < rgb.length; i += 8192)
              s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
            return btoa(s);""")
        return base64.b64decode(data)

    def keys(self, *names):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        named = {"ESC": Keys.ESCAPE, "ENTER": Keys.ENTER, "SPACE": Keys.SPACE,
                 "UP": Keys.UP, "DOWN": Keys.DOWN, "LEFT": Keys.LEFT, "RIGHT": Keys.RIGHT}
        chain = ActionChains(self.d)
        for n in names:
            chain.send_keys(named.get(n, n))
        chain.perform()

    def wait(self, what, test, timeout=60):
        end = time.monotonic() + timeout
        while True:
            got = test()
            if got:
                return got
            if time.monotonic() > end:
                raise Failure("waited %ds in vain for %s (page says: %r, state %r)"
                              % (timeout, what, self.message(), self.state()))
            time.sleep(0.05)

    def wait_shows(self, what, shot, timeout=60):
        """Until the canvas shows the native shot, the panel clock aside."""
        want = masked(shot)
        last = [None]

        def same():
            last[0] = masked(self.canvas())
            return last[0] == want
        try:
            self.wait(what, same, timeout)
        except Failure as e:
            keep = os.environ.get("NUPPEL_BROWSER_KEEP")
            if keep:
                for name, rgb in (("page", last[0]), ("native", want)):
                    write_png(os.path.join(keep, what.replace(" ", "_") + "-" + name + ".png"), rgb)
            raise Failure("%s; %d pixels differ" % (e, differing(last[0], want)))

    def wait_room(self, what, shot, timeout=60):
        """Until the canvas shows the room of the native shot: the figures, the
        menu and the icons. What the pet says above and the panel below follow
        the minutes since the last save and the random numbers of the run,
        which two starts at different moments do not share."""
        rows = slice(W * 3 * 16, W * 3 * 160)
        self.wait(what, lambda: self.canvas()[rows] == shot[rows], timeout)

    def wait_running(self):
        self.wait("the game to run", lambda: self.state().get("frames", 0) > 0, 30)

    def files(self):
        """The game directory in the page, as the export gives it."""
        got = self.js("""
            const out = {};
            const walk = (dir, rel) => {
              for (const n of Nuppel.FS.readdir(dir)) {
                if (n === '.' || n === '..') continue;
                const st = Nuppel.FS.stat(dir + '/' + n);
                const r = rel ? rel + '/' + n : n;
                if (Nuppel.FS.isDir(st.mode)) walk(dir + '/' + n, r);
                else if (r !== 'nuppel.lock' && r !== 'pfad.npl' && !n.startsWith('.'))
                  out[r] = btoa(String.fromCharCode.apply(null, Nuppel.FS.readFile(dir + '/' + n)));
              }
            };
            walk('/nuppel', '');
            return out;""")
        return {k: base64.b64decode(v) for k, v in got.items()}

    def stored_files(self):
        """The game directory as IndexedDB holds it now (what a reload would find)."""
        got = self.d.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const req = indexedDB.open('/nuppel');
            req.onerror = () => done(null);
            req.onsuccess = () => {
              const db = req.result;
              const out = {};
              const tx = db.transaction(['FILE_DATA'], 'readonly');
              const cur = tx.objectStore('FILE_DATA').openCursor();
              cur.onsuccess = (e) => {
                const c = e.target.result;
                if (!c) { db.close(); done(out); return; }
                const v = c.value;
                if (v.contents) {
                  const r = c.key.replace(/^\\/nuppel\\//, '');
                  if (r !== 'nuppel.lock' && r !== 'pfad.npl' && !r.split('/').pop().startsWith('.'))
                    out[r] = btoa(String.fromCharCode.apply(null, new Uint8Array(v.contents)));
                }
                c.continue();
              };
            };""")
        return {k: base64.b64decode(v) for k, v in (got or {}).items()}

    def import_file(self, path):
        self.d.find_element("id", "importfile").send_keys(path)


# ---------------------------------------------------------------- the cases

SECOND_START = ["wait 5", "key SPACE", "wait 15", "shot room", "stop"]


def second_start_shot(nuppel, files):
    """The room a second start shows natively on a game directory with these files."""
    home = tempfile.mkdtemp()
    try:
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(home, name)), exist_ok=True)
            with open(os.path.join(home, name), "wb") as f:
                f.write(data)
        # Installed there, as the page's import leaves it.
        with open(os.path.join(home, "pfad.npl"), "w") as f:
            f.write(home + "\r\n")
        return native_run(nuppel, home, SECOND_START)["room"]
    finally:
        shutil.rmtree(home)


def through_title(page):
    """A later start plays the title first; a key ends it once the chick bounces."""
    page.wait_running()
    page.keys("SPACE")


def case_play(env):
    """The egg hatches on the canvas as natively; typed keys feed the pet and
    open the games menu; every save is in IndexedDB at once."""
    home = tempfile.mkdtemp()
    shots = native_run(env.nuppel, home,
                       ["wait 30", "shot room", "key 1", "wait 3", "shot fed", "key 1", "wait 3",
                        "key 1", "wait 3", "key 1", "wait 3", "key 2", "wait 1", "shot menu1",
                        "wait 2", "shot menu2", "wait 4", "shot menu3", "stop"])
    shutil.rmtree(home)
    page = env.page()
    page.wait_running()
    # The egg's seconds are as long on the page's clock as on the machine's,
    # as in the window: from its third second (the first are the browser's
    # busiest, compiling the module and opening storage) to its eighteenth,
    # watched by the light state alone, not by reading the canvas.
    def at_machine_ms(ms):
        return page.wait("the machine's %d ms" % ms, lambda: (
            lambda st: st if st.get("machineMs", 0) >= ms else None)(page.state()), 40)
    first, later = at_machine_ms(3000), at_machine_ms(18000)
    machine_ms = later["machineMs"] - first["machineMs"]
    page_ms = later["pageMs"] - first["pageMs"]
    if abs(page_ms - machine_ms) > machine_ms / 100:
        raise Failure("%.0f ms of machine time took %.0f ms on the page" % (machine_ms, page_ms))
    page.wait_shows("the hatched chick in its room", shots["room"])
    page.keys("1")
    page.wait_shows("the fed chick", shots["fed"], 20)
    # The games menu opens once the pet has more than three food icons; how
    # many the pet has depends on how long it has gone hungry, so a player
    # feeds it until the menu opens.
    # Its heading is what is compared: the rest of the screen may still
    # show what the pet said when the key came.
    band = W * 3 * 32
    heads = {shots[n][:band] for n in ("menu1", "menu2", "menu3")} - {shots["fed"][:band]}
    if not heads:
        raise Failure("the native game shows no games menu")
    # Three meals more, as the native run had: the room reads one waiting key
    # after the other, as from a keyboard's buffer.
    for meal in range(3):
        page.keys("1")
    for tries in range(6):
        page.keys("2")
        try:
            # The meals waiting before it are eaten first.
            page.wait("the games menu", lambda: page.canvas()[:band] in heads,
                      30 if tries == 0 else 4)
            break
        except Failure:
            if tries == 5:
                raise
            page.keys("1")
    menu = page.canvas()
    page.keys("ENTER")
    page.wait("a game to start", lambda: page.canvas()[:band] != menu[:band], 20)
    # Every save of the run so far (the egg's, the newborn's) is in IndexedDB.
    page.wait("every file of the game directory in IndexedDB",
              lambda: page.stored_files() == page.files() and page.files(), 10)


def page_with_native_pet(env, phone=False):
    """A page that imported a native game directory with a hatched, fed pet,
    and that directory's files."""
    home = native_pet(env)
    tar = os.path.join(env.work, "native.tar")
    game_tar(home, tar)
    files = dir_files(home)
    shutil.rmtree(home)
    page = env.page(phone=phone)
    page.wait_running()
    page.import_file(tar)
    page.wait("the imported pet", lambda: page.state().get("frames", 0) > 0 and
              page.files().get("geboren.npl") == files["geboren.npl"], 30)
    return page, files


def case_reload(env):
    """Every file the game writes is in IndexedDB at once, so a reload brings
    the same pet back, past the title, which says "nein" again once it is
    over. (A pet of its own, imported: the hatching is the play case's.)"""
    page, files = page_with_native_pet(env)
    through_title(page)
    shot = second_start_shot(env.nuppel, files)
    page.wait_room("the imported pet in its room", shot)
    # F12 downloads the picture the canvas shows, as the window's F12 saves it:
    # the room as it stood just before the key or as it stands once the
    # picture is there (the pet may move meanwhile, more so on a busy
    # computer).
    from selenium.webdriver.common.keys import Keys
    rows = slice(W * 3 * 16, W * 3 * 160)
    before = page.canvas()[rows]
    page.keys(Keys.F12)
    got = page.wait("the picture as a download", lambda: [
        n for n in finished_downloads(env.downloads, "nuppel-", 1) or [] if n.endswith(".png")], 20)
    after = page.canvas()[rows]
    with open(os.path.join(env.downloads, got[0]), "rb") as f:
        picture = read_png(f.read())
    if len(picture) != W * H * 3 or picture[rows] not in (before, after):
        differ = [y for y in range(16, 160) if picture[W * 3 * y:W * 3 * (y + 1)] !=
                  after[W * 3 * (y - 16):W * 3 * (y - 15)]] if len(picture) == W * H * 3 else []
        raise Failure("the downloaded picture is not the room the canvas shows (rows %s differ)"
                      % differ[:10])
    # The title's switch file and the rest written through at once.
    page.wait("every file of the game directory in IndexedDB",
              lambda: page.stored_files() == page.files() and page.files(), 10)
    kept = page.stored_files()
    room = second_start_shot(env.nuppel, kept)
    page.d.refresh()
    through_title(page)
    page.wait_room("the same pet after the reload", room)
    if b"nein" not in page.files().get("titel.npl", b""):
        raise Failure("the title's switch file after the title: %r" % page.files().get("titel.npl"))


def native_pet(env):
    """A native game directory with a hatched, fed pet."""
    home = tempfile.mkdtemp()
    native_run(env.nuppel, home, ["wait 30", "key 1", "wait 3", "stop"])
    return home


def kept_pet(page, files):
    """The imported pet is the one played: no new egg hatched in its place."""
    now = page.files()
    if now.get("geboren.npl") != files["geboren.npl"] or any(".alt." in n for n in now):
        raise Failure("the imported pet was put aside for a new one: %s, born %r"
                      % (sorted(now), now.get("geboren.npl")))


def case_transfer(env):
    """A native game directory imported as one file brings its pet; the pet
    exported again and imported into a fresh profile comes back the same; a
    file that is no game directory is refused and changes nothing."""
    page, files = page_with_native_pet(env)
    room = second_start_shot(env.nuppel, files)
    through_title(page)
    page.wait_room("the imported pet in its room", room)
    kept_pet(page, files)
    before = page.stored_files()

    bad = os.path.join(env.work, "kein-nuppel.tar")
    with tarfile.open(bad, "w", format=tarfile.USTAR_FORMAT) as t:
        info = tarfile.TarInfo("../../etc/nuppel.npl")
        info.size = 3
        t.addfile(info, io.BytesIO(b"abc"))
    not_tar = os.path.join(env.work, "bild.png")
    with open(not_tar, "wb") as f:
        f.write(shots_png_like())
    for path in (bad, not_tar):
        refused = page.state().get("refused", 0)
        page.import_file(path)
        page.wait("the refusal of " + os.path.basename(path),
                  lambda: page.state().get("refused", 0) > refused, 10)
        if "kein Spielverzeichnis" not in page.message():
            raise Failure("refusal without the message: %r" % page.message())
    if page.stored_files() != before or page.files() != before:
        raise Failure("a refused import changed the game directory")

    for n in os.listdir(env.downloads):
        os.remove(os.path.join(env.downloads, n))
    page.d.find_element("id", "exportbutton").click()
    exported = page.wait("the exported file",
                         lambda: finished_downloads(env.downloads, "nuppel", 1), 10)[0]
    path = os.path.join(env.downloads, exported)
    with tarfile.open(path) as t:
        names = sorted(m.name for m in t.getmembers() if m.isfile())
    if names != sorted(before):
        raise Failure("the export holds %s, the game directory %s" % (names, sorted(before)))
    fresh = env.page()
    fresh.wait_running()
    fresh.import_file(path)
    fresh.wait("the pet in the fresh profile", lambda: fresh.state().get("frames", 0) > 0 and
               fresh.stored_files().get("geboren.npl") == before["geboren.npl"], 30)
    through_title(fresh)
    fresh.wait_room("the pet in the fresh profile's room", room)
    kept_pet(fresh, files)


def finished_downloads(folder, prefix, count):
    """The names of `count` downloads starting with `prefix`, sorted, once
    the browser has finished them all; None before. Chromium reserves a
    download's name with an empty file at once and writes a .crdownload
    beside it, renamed over the name at the end."""
    names = os.listdir(folder)
    if any(n.endswith(".crdownload") for n in names):
        return None
    done = sorted(n for n in names if n.startswith(prefix) and
                  os.path.getsize(os.path.join(folder, n)) > 0)
    return done if len(done) >= count else None


def shots_png_like():
    raw = b"".join(b"\0" + bytes(3 * 4) for _ in range(4))
    chunk = lambda k, b: struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def case_touch(env):
    """On a phone's screen the game's keys are buttons; a tap on 1 feeds the pet."""
    page, files = page_with_native_pet(env, phone=True)
    boxes = page.js("""
        const out = {};
        for (const b of document.querySelectorAll('#touchkeys button')) {
          const r = b.getBoundingClientRect();
          out[b.dataset.key] = [r.x + r.width / 2, r.y + r.height / 2, r.width, r.height,
                                b.textContent];
        }
        const c = document.getElementById('screen').getBoundingClientRect();
        out.screen = [c.x, c.y, c.width, c.height];
        return out;""")
    x, y, w, h = boxes.pop("screen")
    for key in ["1", "2", "3", "4", "5", "UP", "DOWN", "LEFT", "RIGHT", "ENTER", "SPACE", "ESC",
                "y", "n"]:
        if key not in boxes or boxes[key][2] < 40 or boxes[key][3] < 40:
            raise Failure("no large button for %s: %r" % (key, boxes.get(key)))
        if boxes[key][1] < y + h:
            raise Failure("the button for %s is not below the picture in portrait" % key)
    for key, name in zip("12345", ["Essen", "Spielen", "Putzen", "Spritze", "Licht"]):
        if name not in boxes[key][4]:
            raise Failure("button %s reads %r" % (key, boxes[key][4]))

    def tap(key):
        bx, by = boxes[key][0], boxes[key][1]
        point = [{"x": bx, "y": by, "id": 1}]
        page.d.execute_cdp_cmd("Input.dispatchTouchEvent",
                               {"type": "touchStart", "touchPoints": point})
        page.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    page.wait("a chick bouncing under the title",
              lambda: masked(page.canvas()) != bytes(W * H * 3), 30)
    tap("SPACE")
    page.wait_room("the room", second_start_shot(env.nuppel, files))
    icons = lambda rgb: [rgb[(y * W + 248) * 3:(y * W + W) * 3] for y in range(16, 100)]
    hungry = icons(page.canvas())
    tap("1")
    # A food icon more beside the room, as a typed key gives it.
    page.wait("the pet fed by a tap", lambda: icons(page.canvas()) != hungry, 20)
    scroll = page.js("return [window.scrollX, window.scrollY, visualViewport.scale]")
    if scroll != [0, 0, 1]:
        raise Failure("the page moved under the finger: %r" % scroll)


DEAD_PET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "recordings", "tod",
                        "start")
# A later start on the dead pet: the title, then its gravestone and the
# question whether to print it.
TO_THE_QUESTION = ["wait 8", "key SPACE", "wait 12", "shot question"]


def keepsake_text(files):
    texts = [v for k, v in files.items() if k.startswith("grabstein-") and k.endswith(".txt")]
    if len(texts) != 1:
        raise Failure("not one keepsake text but %s" % sorted(files))
    return texts[0].decode("utf-8")


def case_print(env):
    """A "y" at the gravestone's question sends the page to the browser's
    print dialog, its 60 lines as the keepsake has them, hearts and blocks
    included; the keepsake's text and picture come as downloads. A browser
    without a print dialog leaves the page in the game directory."""
    home = tempfile.mkdtemp()
    shutil.copytree(DEAD_PET, home, dirs_exist_ok=True)
    tar = os.path.join(env.work, "tot.tar")
    game_tar(home, tar)
    born = dir_files(home)["geboren.npl"]
    shots = native_run(env.nuppel, home, TO_THE_QUESTION + ["key y", "wait 5", "shot notice",
                                                            "key SPACE", "wait 5", "stop"])
    native_text = keepsake_text(dir_files(home))
    shutil.rmtree(home)
    lines = native_text.rstrip("\n").split("\n")
    if len(lines) != 60 or "\u2665" not in native_text or "\u2588" not in native_text:
        raise Failure("the native keepsake is not 60 lines with hearts and blocks: %r" % lines)

    for has_dialog in (True, False):
        for n in os.listdir(env.downloads):
            os.remove(os.path.join(env.downloads, n))
        page = env.page()
        page.wait_running()
        page.import_file(tar)
        page.wait("the imported pet", lambda: page.state().get("frames", 0) > 0 and
                  page.files().get("geboren.npl") == born, 30)
        # The print dialog would stop the test; what it was given is kept.
        page.js("window.print = %s;" % (
            "() => { window.printedText = document.getElementById('printout').textContent; }"
            if has_dialog else "undefined"))
        through_title(page)
        page.wait_shows("the gravestone's question", shots["question"])
        page.keys("y")
        # The reminder to switch the printer on waits for a key.
        page.wait_shows("the printer's reminder", shots["notice"], 20)
        page.keys("SPACE")
        if has_dialog:
            printed = page.wait("the print dialog", lambda: page.js("return window.printedText"))
            if printed.replace("\r\n", "\n") != native_text:
                raise Failure("the print dialog got %r, the keepsake is %r" % (printed, native_text))
            got = page.wait("the keepsake as downloads",
                            lambda: finished_downloads(env.downloads, "grabstein-", 2), 20)
            if [n[-4:] for n in got] != [".png", ".txt"]:
                raise Failure("the downloads are %r" % got)
            with open(os.path.join(env.downloads, got[1]), "rb") as f:
                if f.read().decode("utf-8") != native_text:
                    raise Failure("the downloaded keepsake differs from the native one")
            if any(k.startswith("ausdruck-") for k in page.files()):
                raise Failure("a printed page was kept as unprinted too")
        else:
            kept = page.wait("the unprinted page in the game directory", lambda: [
                v for k, v in page.files().items() if k.startswith("ausdruck-")], 20)
            if kept[0].decode("utf-8") != native_text:
                raise Failure("the page kept differs from the keepsake: %r" % kept[0])
        page.close()
        env.pages.remove(page)


def case_tabs(env):
    """One tab plays the game: a second tab of the same page waits, saying
    so, and plays once the first is closed, with the pet the first saved."""
    page = env.page()
    page.wait_running()
    first = page.d.current_window_handle
    page.d.switch_to.new_window("tab")
    page.d.get(page.url)
    page.wait("the second tab to wait", lambda: page.state().get("waitingForTab"), 30)
    if page.state().get("running") or "anderen Tab" not in page.message():
        raise Failure("the second tab plays as well: %r, %r" % (page.state(), page.message()))
    second = page.d.current_window_handle
    page.d.switch_to.window(first)
    # The first tab has saved its egg at least once before it goes.
    page.wait("the first tab's game directory in IndexedDB",
              lambda: "nuppel.npl" in page.stored_files(), 30)
    page.d.close()
    page.d.switch_to.window(second)
    page.wait_running()
    if "anderen Tab" in page.message():
        raise Failure("the second tab still says it waits: %r" % page.message())


def mute_shown(page, on):
    """The page's mute state and the tab's title as the window's title bar
    says it; fenster.txt in IndexedDB keeps it for the next visit."""
    want = "Nuppelchen \u2013 stumm" if on else "Nuppelchen"
    page.wait("the sound %s" % ("off" if on else "on"), lambda: page.state().get("muted") == on
              and page.js("return document.title") == want, 20)
    page.wait("fenster.txt in IndexedDB with the sound %s" % ("off" if on else "on"),
              lambda: (b"mute=1" in page.stored_files().get("fenster.txt", b"")) == on, 20)


def case_mute(env):
    """F10 switches the sound off and on again, as in the window; each
    survives a reload."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    page = env.page()
    page.wait_running()
    mute_shown(page, False)
    for on in (True, False):
        ActionChains(page.d).send_keys(Keys.F10).perform()
        mute_shown(page, on)
        page.d.refresh()
        page.wait_running()
        mute_shown(page, on)


# Key scripts that the page plays headless and the native game too, each on
# the game directory the one before left: the egg hatched and fed; a second
# start, the title in the page's own process, then care; a third with
# cleaning, the light and what the pet says.
SCRIPTED = [
    ("hatch", "2024-05-01 10:00:00",
     ["wait 5", "shot egg", "wait 40", "shot hatched", "key 1", "wait 3", "shot fed", "key 1",
      "wait 3", "shot fed2", "key ESC", "wait 30"]),
    ("title", "2024-05-02 09:00:00",
     ["wait 1", "shot title", "wait 4", "shot chick", "key SPACE", "wait 10", "shot room",
      "key 1", "key 1", "wait 5", "shot fed", "key 2", "wait 2", "shot asked", "key ESC",
      "wait 30"]),
    ("care", "2024-05-03 08:00:00",
     ["wait 2", "key SPACE", "wait 12", "shot room", "key 3", "wait 4", "shot clean", "wait 4",
      "shot clean2", "key 5", "wait 3", "shot dark", "key 5", "wait 3", "shot light", "key 4",
      "wait 4", "shot needle", "key ESC", "wait 30"]),
]


def beside_handler(site, beside):
    """The site, and beside it under /beside/ the files of a test."""
    class Beside(Quiet):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=site, **kwargs)

        def translate_path(self, path):
            path = path.split("?", 1)[0].split("#", 1)[0]
            if path.startswith("/beside/"):
                return os.path.join(beside, os.path.basename(path))
            return super().translate_path(path)
    return Beside


def native_scripted(nuppel, home, start, steps):
    """Status, shots, sound log and game directory of a native headless run."""
    work = tempfile.mkdtemp()
    try:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        shots = os.path.join(work, "shots")
        os.mkdir(shots)
        r = subprocess.run([nuppel, "--headless", "--home", home, "--script", script, "--start",
                            start, "--shots", shots, "--sound-log", os.path.join(work, "sound.log")],
                           capture_output=True, timeout=120)
        return {"status": r.returncode,
                "shots": {n: open(os.path.join(shots, n), "rb").read() for n in os.listdir(shots)},
                "sound.log": open(os.path.join(work, "sound.log"), "rb").read(),
                "home": dir_files(home), "stderr": r.stderr.decode(errors="replace")}
    finally:
        shutil.rmtree(work)


def page_scripted(page):
    page.wait("the scripted run's end", lambda: page.js(
        "return nuppelPage.scripted && nuppelPage.scripted.done"), 120)
    got = page.js("return nuppelPage.scripted")
    if got.get("refused"):
        raise Failure("the page refused the script: " + got["refused"])
    dec = lambda files: {k: base64.b64decode(v) for k, v in files.items()}
    return {"status": got["status"], "shots": dec(got["shots"]),
            "sound.log": base64.b64decode(got["soundLog"] or ""), "home": dec(got["home"]),
            "stderr": got["stderr"]}


def scripted_differences(native, page):
    out = []
    if native["status"] != page["status"]:
        out.append("exit status %r natively, %r in the page (%s)"
                   % (native["status"], page["status"], page["stderr"].strip()))
    for what in ("shots", "home"):
        for name in sorted(set(native[what]) | set(page[what])):
            a, b = native[what].get(name), page[what].get(name)
            if a is None or b is None:
                out.append("%s %s only %s" % (what, name, "natively" if b is None else "in the page"))
            elif a != b:
                out.append("%s %s differs (%d bytes natively, %d in the page)"
                           % (what, name, len(a), len(b)))
    a, b = native["sound.log"].splitlines(), page["sound.log"].splitlines()
    if a != b:
        first = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        out.append("the sound log differs at line %d (%d lines natively, %d in the page): %r / %r"
                   % (first + 1, len(a), len(b), a[first:first + 1], b[first:first + 1]))
    return out


def case_script(env):
    """A key script named in the page's address plays headless in the tab:
    every shot, the sound log and every file of the game directory come out
    byte for byte as the native headless run of the same script gives them,
    over a first start, a second one with the title and a day of care. A
    script from another origin is refused and nothing plays."""
    beside = os.path.join(env.work, "beside")
    os.mkdir(beside)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), beside_handler(env.site, beside))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_port
    home = tempfile.mkdtemp()
    failures = []
    try:
        for i, (name, start, steps) in enumerate(SCRIPTED):
            with open(os.path.join(beside, name + ".txt"), "w") as f:
                f.write("\n".join(steps) + "\n")
            query = {"script": "beside/%s.txt" % name, "start": start}
            if i > 0:
                # The game directory the run before left, as the page's export has it.
                game_tar(home, os.path.join(beside, name + ".tar"))
                query["home"] = "beside/%s.tar" % name
            native = native_scripted(env.nuppel, home, start, steps)
            if native["status"] != 0 or not native["shots"]:
                raise Failure("native run %s: status %d, %s" % (name, native["status"],
                                                               native["stderr"]))
            page = Page(base + "index.html?" + urllib.parse.urlencode(query), env.downloads)
            env.pages.append(page)
            got = page_scripted(page)
            failures += ["%s: %s" % (name, d) for d in scripted_differences(native, got)]
            if "frames" in page.state() and page.state()["frames"]:
                failures.append("%s: the scripted run drew on the canvas" % name)
            dbs = page.d.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "indexedDB.databases().then((l) => done(l.map((d) => d.name)));")
            if dbs:
                failures.append("%s: the scripted run opened the pet's IndexedDB %r" % (name, dbs))
            page.close()
            env.pages.remove(page)
            print("%s: %d shots, %d notes, %d files compared" % (
                name, len(native["shots"]), len(native["sound.log"].splitlines()),
                len(native["home"])))

        # Another origin (another port) is another site: its script is refused.
        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), beside_handler(env.site, beside))
        threading.Thread(target=other.serve_forever, daemon=True).start()
        foreign = "http://127.0.0.1:%d/beside/hatch.txt" % other.server_port
        page = Page(base + "index.html?" + urllib.parse.urlencode({"script": foreign}),
                    env.downloads)
        env.pages.append(page)
        page.wait("the refusal", lambda: page.js(
            "return nuppelPage.scripted && nuppelPage.scripted.done"), 30)
        got = page.js("return nuppelPage.scripted")
        if not got.get("refused") or "status" in got:
            failures.append("a script from another origin was played: %r" % got)
        other.shutdown()
    finally:
        server.shutdown()
        shutil.rmtree(home)
    if failures:
        raise Failure("the page's headless runs differ from the native ones:\n  " +
                      "\n  ".join(failures))


# Every note Web Audio is given, as the page gives it: each square-wave
# oscillator's frequency and its start and stop on the audio context's clock.
NOTE_HOOK = """
window.webAudioNotes = [];
const start = OscillatorNode.prototype.start, stop = OscillatorNode.prototype.stop;
OscillatorNode.prototype.start = function (when) {
  this.loggedNote = { freq: this.frequency.value, type: this.type,
                      start: when === undefined ? this.context.currentTime : when };
  window.webAudioNotes.push(this.loggedNote);
  return start.apply(this, arguments);
};
OscillatorNode.prototype.stop = function (when) {
  if (this.loggedNote) this.loggedNote.end = when === undefined ? this.context.currentTime : when;
  return stop.apply(this, arguments);
};
"""
# The egg's knocks and the hatching, the same at every start of a new game.
TUNE_UNTIL = 12.0
# The spacing of the notes is compared from the third second on: the first
# are the browser's busiest, compiling the module and opening storage.
PACED_FROM = 3.0
# The frontend paces machine time by the page's clock within 1 %; a note's
# start on the audio clock is rounded to the audio's render quantum besides.
PACE = 0.01
QUANTUM = 0.02


def sounding(log):
    """(start, frequency, duration) of each note that sounds, pauses left out."""
    notes = []
    for line in log.splitlines():
        start, freq, duration = (float(v) for v in line.split())
        if freq > 0:
            notes.append((start, freq, duration))
    return notes


def tune_differences(native, heard, k):
    """What differs between the notes Web Audio heard and the native ones
    from note k on, and how many native notes were compared."""
    diffs, compared, ref = [], 0, None
    for i, (p, freq, duration) in enumerate(heard):
        if k + i >= len(native):
            diffs.append("note %d heard, none natively" % i)
            break
        n = native[k + i]
        if n[0] >= TUNE_UNTIL:
            break
        compared += 1
        if abs(freq - n[1]) > PACE * n[1]:
            diffs.append("note %d at %.3fs: %.4f Hz, natively %.4f" % (i, n[0], freq, n[1]))
        if abs(duration - n[2]) > PACE * n[2]:
            diffs.append("note %d at %.3fs: %.4fs long, natively %.4f" % (i, n[0], duration, n[2]))
        if n[0] >= PACED_FROM:
            if ref is None:
                ref = (p, n[0])
            late = (p - ref[0]) - (n[0] - ref[1])
            if abs(late) > PACE * (n[0] - ref[1]) + QUANTUM:
                diffs.append("note %d at %.3fs: %+.4fs off the native pace" % (i, n[0], late))
    return diffs, compared


def heard_as_native(native, heard):
    """The native note the page's first heard note is (the one from which
    all agree, or else the closest), its differences and the notes compared."""
    best = None
    for k in range(len(native)):
        if native[k][0] >= PACED_FROM:
            break
        diffs, compared = tune_differences(native, heard, k)
        if best is None or len(diffs) < len(best[1]):
            best = (k, diffs, compared)
        if not diffs:
            break
    return best


def case_notes(env):
    """The speaker's notes reach Web Audio as natively: the egg's knocks and
    its hatching, from the click that lets the page sound, have the native
    frequencies, lengths and spacing within the pace's 1 %. ESC then ends the
    game in the page, which saves the pet and says goodbye."""
    home = tempfile.mkdtemp()
    work = tempfile.mkdtemp()
    try:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("wait 14\nkey ESC\nwait 30\n")
        log = os.path.join(work, "sound.log")
        subprocess.run([env.nuppel, "--headless", "--home", home, "--script", script, "--start",
                        now_text(), "--shots", work, "--sound-log", log], check=True, timeout=120)
        native = sounding(open(log).read())
    finally:
        shutil.rmtree(home)
        shutil.rmtree(work)
    page = Page("http://127.0.0.1:%d/" % env.server.server_port, env.downloads,
                before_page=NOTE_HOOK)
    env.pages.append(page)
    page.wait_running()
    # A browser sounds only after the player's first gesture: a click on
    # the picture, which is no key of the game.
    page.d.find_element("id", "screen").click()
    page.wait("the hatching's notes", lambda: (page.state().get("machineMs") or 0) >
              TUNE_UNTIL * 1000 + 500, 60)
    got = page.js("return window.webAudioNotes")
    if not got:
        raise Failure("Web Audio got no note (%d tones given to the page)"
                      % page.state().get("tones", 0))
    if any(n["type"] != "square" or "end" not in n for n in got):
        raise Failure("not every note is a square wave that stops: %r" % got[:5])
    heard = [(n["start"], n["freq"], n["end"] - n["start"]) for n in got]
    found = heard_as_native(native, heard)
    if found is None:
        raise Failure("Web Audio heard its first note only after %.1fs" % PACED_FROM)
    k, diffs, compared = found
    if diffs:
        raise Failure("Web Audio's notes differ from the native ones from their %.3fs on:\n  %s"
                      % (native[k][0], "\n  ".join(diffs[:12])))
    if compared < 20 or native[k + compared - 1][0] < 9.5:
        raise Failure("too few notes heard: %d, from %.3fs" % (compared, native[k][0]))
    print("%d notes heard as natively, from %.3fs to %.3fs" % (
        compared, native[k][0], native[k + compared - 1][0]))
    # ESC typed into the page ends the game there: the pet is saved.
    page.keys("ESC")
    page.wait("the game's end after ESC", lambda: page.state().get("exited"), 60)
    if "Auf Wiedersehen" not in page.message():
        raise Failure("the page after ESC says %r" % page.message())
    if "nuppel.npl" not in page.stored_files():
        raise Failure("the pet was not saved at ESC")
    faults = [e["message"] for e in page.d.get_log("browser")
              if e["level"] == "SEVERE" and e.get("source") == "javascript"]
    if faults:
        raise Failure("the game's end raised errors in the page: %r" % faults)


CASES = {"play": case_play, "reload": case_reload, "transfer": case_transfer,
         "touch": case_touch, "print": case_print, "tabs": case_tabs, "mute": case_mute,
         "script": case_script, "notes": case_notes}


class Env:
    def __init__(self, site, nuppel):
        self.site = site
        self.nuppel = nuppel
        self.work = tempfile.mkdtemp(prefix="nuppel-browser-")
        self.downloads = os.path.join(self.work, "downloads")
        os.makedirs(self.downloads)
        self.server = serve(site)
        self.pages = []

    def page(self, phone=False):
        p = Page("http://127.0.0.1:%d/" % self.server.server_port, self.downloads, phone)
        self.pages.append(p)
        return p

    def close(self):
        for p in self.pages:
            p.close()
        self.server.shutdown()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    if len(sys.argv) == 3 and sys.argv[2] == "--ready":
        # Whether the browser tests can run, or why not, said before ctest
        # runs them (ctest does not show what a skipped test printed).
        sys.argv.append("--ready")
    elif len(sys.argv) != 4 or sys.argv[3] not in CASES:
        print(__doc__ + "\nCASE: " + ", ".join(CASES))
        return 2
    site, nuppel, case = sys.argv[1:]
    if not os.path.isfile(os.path.join(site, "nuppel.wasm")):
        skip("no browser build at %s (make it with script/web)" % site)
    for tool in (CHROMIUM, DRIVER):
        if not os.access(tool, os.X_OK):
            skip("no %s (apt-get install chromium chromium-driver)" % tool)
    try:
        import selenium  # noqa: F401
    except ImportError:
        skip("no Selenium for %s (apt-get install python3-selenium)" % sys.executable)
    if case == "--ready":
        print("the browser tests run: %s, %s, Selenium, %s" % (CHROMIUM, DRIVER, site))
        return 0
    env = Env(site, nuppel)
    try:
        CASES[case](env)
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        env.close()
    print("passed: " + case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
