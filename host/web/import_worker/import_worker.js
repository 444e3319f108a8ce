// The photo import's Web Worker: the page posts { photos: [File, ...], seed }; the worker makes
// the "your photos" package of them with the import built for WebAssembly (corvana_import.js)
// and posts { progress: { photo, photos, secondsLeft } } after each photo made, then once
// { done: { outcome, photos, used, levels, slots, refused: [[file, why], ...], files: [{ name, bytes }],
// heapBytes } }, the package's files as transferred ArrayBuffers, and the most memory the
// import took. One worker makes one package: the page cancels by ending it, which leaves
// nothing behind. The photos are read where they lie.
"use strict";

importScripts("corvana_import.js");

const kPhotos = "/photos";
const kOut = "/out";
const kPackage = kOut + "/package";

// Each photo under a name of its own: two chosen files may share one.
function named(photos) {
  const taken = new Set();
  return photos.map((photo) => {
    let name = photo.name.replace(/\//g, "_") || "photo";
    const dot = name.lastIndexOf(".");
    const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
    for (let copy = 2; taken.has(name); ++copy) name = stem + " (" + copy + ")" + extension;
    taken.add(name);
    return { name, data: photo };
  });
}

self.onmessage = (event) => {
  // A failure (the WebAssembly not to be had offline, a fault in it) is thrown out of the
  // worker, where the page hears it as the worker's error.
  makePackage(event.data).catch((error) => setTimeout(() => { throw error; }));
};

async function makePackage({ photos, seed }) {
  const refused = [];
  const module = await CorvanaImport({
    importReports: {
      progress: (photo, count, secondsLeft) =>
        postMessage({ progress: { photo, photos: count, secondsLeft } }),
      refused: (file, why) => refused.push([file, why]),
      message: (line) => console.log("import: " + line),
    },
  });
  const FS = module.FS;
  FS.mkdir(kPhotos);
  FS.mount(FS.filesystems.WORKERFS, { blobs: named(photos) }, kPhotos);
  FS.mkdir(kOut);
  const counts = module._malloc(16);
  const outcome = module.ccall("corvana_import_run", "string",
                               ["string", "string", "number", "number"],
                               [kPhotos, kPackage, seed >>> 0, counts]);
  const [looked, used, levels, slots] = module.HEAP32.subarray(counts >> 2, (counts >> 2) + 4);
  const files = [];
  if (outcome === "written") {
    for (const name of FS.readdir(kPackage)) {
      if (name === "." || name === "..") continue;
      files.push({ name, bytes: FS.readFile(kPackage + "/" + name).buffer });
    }
  }
  // Memory only grows: its size now is the import's peak.
  const heapBytes = module.HEAPU8.length;
  postMessage({ done: { outcome, photos: looked, used, levels, slots, refused, files, heapBytes } },
              files.map((file) => file.bytes));
}
