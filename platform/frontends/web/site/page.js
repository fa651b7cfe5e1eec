// The page's side of the browser frontend (platform/frontends/web): the
// canvas, the keys, the speaker through Web Audio and the game directory in
// IndexedDB.
"use strict";
(function () {
  const canvas = document.getElementById("screen");
  const message = document.getElementById("message");
  const ctx = canvas.getContext("2d");
  const image = ctx.createImageData(320, 200);
  const keys = [];
  const HOME = "/nuppel";
  let audio = null;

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
  function startAudio() {
    if (!audio) audio = new AudioContext();
    if (audio.state === "suspended") audio.resume();
  }
  window.addEventListener("keydown", (e) => {
    startAudio();
    const name = keyName(e);
    if (name === null) return;
    // The page never scrolls or leaves the canvas on a game's key.
    e.preventDefault();
    keys.push(name);
  });
  canvas.addEventListener("pointerdown", () => { startAudio(); canvas.focus(); });

  function sync(populate) {
    return new Promise((resolve) => Module.FS.syncfs(populate, (err) => {
      if (err) message.textContent = "Speichern im Browser fehlgeschlagen: " + err;
      resolve();
    }));
  }

  let lastNotice = "";

  window.nuppelPage = {
    show(rgba) {
      image.data.set(rgba);
      ctx.putImageData(image, 0, 0);
    },
    nextKey() { return keys.length ? keys.shift() : null; },
    // start: seconds on the page's clock (performance.now() / 1000).
    tone(start, freq, duration) {
      if (!audio || freq <= 0 || duration <= 0) return;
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
    // A report the player must know, in the bar under the picture.
    notice(text) { message.textContent = lastNotice = text; },
  };

  window.Module = {
    canvas,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onRuntimeInitialized() {
      Module.FS.mkdir(HOME);
      Module.FS.mount(Module.IDBFS, {}, HOME);
      sync(true).then(async () => {
        if (navigator.storage && navigator.storage.persist &&
            !(await navigator.storage.persist())) {
          message.textContent = "Der Browser gibt keinen dauerhaften Speicher: " +
            "das Küken kann verloren gehen, wenn er aufräumt.";
        } else {
          message.textContent = "";
        }
        canvas.focus();
        Module.callMain(["--frontend", "sdl", "--home", HOME]);
      });
    },
    // The run's last report stays in sight after the game.
    onExit() {
      sync(false).then(() => {
        message.textContent = lastNotice ? "Auf Wiedersehen. " + lastNotice : "Auf Wiedersehen.";
      });
    },
  };
})();
