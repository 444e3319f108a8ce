// The page's half of the game: fetches the first screen's files (the pack's index says which)
// with a loading bar, keeps the writable folder in IndexedDB, fetches the rest of the pack as
// the game asks for it, turns the page's events into the game's (back, background) and offers
// window.corvana.command(line) to automation.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const bar = document.getElementById("bar");
  const message = document.getElementById("message");
  const notice = document.getElementById("notice");
  // Files larger than this (the packages' music) arrive in the background: a synchronous fetch
  // of them would freeze the game.
  const kLargestSyncFetch = 256 * 1024;
  const kParallelFetches = 6;
  const kGestures = ["pointerdown", "touchend", "keydown"];

  const listed = new Map(); // pack file name -> its index entry
  const loaded = new Map(); // path in the file system -> bytes, until the game starts
  const reported = new Set();
  let storageKept = true;

  function fail(text) {
    loading.style.display = "none";
    message.textContent = text;
    message.style.display = "block";
    console.error("corvana: " + text);
  }

  function tell(text) {
    notice.textContent = text;
    notice.style.display = "block";
    setTimeout(() => { notice.style.display = "none"; }, 6000);
  }

  function logOnce(text) {
    if (reported.has(text)) return;
    reported.add(text);
    console.warn("corvana: " + text);
  }

  // The whole file; `arrived(count)` hears of each piece as it comes.
  async function fetchBytes(url, arrived) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + " is missing (HTTP " + response.status + ")");
    if (!arrived || !response.body) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      pieces.push(value);
      size += value.length;
      arrived(value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes;
  }

  // Fetches `items` ({url, path, size}) a few at a time, moving the bar as their bytes arrive.
  async function fetchAll(items) {
    const total = items.reduce((sum, item) => sum + item.size, 0) || 1;
    let done = 0;
    let next = 0;
    const arrived = (count) => {
      done += count;
      bar.style.width = Math.min(100, Math.round((100 * done) / total)) + "%";
    };
    async function worker() {
      while (next < items.length) {
        const item = items[next++];
        loaded.set(item.path, await fetchBytes(item.url, arrived));
      }
    }
    await Promise.all(Array.from({ length: kParallelFetches }, worker));
  }

  function writeFile(path, bytes) {
    const FS = Module.FS;
    FS.writeFile(path, bytes);
  }

  function fetchLater(name) {
    const entry = listed.get(name);
    if (!entry || entry.pending) return;
    entry.pending = true;
    fetchBytes("pack/" + encodeURIComponent(name))
      .then((bytes) => writeFile("/pack/" + name, bytes))
      .catch((error) => logOnce(error.message))
      .finally(() => { entry.pending = false; });
  }

  const files = {
    // The game opens a pack file that is not here yet.
    fetchSync(name, path) {
      const entry = listed.get(name);
      if (!entry) return;
      if (entry.size > kLargestSyncFetch) {
        fetchLater(name);
        return;
      }
      const request = new XMLHttpRequest();
      request.open("GET", "pack/" + encodeURIComponent(name), false);
      // Bytes through a synchronous request: each character carries one byte.
      request.overrideMimeType("text/plain; charset=x-user-defined");
      try {
        request.send(null);
      } catch (error) {
        logOnce("cannot fetch " + name + ": " + error.message);
        return;
      }
      if (request.status !== 200) {
        logOnce(name + " is missing (HTTP " + request.status + ")");
        return;
      }
      const text = request.responseText;
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      writeFile(path, bytes);
      // The other pictures of the same level follow in the background.
      const level = /^w\d+l\d+i/.exec(name);
      if (level) {
        for (const other of listed.keys()) {
          if (other.startsWith(level[0]) && other !== name) {
            try {
              Module.FS.stat("/pack/" + other);
            } catch (missing) {
              fetchLater(other);
            }
          }
        }
      }
    },

    // After a settings flush: copy the writable folder to IndexedDB, one copy at a time.
    persist() {
      if (!storageKept) return;
      if (files.syncing) {
        files.syncAgain = true;
        return;
      }
      files.syncing = true;
      Module.FS.syncfs(false, (error) => {
        files.syncing = false;
        if (error) logOnce("progress could not be saved: " + error);
        if (files.syncAgain) {
          files.syncAgain = false;
          files.persist();
        }
      });
    },
  };

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir("/data");
    let usable = typeof indexedDB !== "undefined" && indexedDB !== null;
    if (usable) {
      try {
        FS.mount(FS.filesystems.IDBFS, {}, "/data");
      } catch (error) {
        usable = false;
      }
    }
    const refused = () => {
      storageKept = false;
      tell("This browser window keeps no storage: progress will not be kept.");
    };
    if (!usable) {
      refused();
      return;
    }
    Module.addRunDependency("storage");
    FS.syncfs(true, (error) => {
      if (error) refused();
      Module.removeRunDependency("storage");
    });
  }

  function writeFirstScreen() {
    const FS = Module.FS;
    FS.mkdir("/pack");
    FS.mkdir("/fonts");
    for (const [path, bytes] of loaded) writeFile(path, bytes);
    loaded.clear();
  }

  function listenToThePage() {
    // The back gesture and the back button go to the game, and the page stays.
    history.replaceState({ corvana: "base" }, "");
    history.pushState({ corvana: "game" }, "");
    window.addEventListener("popstate", () => {
      Module._corvana_back();
      history.pushState({ corvana: "game" }, "");
    });
    document.addEventListener("visibilitychange", () => {
      Module._corvana_visible(document.hidden ? 0 : 1);
    });
    // Browsers start sound only from a user's gesture.
    const allowSound = () => {
      for (const kind of kGestures) window.removeEventListener(kind, allowSound, true);
      Module._corvana_sound_allowed();
    };
    for (const kind of kGestures) window.addEventListener(kind, allowSound, true);
  }

  window.corvana = {
    ready: false,
    // One automation command, answered as the desktop host answers it; a screenshot answers
    // the picture as a PNG data URL.
    command(line) {
      if (!window.corvana.ready) return "error the game is not running";
      const words = String(line).trim().split(/\s+/);
      if (words[0] === "screenshot") {
        const answer = Module.ccall("corvana_command", "string", ["string"],
                                    ["screenshot /tmp/screenshot.png"]);
        if (answer !== "ok") return answer;
        const bytes = Module.FS.readFile("/tmp/screenshot.png");
        let binary = "";
        for (let i = 0; i < bytes.length; i += 0x8000) {
          binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return "ok " + JSON.stringify("data:image/png;base64," + btoa(binary));
      }
      return Module.ccall("corvana_command", "string", ["string"], [String(line)]);
    },
  };

  window.Module = {
    canvas,
    deviceFiles: files,
    corvanaPage: {
      automated: params.has("automation"),
      width: () => Math.max(1, window.innerWidth),
      height: () => Math.max(1, window.innerHeight),
      setting: (name) => params.get(name),
    },
    preRun: [writeFirstScreen, mountStorage],
    onRuntimeInitialized() {
      // Marks for the benchmarks: when the files were in and when the game could start.
      performance.mark("corvana-runtime");
      loading.style.display = "none";
      listenToThePage();
      window.corvana.ready = true;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onAbort: (what) => fail("The game stopped (" + what + ")."),
  };

  (async function load() {
    let index;
    try {
      const response = await fetch("pack/index.json");
      if (!response.ok) throw new Error("the pack's index is missing (HTTP " + response.status + ")");
      index = await response.json();
    } catch (error) {
      fail("The game could not load: " + error.message + ".");
      return;
    }
    for (const entry of index.files) listed.set(entry.name, entry);
    // The first screen's files in one bundle, and the game itself, both on the bar.
    try {
      await fetchAll([
        { url: "pack/" + index.bundle.name, path: "bundle", size: index.bundle.size },
        { url: index.game.name, path: "game", size: index.game.size }]);
    } catch (error) {
      fail("The game could not load: " + error.message + ".");
      return;
    }
    const bundle = loaded.get("bundle");
    Module.wasmBinary = loaded.get("game");
    loaded.clear();
    const unpack = (entry, folder) => {
      const bytes = bundle.subarray(entry.offset, entry.offset + entry.size);
      if (bytes.length !== entry.size) throw new Error("the bundle lacks " + entry.name);
      loaded.set(folder + entry.name, bytes);
    };
    try {
      for (const entry of index.files) if (entry.first) unpack(entry, "/pack/");
      for (const font of index.fonts) unpack(font, "/fonts/");
    } catch (error) {
      fail("The game could not load: " + error.message + ".");
      return;
    }
    performance.mark("corvana-files");
    const script = document.createElement("script");
    script.src = "corvana.js";
    script.onerror = () => fail("The game could not load: corvana.js is missing.");
    document.body.appendChild(script);
  })();
})();
