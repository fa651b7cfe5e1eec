// The page's side of the browser frontend (platform/frontends/web): the
// canvas, the keys (typed or tapped), the speaker through Web Audio, and the
// game directory in IndexedDB with its export and import as one file.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const message = $("message");
  // The picture is opaque, and is drawn at once rather than in step with
  // the page's other drawing (there is none): the browser then composites
  // the canvas alone, only where it changed.
  const ctx = canvas.getContext("2d", { alpha: false, desynchronized: true });
  // The frame in the game's memory, read where it lies (a new view when
  // the memory grew, or another frontend draws elsewhere).
  let image = null;
  const keys = [];
  const HOME = "/nuppel";
  const IMPORT_KEY = "nuppel.import";
  // What the tests of the page watch: frames drawn, and whether the game ran
  // to its end.
  const state = { frames: 0, running: false, exited: false, tones: 0 };
  let audio = null;
  // The sound is the game's to switch (F10 or the button), which keeps it in
  // the game directory's fenster.txt as the window does; the page only shows
  // it and plays no note while it is off.
  let muted = false;
  let mutePresses = 0;

  function say(text) { message.textContent = text; }

  // The names the game's key scripts use; printable characters are themselves.
  const NAMED = { ArrowUp: "UP", ArrowDown: "DOWN", ArrowLeft: "LEFT", ArrowRight: "RIGHT",
                  Enter: "ENTER", Escape: "ESC", " ": "SPACE", Tab: "TAB",
                  Backspace: "BACKSPACE", Home: "HOME", End: "END", PageUp: "PGUP",
                  PageDown: "PGDN", Insert: "INSERT", Delete: "DELETE" };
  function keyName(e) {
    if (e.ctrlKey && /^[a-z]$/i.test(e.key)) return "CTRL-" + e.key.toUpperCase();
    if (NAMED[e.key]) return NAMED[e.key];
    if (/^F[1-8]$/.test(e.key)) return e.key;
    if (e.key.length === 1 && e.key >= " " && e.key <= "~") return e.key;
    return null;
  }
  // The game lets go of the audio after a while of silence, as of the sound
  // card in the window (its clock would otherwise wake the computer for
  // nothing), and its next note takes it up again.
  let resting = false;
  let resumed = null;
  function startAudio() {
    if (!audio) {
      audio = new AudioContext();
      if (resting) audio.suspend();
    }
    if (audio.state === "suspended" && !resting) audio.resume();
  }
  // The game's wait for its next frame, cut short by what the player does.
  let wake = null;
  // The game's word that says a key or a mute press is waiting.
  let tell = () => {};
  function woken() {
    tell();
    if (wake) wake(1);
  }
  function press(name) {
    startAudio();
    keys.push(name);
    woken();
  }
  window.addEventListener("keydown", (e) => {
    if (e.target instanceof HTMLInputElement) return;
    if (e.key === "F11") { e.preventDefault(); toggleFullscreen(); return; }
    if (e.key === "F12") { e.preventDefault(); downloadScreenshot(); return; }
    if (e.key === "F10") { e.preventDefault(); mutePresses++; woken(); return; }
    const name = keyName(e);
    if (name === null) return;
    // The page never scrolls or leaves the canvas on a game's key.
    e.preventDefault();
    press(name);
  });
  canvas.addEventListener("pointerdown", () => { startAudio(); canvas.focus(); woken(); });

  // ---- keys on a touch screen ----
  // A tap is one key press; a held arrow repeats as a held key does.
  const touchKeys = $("touchkeys");
  for (const b of touchKeys.querySelectorAll("button[data-key]")) {
    let repeat = null;
    const stop = () => { clearTimeout(repeat); clearInterval(repeat); repeat = null; };
    b.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      b.setPointerCapture(e.pointerId);
      b.classList.add("down");
      press(b.dataset.key);
      if (b.dataset.repeat) {
        repeat = setTimeout(() => { repeat = setInterval(() => press(b.dataset.key), 100); }, 400);
      }
    });
    for (const ev of ["pointerup", "pointercancel", "lostpointercapture"]) {
      b.addEventListener(ev, () => { b.classList.remove("down"); stop(); });
    }
    b.addEventListener("contextmenu", (e) => e.preventDefault());
  }
  function showTouchKeys(on) {
    document.body.classList.toggle("touch", on);
    $("keysbutton").setAttribute("aria-pressed", on ? "true" : "false");
  }
  showTouchKeys(window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0);
  $("keysbutton").addEventListener("click", () =>
    showTouchKeys(!document.body.classList.contains("touch")));

  // ---- full screen, mute, screenshot ----
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  $("fullbutton").addEventListener("click", toggleFullscreen);
  // As the window's title bar says it.
  function showMute() {
    $("mutebutton").textContent = muted ? "Ton an" : "Ton aus";
    $("mutebutton").setAttribute("aria-pressed", muted ? "true" : "false");
    document.title = muted ? "Nuppelchen – stumm" : "Nuppelchen";
    state.muted = muted;
  }
  $("mutebutton").addEventListener("click", () => { mutePresses++; canvas.focus(); woken(); });
  showMute();
  function download(name, blob) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
  function stamp() {
    const d = new Date();
    const p = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}` +
      `${p(d.getMinutes())}${p(d.getSeconds())}`;
  }
  function downloadScreenshot() {
    canvas.toBlob((blob) => download(`nuppel-${stamp()}.png`, blob), "image/png");
  }

  // ---- the game directory in IndexedDB ----
  function sync(populate) {
    return new Promise((resolve) => mod.FS.syncfs(populate, (err) => {
      if (err) say("Speichern im Browser fehlgeschlagen: " + err);
      resolve(!err);
    }));
  }
  // The files of a game directory that belong to the pet; the lock and the
  // host path of the folder belong to the machine the game runs on.
  const NOT_EXPORTED = new Set(["nuppel.lock", "pfad.npl"]);
  function gameFiles() {
    const out = [];
    const walk = (dir, rel) => {
      for (const name of mod.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const r = rel ? rel + "/" + name : name;
        const st = mod.FS.stat(path);
        if (mod.FS.isDir(st.mode)) walk(path, r);
        else if (mod.FS.isFile(st.mode) && !NOT_EXPORTED.has(r) && !name.startsWith("."))
          out.push({ name: r, data: mod.FS.readFile(path), mtime: st.mtime });
      }
    };
    walk(HOME, "");
    return out.sort((a, b) => (a.name < b.name ? -1 : 1));
  }

  // The export is a plain tar archive (POSIX ustar) of the game directory's
  // files, which any tar reads: `tar -xf nuppel.tar -C ~/.local/share/nuppel`.
  function tarHeader(name, size, mtime, type) {
    const h = new Uint8Array(512);
    const put = (off, len, text) => {
      for (let i = 0; i < Math.min(len, text.length); ++i) h[off + i] = text.charCodeAt(i);
    };
    const octal = (off, len, n) => put(off, len, n.toString(8).padStart(len - 1, "0"));
    put(0, 100, name);
    octal(100, 8, type === "5" ? 0o755 : 0o644);
    octal(108, 8, 0);
    octal(116, 8, 0);
    octal(124, 12, size);
    octal(136, 12, Math.floor(mtime / 1000));
    put(148, 8, "        ");
    put(156, 1, type);
    put(257, 6, "ustar");
    put(263, 2, "00");
    let sum = 0;
    for (const b of h) sum += b;
    put(148, 8, sum.toString(8).padStart(6, "0") + "\0 ");
    return h;
  }
  function makeTar(files) {
    const parts = [];
    const dirs = new Set();
    for (const f of files) {
      const slash = f.name.lastIndexOf("/");
      if (slash > 0 && !dirs.has(f.name.slice(0, slash))) {
        dirs.add(f.name.slice(0, slash));
        parts.push(tarHeader(f.name.slice(0, slash) + "/", 0, f.mtime, "5"));
      }
      parts.push(tarHeader(f.name, f.data.length, f.mtime, "0"));
      parts.push(f.data);
      const pad = (512 - (f.data.length % 512)) % 512;
      if (pad) parts.push(new Uint8Array(pad));
    }
    parts.push(new Uint8Array(1024));
    return new Blob(parts, { type: "application/x-tar" });
  }

  // A game directory as a tar of plain files: names as the game makes them
  // (lower case letters, digits, '.', '_', '-', in the folder itself or in
  // its drive-root stand-in), a record and a birth date among them. Anything
  // else is refused whole, before a single file is changed.
  const MAX_FILE = 4 << 20;
  const MAX_TOTAL = 32 << 20;
  const GOOD_NAME = /^(laufwerk-c\/)?[a-z0-9_][a-z0-9._-]{0,63}$/;
  function readTar(bytes) {
    const files = [];
    let total = 0;
    const text = (off, len) => {
      let s = "";
      for (let i = off; i < off + len && bytes[i] !== 0; ++i) s += String.fromCharCode(bytes[i]);
      return s;
    };
    for (let pos = 0; ; ) {
      if (pos + 512 > bytes.length) throw new Error("die Datei endet mitten im Archiv");
      const h = bytes.subarray(pos, pos + 512);
      if (h.every((b) => b === 0)) break;
      let sum = 0;
      for (let i = 0; i < 512; ++i) sum += i >= 148 && i < 156 ? 32 : h[i];
      const stored = parseInt(text(pos + 148, 8).trim(), 8);
      if (stored !== sum || !text(pos + 257, 6).startsWith("ustar"))
        throw new Error("sie ist kein tar-Archiv");
      const prefix = text(pos + 345, 155);
      let name = (prefix ? prefix + "/" : "") + text(pos, 100);
      if (name.startsWith("./")) name = name.slice(2);
      const type = text(pos + 156, 1) || "0";
      const size = parseInt(text(pos + 124, 12).trim() || "0", 8);
      if (!(size >= 0) || size > MAX_FILE || (total += size) > MAX_TOTAL)
        throw new Error("sie ist zu groß");
      pos += 512;
      if (type === "5") {
        if (name !== "laufwerk-c/" && name !== "laufwerk-c" && name !== "")
          throw new Error(`der Ordner „${name}“ gehört nicht dazu`);
      } else if (type === "0") {
        if (!GOOD_NAME.test(name)) throw new Error(`die Datei „${name}“ gehört nicht dazu`);
        if (pos + size > bytes.length) throw new Error("die Datei endet mitten im Archiv");
        // A native folder packed whole brings its lock and path; this
        // machine makes its own.
        if (!NOT_EXPORTED.has(name)) files.push({ name, data: bytes.slice(pos, pos + size) });
      } else {
        throw new Error(`„${name}“ ist keine gewöhnliche Datei`);
      }
      pos += Math.ceil(size / 512) * 512;
    }
    const names = new Set(files.map((f) => f.name));
    const has = (n) => names.has(n) || names.has("laufwerk-c/" + n);
    if (!has("nuppel.npl") || !has("geboren.npl"))
      throw new Error("es fehlen der Nuppel und sein Geburtstag (nuppel.npl, geboren.npl)");
    return files;
  }

  function exportGame() {
    download(`nuppel-${stamp()}.tar`, makeTar(gameFiles()));
    say("Der Nuppel ist exportiert.");
  }
  $("exportbutton").addEventListener("click", exportGame);
  $("importbutton").addEventListener("click", () => $("importfile").click());
  // An accepted file replaces the game directory at the next start of the
  // page, before the game runs: the running game would otherwise save its
  // own pet over it.
  $("importfile").addEventListener("change", async (e) => {
    const file = e.target.files[0];
    e.target.value = "";
    if (!file) return;
    let files;
    try {
      files = readTar(new Uint8Array(await file.arrayBuffer()));
    } catch (err) {
      say(`„${file.name}“ ist kein Spielverzeichnis: ${err.message}. Nichts wurde geändert.`);
      state.refused = (state.refused || 0) + 1;
      return;
    }
    const packed = files.map((f) => ({ name: f.name, data: base64(f.data) }));
    sessionStorage.setItem(IMPORT_KEY, JSON.stringify(packed));
    location.reload();
  });
  function applyImport() {
    const pending = sessionStorage.getItem(IMPORT_KEY);
    if (!pending) return false;
    sessionStorage.removeItem(IMPORT_KEY);
    const clear = (dir) => {
      for (const name of mod.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        if (mod.FS.isDir(mod.FS.stat(path).mode)) {
          clear(path);
          mod.FS.rmdir(path);
        } else {
          mod.FS.unlink(path);
        }
      }
    };
    clear(HOME);
    for (const f of JSON.parse(pending)) {
      if (f.name.startsWith("laufwerk-c/")) {
        try { mod.FS.mkdir(HOME + "/laufwerk-c"); } catch (err) { /* made already */ }
      }
      mod.FS.writeFile(HOME + "/" + f.name, Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0)));
    }
    // The path file tells the game it is installed here, so it plays the
    // pet rather than hatch a new one; it names the folder on the machine
    // the game runs on, which is this page's, as the game writes it.
    mod.FS.writeFile(HOME + "/pfad.npl", HOME + "\r\n");
    return true;
  }

  let lastNotice = "";

  // ---- a scripted run: the headless frontend in the tab ----
  // index.html?script=NAME[&home=NAME.tar][&start=YYYY-MM-DD HH:MM:SS]
  // plays the key script NAME (served beside the page) headless on a game
  // directory of its own, in memory: a fresh one, or the export NAME.tar.
  // The player's pet in IndexedDB is never touched. Both files come from
  // the page's own origin only. The run's shots, sound log and game
  // directory are then in nuppelPage.scripted, each file as base64.
  const query = new URLSearchParams(location.search);
  const scripted = query.has("script") ? { done: false, stderr: "" } : null;
  const RUN = "/skript";
  async function fetchBeside(name) {
    const url = new URL(name, location.href);
    if (url.origin !== location.origin)
      throw new Error(`„${name}“ liegt nicht bei dieser Seite`);
    const r = await fetch(url, { credentials: "same-origin", redirect: "error" });
    if (!r.ok) throw new Error(`„${name}“ gibt es nicht (${r.status})`);
    return new Uint8Array(await r.arrayBuffer());
  }
  async function runScript() {
    let script, home = null;
    try {
      script = await fetchBeside(query.get("script"));
      if (query.has("home")) home = readTar(await fetchBeside(query.get("home")));
    } catch (err) {
      scripted.refused = err.message;
      scripted.done = true;
      say("Kein Skript gespielt: " + err.message);
      return;
    }
    for (const d of [RUN, RUN + "/home", RUN + "/shots"]) mod.FS.mkdir(d);
    mod.FS.writeFile(RUN + "/script.txt", script);
    if (home) {
      for (const f of home) {
        if (f.name.startsWith("laufwerk-c/")) {
          try { mod.FS.mkdir(RUN + "/home/laufwerk-c"); } catch (err) { /* made already */ }
        }
        mod.FS.writeFile(RUN + "/home/" + f.name, f.data);
      }
      mod.FS.writeFile(RUN + "/home/pfad.npl", RUN + "/home\r\n");
    }
    const args = ["--headless", "--home", RUN + "/home", "--script", RUN + "/script.txt",
                  "--shots", RUN + "/shots", "--sound-log", RUN + "/sound.log"];
    if (query.has("start")) args.push("--start", query.get("start"));
    say("Ein Skript spielt …");
    state.running = true;
    try {
      mod.callMain(args);
    } catch (err) {
      // An abort of the program, not an exit: it ended without its status.
      scripted.stderr += String(err) + "\n";
      scriptDone(null);
    }
  }
  function base64(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(s);
  }
  function scriptDone(status) {
    const files = (dir, keep) => {
      const out = {};
      const walk = (d, rel) => {
        for (const name of mod.FS.readdir(d)) {
          if (name === "." || name === "..") continue;
          const path = d + "/" + name;
          const r = rel ? rel + "/" + name : name;
          if (mod.FS.isDir(mod.FS.stat(path).mode)) walk(path, r);
          else if (keep(r)) out[r] = base64(mod.FS.readFile(path));
        }
      };
      walk(dir, "");
      return out;
    };
    scripted.status = status;
    scripted.shots = files(RUN + "/shots", (n) => n.endsWith(".png"));
    scripted.home = files(RUN + "/home", (n) => !NOT_EXPORTED.has(n));
    try {
      scripted.soundLog = base64(mod.FS.readFile(RUN + "/sound.log"));
    } catch (err) {
      scripted.soundLog = null;
    }
    scripted.done = true;
    state.running = false;
    state.exited = true;
    say(`Das Skript ist durchgespielt (Status ${status}).`);
  }

  window.nuppelPage = {
    state,
    scripted,
    show(memory, at, top, rows) {
      if (!image || image.data.buffer !== memory || image.data.byteOffset !== at)
        image = new ImageData(new Uint8ClampedArray(memory, at, 320 * 200 * 4), 320, 200);
      ctx.putImageData(image, 0, 0, 0, top, 320, rows);
      // From the navigation's start, as performance.now() counts.
      if (!state.frames) state.firstPictureMs = performance.now();
      state.frames++;
    },
    // The machine's time at the game's latest turn, beside the page's clock.
    time(machineMs) {
      state.machineMs = machineMs;
      state.pageMs = performance.now();
    },
    // Resolves with 0 after ms, or with 1 at once when a key, a click or
    // the mute button comes first.
    wait(ms) {
      return new Promise((resolve) => {
        if (keys.length || mutePresses) {
          resolve(1);
          return;
        }
        const timer = setTimeout(() => { wake = null; resolve(0); }, ms);
        wake = (why) => {
          clearTimeout(timer);
          wake = null;
          resolve(why);
        };
      });
    },
    rest() {
      resting = true;
      state.audioResting = true;
      if (audio && audio.state === "running") audio.suspend();
    },
    inbox(set) {
      tell = set;
      if (keys.length || mutePresses) tell();
    },
    nextKey() { return keys.length ? keys.shift() : null; },
    mutePresses() {
      const n = mutePresses;
      mutePresses = 0;
      return n;
    },
    showMute(on) {
      muted = on;
      showMute();
    },
    // start: seconds on the page's clock (performance.now() / 1000).
    tone(start, freq, duration) {
      state.tones++;
      if (!audio || muted || freq <= 0 || duration <= 0) return;
      if (resting) {
        resting = false;
        state.audioResting = false;
        resumed = audio.resume();
      }
      // A note that comes while the audio takes up again is placed by its
      // clock once it runs.
      if (audio.state !== "running" && resumed) {
        resumed.then(() => this.play(start, freq, duration));
        return;
      }
      this.play(start, freq, duration);
    },
    play(start, freq, duration) {
      const at = audio.currentTime + Math.max(0, start - performance.now() / 1000);
      const osc = audio.createOscillator();
      osc.type = "square";
      osc.frequency.value = freq;
      const gain = audio.createGain();
      gain.gain.value = 0.08;
      osc.connect(gain).connect(audio.destination);
      osc.start(at);
      osc.stop(at + duration);
    },
    saved() { sync(false); },
    // A printed page: the print dialog shows it alone (see the page's
    // print style); false when the browser has no dialog.
    print(text) {
      state.printed = (state.printed || 0) + 1;
      document.getElementById("printout").textContent = text;
      if (typeof window.print !== "function") return false;
      window.print();
      return true;
    },
    offer(name) {
      const type = name.endsWith(".png") ? "image/png" : "text/plain;charset=utf-8";
      download(name.split("/").pop(), new Blob([mod.FS.readFile(name)], { type }));
      state.offered = (state.offered || []).concat([name]);
    },
    // A report the player must know, in the bar under the picture.
    notice(text) { say(lastNotice = text); },
  };

  // The game's end unwinds its last turn by throwing the runtime's exit
  // (platform/web/end_of_program.cpp); that is no fault to report.
  window.addEventListener("error", (e) => {
    if (e.error && e.error.name === "ExitStatus") e.preventDefault();
  });

  const mod = window.Nuppel = {
    canvas,
    print: (t) => console.log(t),
    printErr: (t) => {
      if (scripted) scripted.stderr += t + "\n";
      console.warn(t);
    },
    onRuntimeInitialized() {
      if (scripted) {
        runScript();
        return;
      }
      mod.FS.mkdir(HOME);
      mod.FS.mount(mod.IDBFS, {}, HOME);
      oneTab().then(() => sync(true)).then(async () => {
        if (applyImport()) {
          await sync(false);
          say("Der Nuppel ist importiert.");
        } else if (navigator.storage && navigator.storage.persist &&
                   !(await navigator.storage.persist())) {
          say("Der Browser gibt keinen dauerhaften Speicher: " +
              "der Nuppel kann verloren gehen, wenn er aufräumt.");
        }
        canvas.focus();
        state.running = true;
        mod.callMain(["--frontend", "sdl", "--home", HOME]);
      });
    },
    onExit(status) {
      if (scripted) {
        scriptDone(status);
        return;
      }
      sync(false).then(() => {
        state.running = false;
        state.exited = true;
        // The run's last report stays in sight after the game.
        say(lastNotice ? "Auf Wiedersehen. " + lastNotice : "Auf Wiedersehen.");
        letOtherTabsPlay();
      });
    },
  };

  // One tab plays the game: two would each save their own pet over the
  // other's. A later tab waits, saying so, until the one playing is closed
  // or its game ends, and then reads the game directory afresh.
  let letOtherTabsPlay = () => {};
  function oneTab() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((started) => {
      const hold = () => new Promise((release) => {
        letOtherTabsPlay = release;
        started();
      });
      navigator.locks.request("nuppel-game", { ifAvailable: true }, (lock) => {
        if (lock) return hold();
        state.waitingForTab = true;
        say("Nuppelchen läuft schon in einem anderen Tab; es geht hier weiter, " +
            "sobald jener geschlossen ist.");
        navigator.locks.request("nuppel-game", () => {
          state.waitingForTab = false;
          say("");
          return hold();
        });
        return null;
      });
    });
  }

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
})();
