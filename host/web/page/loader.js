//# allFunctionsCalledOnLoad
// (Chromium then compiles this script as it arrives, not each function at its first call.)
// The page's half of the game: fetches the main menu's files (the pack's index says which)
// with a loading bar and the other menus' once it is out, keeps the saved folder (the settings
// store) in IndexedDB, fetches the rest of the pack as the game asks for it, turns the page's
// events into the game's (back, background) and offers window.corvana.command(line) to
// automation. The site's index.html carries it inside itself (assemble_site.py).
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const automated = params.has("automation");
  // The page's language, which the game takes too: ?lang=CODE, else the browser's.
  const language = params.get("lang") || navigator.language || "";
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const bar = document.getElementById("bar");
  const message = document.getElementById("message");
  const notice = document.getElementById("notice");
  // Files larger than this (the packages' music) arrive in the background: a synchronous fetch
  // of them would freeze the game.
  const kLargestSyncFetch = 256 * 1024;
  // The events a browser lets a page start sound from (a touch's pointerdown is not one).
  const kGestures = ["pointerup", "touchend", "mousedown", "keydown"];
  // The site's manifest: every file with its size and content hash, and where each bundled one
  // lies in which bundle. The main menu's files come in one download, the other menus' in
  // another once the main menu is out.
  const kManifest = "pack/index.json";
  const kFirstScreenFiles = "first-screen-files";
  const kFirstBundle = "pack/first.bin";
  const kNextBundle = "pack/next.bin";
  const kGame = "corvana.wasm";
  // The game's functions the first screen does not run, fetched once its first frame is out.
  const kGameRest = "corvana.deferred.wasm";
  const kPackFolder = "pack/";
  // Keeps the game offline; told to fetch the rest of the pack, at the photos' density of this
  // screen, once the first screen is complete (service-worker.js).
  const kServiceWorker = "service-worker.js";
  const kFetchTheRest = "fetch the rest";
  const kKeep = "keep";
  // IDBFS's database layout: its version and its one object store.
  const kSavedFolderVersion = 21;
  const kSavedFolderStore = "FILE_DATA";
  // One tab at a time writes the saved folder: each copies its whole folder, so two writers
  // would each undo the other's progress.
  const kWriterLock = "corvana-saved-folder";
  // An open of the database that another tab's older connection blocks gives up after this.
  const kBlockedOpenMs = 5000;

  const listed = new Map(); // pack file name -> its index entry
  // What the first screen needs of the manifest, in the page itself (assemble_site.py): the
  // sizes of the site's own files and of the first bundle, the first bundle's files and the
  // fonts only some languages fetch. The manifest follows once the first frame is out (at
  // once where the service worker has it).
  const firstScreenFiles = JSON.parse(document.getElementById(kFirstScreenFiles).textContent);
  // The photo and patch names, from the pack index's format: the pattern's groups give a
  // name's level and its density's mark. The index lists the standard photos and patches
  // only; each has a twin at every other density, fetched only by a game that shows it.
  const photoNames = { pattern: null, levelGroup: 0, densityGroup: 0 };
  const reported = new Set();
  let storageKept = true;
  // Why the saved folder's database could not be had; the page says so.
  let storageProblem = "";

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

  // The loading bar: the bytes of the game and the first screen's bundle as they arrive, of
  // the total the pack's index gives.
  const progress = {
    total: 0,
    done: 0,
    show() {
      if (!progress.total) return;
      bar.style.width = Math.min(100, Math.round((100 * progress.done) / progress.total)) + "%";
    },
    arrived(count) {
      progress.done += count;
      progress.show();
    },
  };

  // Something that happens once: `reached` says whether it has, `promise` settles when it does.
  function moment() {
    const once = { reached: false };
    once.promise = new Promise((resolve) => {
      once.reach = () => {
        once.reached = true;
        resolve();
      };
    });
    return once;
  }

  async function fetchOk(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + " is missing (HTTP " + response.status + ")");
    return response;
  }

  // The response with its bytes counted on the bar as they pass.
  function counted(response) {
    if (!response.body) return response;
    const count = new TransformStream({
      transform(piece, controller) {
        progress.arrived(piece.length);
        controller.enqueue(piece);
      },
    });
    return new Response(response.body.pipeThrough(count), { headers: response.headers });
  }

  async function fetchBytes(url) {
    return new Uint8Array(await (await fetchOk(url)).arrayBuffer());
  }

  // A synchronous request's bytes; throws when there are none.
  function fetchBytesNow(url) {
    const request = new XMLHttpRequest();
    request.open("GET", url, false);
    // Bytes through a synchronous request: each character carries one byte.
    request.overrideMimeType("text/plain; charset=x-user-defined");
    request.send(null);
    if (request.status !== 200) throw new Error(url + " is missing (HTTP " + request.status + ")");
    const text = request.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  // The rest of the game joins the running one: its functions take their places in the
  // game's table. Fetched and compiled in the background (on a first visit once the first
  // frame is out, not to slow the first screen's downloads; from the service worker at once),
  // it joins as soon as both are there. A call into it before then fetches it at once and
  // waits (performance mark "corvana-rest-waited").
  const gameRest = { module: null, joined: false, fetching: null };
  function joinGameRest(module) {
    if (gameRest.joined || !Module.asm) return;
    gameRest.joined = true;
    new WebAssembly.Instance(module, { primary: Module.asm });
  }
  // Its size tells it from another build's (the server may have one by now): a rest of another
  // build would take wrong places in the table.
  function ofThisBuild(bytes) {
    if (bytes.byteLength !== firstScreenFiles.sizes[kGameRest]) {
      throw new Error(kGameRest + " is of another build");
    }
    return bytes;
  }
  function fetchGameRest() {
    if (!gameRest.fetching) {
      gameRest.fetching = fetchOk(kGameRest)
        .then((response) => response.arrayBuffer())
        .then((bytes) => WebAssembly.compile(ofThisBuild(bytes)))
        .then((module) => {
          gameRest.module = module;
          joinGameRest(module);
        })
        .catch((error) => logOnce("the rest of the game could not be fetched: " + error.message));
    }
    return gameRest.fetching;
  }
  function needGameRest() {
    if (gameRest.joined) return;
    performance.mark("corvana-rest-waited");
    try {
      const module = gameRest.module ||
        new WebAssembly.Module(ofThisBuild(fetchBytesNow(kGameRest)));
      joinGameRest(module);
    } catch (error) {
      fail("The game could not load the rest of itself (" + error.message + "): reload the page.");
      throw error;
    }
  }

  // The file takes the bytes as they are: nothing else writes to them.
  function writeFile(path, bytes) {
    Module.FS.writeFile(path, bytes, { canOwn: true });
  }

  function readFormat(format) {
    photoNames.pattern = new RegExp(format.photos.pattern, "d");
    photoNames.levelGroup = format.photos.levelGroup;
    photoNames.densityGroup = format.photos.densityGroup;
  }

  // A photo or patch name's level and density mark, and the same picture's name at any mark.
  function photoOf(name) {
    const found = photoNames.pattern && photoNames.pattern.exec(name);
    if (!found) return null;
    const [start, end] = found.indices[photoNames.densityGroup];
    return {
      level: found[photoNames.levelGroup],
      mark: found[photoNames.densityGroup],
      at: (mark) => name.slice(0, start) + mark + name.slice(end),
    };
  }

  // The manifest, read: every pack file listed. A file asked for before (the main menu's photo)
  // has an entry of its own, which takes the manifest's.
  let packIndex = null;
  let indexRead = false;
  function readIndex(index) {
    index.files = index.files.map((entry) => {
      if (!entry.path.startsWith(kPackFolder)) return entry;
      const name = entry.path.slice(kPackFolder.length);
      const asked = listed.get(name);
      if (asked) return Object.assign(asked, entry);
      listed.set(name, entry);
      return entry;
    });
    readFormat(index.format);
    indexRead = true;
    return index;
  }
  function thePackIndex() {
    if (!packIndex) {
      packIndex = fetchOk(kManifest).then((response) => response.json()).then(readIndex);
      packIndex.catch((error) => logOnce(error.message));
    }
    return packIndex;
  }
  // The game opens a pack file before the manifest is in: it is had now.
  function readIndexNow() {
    if (indexRead) return;
    try {
      const index = readIndex(JSON.parse(new TextDecoder().decode(fetchBytesNow(kManifest))));
      packIndex = Promise.resolve(index);
    } catch (error) {
      logOnce("cannot read " + kManifest + ": " + error.message);
    }
  }

  // Settles once the file is in, or could not be fetched (said once on the console). Before
  // the manifest is in, a name is taken as the pack's.
  function fetchLater(name) {
    if (!indexRead && !listed.has(name)) listed.set(name, { path: kPackFolder + name });
    const entry = listed.get(name);
    if (!entry) return Promise.resolve();
    if (!entry.fetching) {
      entry.fetching = fetchBytes(kPackFolder + encodeURIComponent(name))
        .then((bytes) => writeFile("/pack/" + name, bytes))
        .catch((error) => logOnce(error.message))
        .finally(() => { entry.fetching = null; });
    }
    return entry.fetching;
  }
  // The fetches the game started ahead of its launch, which waits for them.
  const fetchedAhead = [];

  // The main menu's photo the page picked (menuPhoto, below) goes into the file system once the
  // game asks for it (by then there is one); had its bytes not come, the game's request tries
  // again.
  function menuPhotoWritten() {
    const name = menuPhoto.name;
    return menuPhoto.bytes.then((bytes) => {
      if (!bytes) return fetchLater(name);
      writeFile("/pack/" + name, bytes);
    });
  }

  // A file the game opens before this bundle is in comes alone, and the bundle leaves it be.
  function fetchNextBundle(index) {
    const bundle = fetchBytes(kNextBundle);
    const unpacked = [];
    for (const entry of index.files) {
      if (entry.bundle !== kNextBundle || entry.fetching) continue;
      entry.fetching = bundle
        .then((bytes) => {
          const path = "/" + entry.path;
          if (Module.FS.analyzePath(path).exists) return;
          const part = bytes.subarray(entry.offset, entry.offset + entry.size);
          if (part.length !== entry.size) throw new Error(kNextBundle + " lacks " + entry.path);
          writeFile(path, part);
        })
        .catch((error) => logOnce(error.message))
        .finally(() => { entry.fetching = null; });
      unpacked.push(entry.fetching);
    }
    return Promise.all(unpacked);
  }

  // The level's other pictures at the density of the one fetched.
  function fetchLevel(fetched) {
    const level = photoOf(fetched);
    if (!level) return;
    for (const listedName of [...listed.keys()]) {
      const picture = photoOf(listedName);
      if (!picture || picture.mark !== "" || picture.level !== level.level) continue;
      const other = picture.at(level.mark);
      if (other === fetched) continue;
      try {
        Module.FS.stat("/pack/" + other);
      } catch (missing) {
        fetchLater(other);
      }
    }
  }

  const files = {
    // The game will soon open this pack file: it comes now, in the background.
    fetchAhead(name) {
      const picked = menuPhoto && name === menuPhoto.name;
      fetchedAhead.push(picked ? menuPhotoWritten() : fetchLater(name));
    },

    savedFolderIsBack() {
      return savedFolder.back.reached;
    },

    // The surface waits for the files the game fetched ahead, its launch for the saved folder
    // as well.
    whenFetchedAhead(then) {
      Promise.all(fetchedAhead).then(then);
    },
    whenLaunchable(then) {
      Promise.all([savedFolder.back.promise, ...fetchedAhead]).then(then);
    },

    // The game opens a pack file that is not here yet. A synchronous request passes by the
    // service worker: one that fails comes again in the background through it (offline, from
    // what it keeps), while the game waits or goes on without.
    fetchSync(name, path) {
      readIndexNow();
      const entry = listed.get(name);
      if (!entry || entry.fetching) return;
      if (entry.size > kLargestSyncFetch) {
        fetchLater(name);
        return;
      }
      let bytes;
      try {
        bytes = fetchBytesNow(kPackFolder + encodeURIComponent(name));
      } catch (error) {
        if (navigator.serviceWorker && navigator.serviceWorker.controller) {
          fetchLater(name);
        } else {
          logOnce("cannot fetch " + name + ": " + error.message);
        }
        return;
      }
      // The service worker keeps what passed by it (a copy: the file takes these bytes).
      const worker = navigator.serviceWorker && navigator.serviceWorker.controller;
      if (worker) worker.postMessage({ [kKeep]: entry.path, bytes });
      writeFile(path, bytes);
      // The other pictures of the same level follow in the background, asked for once this
      // frame is out.
      setTimeout(() => fetchLevel(name));
    },

    // A file the game asked for that is still on its way.
    arriving(name) {
      const entry = listed.get(name);
      return !!(entry && entry.fetching);
    },

    // After a settings flush (or a package put in place): copy the saved folder to IndexedDB,
    // one copy at a time. "saved" only once IndexedDB has committed the copy; a copy it
    // refuses (quota, an aborted transaction) is "failed", told once, and the next copy tries
    // again. `then(error)`, when given, hears how the copy that holds the change ended (null
    // also when nothing is kept).
    saveState: "saved",
    waiting: [],
    persist(then) {
      if (then) files.waiting.push(then);
      const settleWaiting = (error) => {
        for (const waiter of files.waiting.splice(0)) waiter(error);
      };
      if (!storageKept) {
        settleWaiting(null);
        return;
      }
      // Until the folder is writable, a copy could replace the one in IndexedDB with nothing,
      // or wait for the database to be made.
      if (!savedFolder.writable.reached) {
        savedFolder.writable.promise.then(() => files.persist());
        return;
      }
      if (!storageKept) {
        settleWaiting(null);
        return;
      }
      if (files.syncing) {
        files.syncAgain = true;
        return;
      }
      files.syncing = true;
      files.saveState = "saving";
      const waiting = files.waiting.splice(0);
      const attempt = (files.attempt = (files.attempt || 0) + 1);
      let settled = false;
      const finished = (error) => {
        if (settled || attempt !== files.attempt) return;
        settled = true;
        files.syncing = false;
        files.abortCopy = null;
        if (error) {
          copyFailed(error);
        } else {
          files.saveState = "saved";
          keepProgressFromEviction();
        }
        for (const waiter of waiting) waiter(error || null);
        if (files.syncAgain) {
          files.syncAgain = false;
          files.persist();
        }
      };
      // IDBFS answers neither an aborted transaction nor a refused commit.
      files.abortCopy = finished;
      Module.FS.syncfs(false, (error) => finished(error));
    },

    // The page is going away or hidden: the game writes what it holds, and the copy starts.
    saveNow() {
      if (!window.corvana.ready) return;
      Module.ccall("corvana_save", "string", [], []);
      if (files.saveState !== "saved" || files.syncing) files.persist();
    },
  };

  function copyFailed(error) {
    files.saveState = "failed";
    const why = (error && (error.name || error.message)) || String(error);
    files.saveError = why;
    console.warn("corvana: progress could not be saved to the browser's storage: " + why);
    if (files.failureTold) return;
    files.failureTold = true;
    tell(why === "QuotaExceededError"
      ? "The browser's storage is full: progress could not be saved."
      : "The browser's storage refused to save: progress could not be saved.");
  }

  // Once progress is there, the browser is asked once not to clear it when space runs low.
  function keepProgressFromEviction() {
    if (files.evictionAsked || !navigator.storage || !navigator.storage.persist) return;
    files.evictionAsked = true;
    navigator.storage.persist().then(
      (granted) => console.log("corvana: storage kept from eviction: " + granted),
      () => {});
  }

  // The connection IDBFS uses: an aborted copy is told to persist(), and a newer version of
  // the database elsewhere (or its deletion) closes it, and it is opened again.
  function adopt(database) {
    const transaction = database.transaction.bind(database);
    database.transaction = (...args) => {
      const made = transaction(...args);
      if (args[1] === "readwrite") {
        made.addEventListener("abort", () => {
          if (files.abortCopy) files.abortCopy(made.error || new Error("the copy was aborted"));
        });
      }
      return made;
    };
    database.onversionchange = () => {
      database.close();
      delete Module.FS.filesystems.IDBFS.dbs["/data"];
      openSavedFolderDatabase().then((again) => {
        if (again) {
          Module.FS.filesystems.IDBFS.dbs["/data"] = adopt(again);
          files.persist();
          return;
        }
        storageKept = false;
        tell("The game was updated in another tab: reload this one to keep its progress.");
      });
    };
    return database;
  }

  // The saved folder (the settings store) in IndexedDB: back once its files are in place, or
  // known to be none, so the game may open the store; writable once a copy to IndexedDB may
  // start. Both also when nothing is kept.
  const savedFolder = { back: moment(), writable: moment() };

  // The saved folder comes back from IndexedDB while the game opens its surface.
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
      tell(storageProblem || "This browser window keeps no storage: progress will not be kept.");
    };
    if (!usable) {
      refused();
      savedFolder.back.reach();
      savedFolder.writable.reach();
      return;
    }
    const connected = savedFolderDatabase.then((database) => {
      const IDBFS = FS.filesystems.IDBFS;
      if (database && IDBFS.DB_VERSION === kSavedFolderVersion) IDBFS.dbs["/data"] = adopt(database);
      return database;
    });
    // Another tab that writes already: this one reads the folder and keeps nothing.
    const sole = Promise.all([connected, soleWriter]).then(([database, writer]) => {
      if (database && !writer) {
        storageKept = false;
        tell("The game is open in another tab: progress made in this one will not be kept.");
      }
      return database;
    });
    // A database the browser is making now holds no folder: the game goes on while it is made
    // (on a first visit that takes a good part of the launch), and nothing is brought back,
    // which would also remove what the game has written by then.
    const madeNow = () => {
      savedFolder.back.reach();
      sole.then((database) => {
        if (!database) refused();
        savedFolder.writable.reach();
      });
    };
    // Known at once if the browser has begun making it: the game's main runs next.
    if (savedFolderMade.reached) {
      madeNow();
    } else {
      savedFolderMade.promise.then(madeNow);
    }
    connected.then((database) => {
      if (savedFolder.back.reached) return;
      if (!database) {
        refused();
        savedFolder.back.reach();
        savedFolder.writable.reach();
        return;
      }
      FS.syncfs(true, (error) => {
        if (error) refused();
        savedFolder.back.reach();
        sole.then(() => savedFolder.writable.reach());
      });
    });
  }

  // The first screen's files from the bundle, before the game starts (the file system takes
  // them once the game's memory is there).
  function writeFirstScreen() {
    Module.addRunDependency("files");
    firstScreen.then((written) => {
      if (!written) return; // the page says why; the game does not start
      const FS = Module.FS;
      FS.mkdir("/pack");
      FS.mkdir("/fonts");
      for (const [path, bytes] of written) writeFile(path, bytes);
      Module.removeRunDependency("files");
    });
  }

  // The first tap in a browser tab asks for the whole screen, held sideways where the browser
  // allows; an installed game has it already. Refused, the game plays in the tab as it is.
  function askForTheWholeScreen() {
    const root = document.documentElement;
    const installed = matchMedia("(display-mode: fullscreen), (display-mode: standalone)");
    if (!root.requestFullscreen || installed.matches) return;
    const firstTap = (event) => {
      if (event.pointerType !== "touch") return;
      window.removeEventListener("pointerup", firstTap, true);
      if (document.fullscreenElement) return;
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock("landscape"))
        .catch(() => {});
    };
    window.addEventListener("pointerup", firstTap, true);
  }

  // Once the first screen is complete the service worker keeps the game offline, and fetches
  // the rest of the pack in the background; a new build on the server installs beside it, for
  // the next launch. Automation runs without it, on the network.
  function keepOffline() {
    if (automated || !("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register(kServiceWorker, { updateViaCache: "none" })
      .then((registration) => {
        // A registration of an earlier visit looks for a new build (none is no fault).
        if (registration.active) registration.update().catch(() => {});
        return navigator.serviceWorker.ready;
      })
      // With the density of the photos this screen shows: a dense phone's first offline
      // level is as sharp as the others.
      .then((registration) => registration.active.postMessage({
        [kFetchTheRest]: Module.ccall("corvana_photo_density", "string", [], []),
      }))
      .catch((error) => logOnce("the game is not kept offline: " + error.message));
  }

  function listenToThePage() {
    // The back gesture and the back button go to the game, and the page stays.
    // In full screen the first back leaves it, as the phone's own back does.
    history.replaceState({ corvana: "base" }, "");
    history.pushState({ corvana: "game" }, "");
    window.addEventListener("popstate", () => {
      history.pushState({ corvana: "game" }, "");
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else {
        Module._corvana_back();
      }
    });
    if (!automated) askForTheWholeScreen();
    document.addEventListener("visibilitychange", () => {
      Module._corvana_visible(document.hidden ? 0 : 1);
      if (document.hidden) files.saveNow();
    });
    window.addEventListener("pagehide", () => files.saveNow());
    // Browsers start sound only from a user's gesture; until the sound runs, every gesture
    // tries again (one that gives no right to sound, as Escape, would leave it suspended).
    const allowSound = () => {
      if (navigator.userActivation && !navigator.userActivation.isActive) return;
      Module._corvana_sound_allowed();
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state !== "running") {
        context.resume().catch(() => {}); // refused: the next gesture asks again
        return;
      }
      for (const kind of kGestures) window.removeEventListener(kind, allowSound, true);
    };
    for (const kind of kGestures) window.addEventListener(kind, allowSound, true);
  }

  // The player's photos made into the "your photos" package by a worker of the page's: the
  // file input picks them (a test sets its files), the worker (fetched the first time) makes
  // the package, and the page puts it into the saved folder as the desktop puts its own in
  // place: written into a folder beside it, renamed into place, copied to IndexedDB in one go.
  // Until that copy has committed the old package and its progress stay; a copy refused puts
  // the old one back. The photos go nowhere but the worker.
  const kImportWorker = "import/import_worker.js";
  const photoInput = document.getElementById("photos");

  function removeFolder(path) {
    const FS = Module.FS;
    if (!FS.analyzePath(path).exists) return;
    for (const name of FS.readdir(path)) {
      if (name !== "." && name !== "..") FS.unlink(path + "/" + name);
    }
    FS.rmdir(path);
  }

  function readFolder(path) {
    const FS = Module.FS;
    if (!FS.analyzePath(path).exists) return null;
    const kept = new Map();
    for (const name of FS.readdir(path)) {
      if (name !== "." && name !== "..") kept.set(name, FS.readFile(path + "/" + name));
    }
    return kept;
  }

  // The package's files in `destination`, whole; answers how to put back what was there.
  function putInPlace(destination, packageFiles) {
    const FS = Module.FS;
    const cut = destination.lastIndexOf("/");
    const staged = destination.slice(0, cut + 1) + "." + destination.slice(cut + 1) + ".import";
    removeFolder(staged);
    FS.mkdir(staged);
    for (const file of packageFiles) writeFile(staged + "/" + file.name, new Uint8Array(file.bytes));
    const old = readFolder(destination);
    removeFolder(destination);
    FS.rename(staged, destination);
    return () => {
      removeFolder(destination);
      if (!old) return;
      FS.mkdir(destination);
      for (const [name, bytes] of old) writeFile(destination + "/" + name, bytes);
    };
  }

  const photoImport = {
    // The game's folder for the package, said at its launch.
    destination: "",
    // "working" while the worker makes the package, "keeping" while it is copied to IndexedDB.
    // An import ends "written", "cancelled", with the import's own word on the photos, or
    // "fault" when the page could not run it or keep it (nothing changed then).
    state: "",
    worker: null,
    chosen: 0,
    choose() {
      photoInput.click();
    },
    start(photos) {
      if (photoImport.state || !photos.length || !photoImport.destination) {
        logOnce("photos chosen while an import runs, or before the game, are left");
        return;
      }
      photoImport.state = "working";
      photoImport.chosen = photos.length;
      const worker = (photoImport.worker = new Worker(kImportWorker));
      Module._corvana_photos_started();
      worker.onmessage = (event) => {
        const { progress, done } = event.data;
        if (progress) {
          Module._corvana_photos_progress(progress.photo, progress.photos, progress.secondsLeft);
        } else if (done) {
          photoImport.keep(done);
        }
      };
      worker.onerror = (event) => {
        event.preventDefault();
        logOnce("the photo import stopped: " + event.message);
        photoImport.ended({ outcome: "fault", photos: photos.length, used: 0, levels: 0,
                            refused: [] });
      };
      const seed = crypto.getRandomValues(new Uint32Array(1))[0];
      worker.postMessage({ photos, seed });
    },
    // Asked by the game: ending the worker leaves nothing of the import.
    cancel() {
      if (photoImport.state !== "working") return;
      const photos = photoImport.chosen;
      setTimeout(() => photoImport.ended({ outcome: "cancelled", photos, used: 0, levels: 0,
                                           refused: [] }));
      photoImport.state = "cancelled";
      photoImport.worker.terminate();
    },
    keep(done) {
      photoImport.worker.terminate();
      console.log("corvana: the photo import took " + Math.round(done.heapBytes / 1048576) +
                  " MB of memory at most");
      if (done.outcome !== "written") {
        photoImport.ended(done);
        return;
      }
      photoImport.state = "keeping";
      let putBack = null;
      try {
        putBack = putInPlace(photoImport.destination, done.files);
      } catch (error) {
        logOnce("the package could not be put in place: " + error.message);
        photoImport.ended({ ...done, outcome: "fault" });
        return;
      }
      files.persist((error) => {
        if (!error) {
          photoImport.ended(done);
          return;
        }
        putBack();
        photoImport.ended({ ...done, outcome: "fault" });
      });
    },
    ended(done) {
      photoImport.state = "";
      photoImport.worker = null;
      for (const [file, why] of done.refused) {
        Module.ccall("corvana_photos_refused", null, ["string", "string"], [file, why]);
      }
      const made = done.outcome === "written";
      Module._corvana_photos_ended(made ? 1 : 0, done.outcome === "cancelled" ? 1 : 0,
                                   done.outcome === "fault" ? 1 : 0, done.photos, done.used,
                                   done.slots || 0);
      console.log(JSON.stringify({ event: "import", photos: done.photos,
                                   levels: made ? done.levels : 0,
                                   refused: done.refused.length }));
    },
  };

  function listenForPhotos() {
    photoInput.addEventListener("change", () => {
      const chosen = Array.from(photoInput.files);
      // The same photos may be chosen again.
      photoInput.value = "";
      photoImport.start(chosen);
    });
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
    photoImport,
    corvanaPage: {
      automated,
      // The canvas keeps out of the screen's notches and rounded corners (index.html).
      width: () => Math.max(1, canvas.clientWidth),
      height: () => Math.max(1, canvas.clientHeight),
      setting: (name) => (name === "lang" ? language : params.get(name)),
      // The main menu's photo the page picked, or null where the game picks it.
      menuPhoto: () => (menuPhoto ? menuPhoto.name : null),
      // The bars' colour, for the page under the screen's notches and rounded corners.
      barColor(r, g, b) {
        document.body.style.background = "rgb(" + r + "," + g + "," + b + ")";
      },
      // The game is running: the page's events and automation may reach it.
      launched() {
        listenToThePage();
        listenForPhotos();
        window.corvana.ready = true;
        // Once the first frame is out.
        requestAnimationFrame(() => setTimeout(() => {
          fetchGameRest().then(thePackIndex).then(fetchNextBundle).then(keepOffline);
        }));
      },
    },
    preRun: [mountStorage, writeFirstScreen],
    loadSplitModule: needGameRest,
    // The game compiles while it downloads.
    instantiateWasm(imports, receive) {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports)
          .then((instance) => {
            receive(instance, module);
            if (gameRest.module) joinGameRest(gameRest.module);
          }))
        .catch((error) => fail("The game could not load: " + error.message + "."));
      return {};
    },
    onRuntimeInitialized() {
      // Marks for the benchmarks: when the files were in and when the game could start.
      performance.mark("corvana-runtime");
      loading.style.display = "none";
    },
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onAbort: (what) => fail("The game stopped (" + what + ")."),
  };

  // The saved folder's database is opened (on a first visit, made) while the game downloads,
  // in the layout of emscripten's IDBFS, which then takes this connection instead of opening
  // its own. Null when there is none to be had (storageProblem may say why).
  // Reached when the browser begins making the database: there was none.
  const savedFolderMade = moment();
  function openSavedFolderDatabase() {
    return new Promise((resolve) => {
      let settled = false;
      const settle = (database) => {
        if (!settled) {
          settled = true;
          resolve(database);
        } else if (database) {
          database.close(); // came after the page gave up on it
        }
      };
      try {
        const request = indexedDB.open("/data", kSavedFolderVersion);
        request.onupgradeneeded = (event) => {
          if (event.oldVersion === 0) savedFolderMade.reach();
          const store = request.result.objectStoreNames.contains(kSavedFolderStore)
            ? request.transaction.objectStore(kSavedFolderStore)
            : request.result.createObjectStore(kSavedFolderStore);
          if (!store.indexNames.contains("timestamp")) {
            store.createIndex("timestamp", "timestamp", { unique: false });
          }
        };
        request.onsuccess = () => settle(request.result);
        request.onerror = (event) => {
          event.preventDefault();
          settle(null);
        };
        // Another tab's connection of an older version that does not step aside.
        request.onblocked = () => setTimeout(() => {
          if (settled) return;
          storageProblem = "The game is open in another tab that holds its storage: close " +
            "that tab and reload this one, or progress will not be kept.";
          settle(null);
        }, kBlockedOpenMs);
      } catch (error) {
        settle(null);
      }
    });
  }
  const savedFolderDatabase = openSavedFolderDatabase();

  // Whether this tab writes the saved folder: the first tab of the game holds the lock for its
  // life, and a later one finds it taken.
  const soleWriter = new Promise((resolve) => {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(kWriterLock, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(true));
      return;
    }
    // Without the Web Locks API (a page not served securely) the writer answers a newcomer.
    if (typeof BroadcastChannel === "undefined") {
      resolve(true);
      return;
    }
    const channel = new BroadcastChannel(kWriterLock);
    let answered = false;
    channel.onmessage = (event) => {
      if (event.data === "writer?" && storageKept) channel.postMessage("writer");
      if (event.data === "writer") answered = true;
    };
    channel.postMessage("writer?");
    setTimeout(() => resolve(!answered), 300);
  });

  // Everything the first screen needs is asked for at once: the game (compiled as it arrives),
  // its script and the first screen's bundle.
  const compiled = fetchOk(kGame)
    .then((response) => WebAssembly.compileStreaming(counted(response)));
  // Without a game there is nothing to wait for: the page says so at once.
  compiled.catch((error) => fail("The game could not load: " + error.message + "."));
  // Kept by the service worker: no download to slow.
  if (navigator.serviceWorker && navigator.serviceWorker.controller) fetchGameRest();
  if (navigator.serviceWorker && navigator.serviceWorker.controller) thePackIndex();
  progress.total = firstScreenFiles.sizes[kGame] + firstScreenFiles.sizes[kFirstBundle];
  progress.show();
  // The fonts only some languages need (Chinese), when the page is in one of them.
  const languageFonts = Promise.all(
    firstScreenFiles.files.filter((entry) => entry.language && language.startsWith(entry.language))
      .map((entry) => fetchBytes(entry.path).then((bytes) => [entry.path, bytes])));
  const firstScreen = Promise.all([
    fetchOk(kFirstBundle).then((response) => counted(response).arrayBuffer()),
    languageFonts,
  ]).then(([bundleBuffer, fonts]) => {
    const bundle = new Uint8Array(bundleBuffer);
    const written = new Map();
    for (const entry of firstScreenFiles.files) {
      if (entry.bundle !== kFirstBundle) continue;
      const bytes = bundle.subarray(entry.offset, entry.offset + entry.size);
      if (bytes.length !== entry.size) throw new Error(kFirstBundle + " lacks " + entry.path);
      written.set("/" + entry.path, bytes);
    }
    for (const [path, bytes] of fonts) written.set("/" + path, bytes);
    performance.mark("corvana-files");
    return written;
  }).catch((error) => {
    fail("The game could not load: " + error.message + ".");
    return null;
  });

  // The main menu's photo, picked here at random among those the page lists and fetched beside
  // the game and the first bundle rather than once the game has run. A seeded launch keeps the
  // game's own pick, which the seed repeats.
  const menuPhoto = (() => {
    const names = firstScreenFiles.menuPhotos || [];
    if (params.has("seed") || !names.length) return null;
    const name = names[Math.floor(Math.random() * names.length)];
    const bytes = fetchBytes(kPackFolder + encodeURIComponent(name)).catch((error) => {
      logOnce(error.message);
      return null;
    });
    return { name, bytes };
  })();

  const script = document.createElement("script");
  script.src = "corvana.js";
  script.onerror = () => fail("The game could not load: corvana.js is missing.");
  document.body.appendChild(script);
})();
