"""The photo import's libraries as the browser build has them (build-web/import-smoke, under
Node.js) and as the desktop has them (the same program built natively): one picture holding a
red disc on a textured ground, stored as JPEG (with an EXIF turn), PNG, WebP and HEIC by
Debian's own encoders, is decoded from memory and run through inpainting, GrabCut, seamless
cloning, mean shift and a colour profile. Each step must change the pixels it must and no
others, and the WebAssembly build must give what the native one gives.

  import_smoke_test.py WASM_JS NATIVE_PROGRAM WORK_DIR

Skips (77) when there is no web build or no Node.js."""
import json
import os
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

WIDTH, HEIGHT = 1200, 900  # about one megapixel, as the import works at
THING = (380, 620, 70)  # the red disc: centre x, y and radius
CLONE_TO = (850, 640)
FORMATS = ("png", "jpeg", "webp", "heic")  # the PNG first: the steps run on the exact picture
STEPS = ("inpaint", "grabcut", "seamless_clone", "mean_shift", "display_p3")


def make_picture():
    """RGB rows: a sky that darkens upwards over a ground of noisy stripes, and the disc."""
    cx, cy, r = THING
    seed = 12345
    rows = []
    for y in range(HEIGHT):
        row = bytearray(WIDTH * 3)
        for x in range(WIDTH):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                pixel = (205, 38, 42)
            elif y < HEIGHT * 0.4:
                pixel = (90 + y // 6, 140 + y // 8, 230)
            else:
                seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                noise = (seed >> 16) % 17 - 8
                stripe = 18 if (x + 2 * y) // 9 % 2 else -18
                pixel = (110 + stripe + noise, 150 + stripe + noise, 60 + noise // 2)
            row[3 * x:3 * x + 3] = bytes(max(0, min(255, v)) for v in pixel)
        rows.append(bytes(row))
    return rows


def write_ppm(rows, path):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + b"".join(rows))


def write_png(rows, path):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 6)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) +
                chunk(b"IEND", b""))


def with_exif_orientation(jpeg, orientation):
    """The JPEG with an APP1 block whose only tag is the orientation, as a phone writes it."""
    tiff = b"MM\0*" + struct.pack(">I", 8) + struct.pack(">H", 1)
    tiff += struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(">I", 0)
    block = b"Exif\0\0" + tiff
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(block) + 2) + block + jpeg[2:]


def make_photos(work):
    rows = make_picture()
    source_ppm, source_png = os.path.join(work, "source.ppm"), os.path.join(work, "photo.png")
    write_ppm(rows, source_ppm)
    write_png(rows, source_png)
    photos = {"png": source_png}
    jpeg = subprocess.run(["cjpeg", "-quality", "92", source_ppm], check=True,
                          capture_output=True).stdout
    photos["jpeg"] = os.path.join(work, "photo.jpg")
    with open(photos["jpeg"], "wb") as f:
        f.write(with_exif_orientation(jpeg, 6))
    photos["webp"] = os.path.join(work, "photo.webp")
    subprocess.run(["cwebp", "-quiet", "-q", "90", source_png, "-o", photos["webp"]], check=True)
    photos["heic"] = os.path.join(work, "photo.heic")
    subprocess.run(["heif-enc", "-q", "90", "-o", photos["heic"], source_png], check=True,
                   capture_output=True)
    totals = [sum(sum(row[c::3]) for row in rows) for c in range(3)]
    return [photos[f] for f in FORMATS], [t / (WIDTH * HEIGHT) for t in totals]


def run(command, photos, out_dir):
    """Each decode's and each step's line of one run, by format and by step."""
    os.makedirs(out_dir, exist_ok=True)
    args = ["--thing", "%d,%d,%d" % THING, "--clone-to", "%d,%d" % CLONE_TO, "--out", out_dir]
    done = subprocess.run(command + args + photos, capture_output=True, text=True, timeout=240)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s\n%s" % (command, done.returncode,
                                                           done.stdout, done.stderr[-2000:]))
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    return ({line["decode"]: line for line in lines if "decode" in line},
            {line["step"]: line for line in lines if "step" in line})


def read_portable(path):
    with open(path, "rb") as f:
        data = f.read()
    # The header is three lines: kind, size, depth.
    end = 0
    for _ in range(3):
        end = data.index(b"\n", end) + 1
    return data[end:]


def difference(a, b):
    """Mean absolute difference of two equal-sized pictures, in levels."""
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


# Each step's measures: a bound that holds when the step did its work (name, test).
EXPECTED = {
    "inpaint": [("changed_outside", lambda v: v == 0), ("before_to_ring", lambda v: v > 80),
                ("after_to_ring", lambda v: v < 25)],
    "grabcut": [("kept_outside_box", lambda v: v == 0), ("overlap", lambda v: v > 0.9)],
    "seamless_clone": [("changed_outside", lambda v: v == 0),
                       ("before_to_thing", lambda v: v > 80),
                       ("after_to_thing", lambda v: v < 40), ("refused_outside", lambda v: v == 1)],
    "mean_shift": [("changed", lambda v: v > 0.3)],
    "display_p3": [("changed", lambda v: v > 0.2), ("grey_shift", lambda v: v <= 1)],
}


class ImportSmoke(unittest.TestCase):
    runs = {}  # "wasm" and "native": the run's decodes and steps
    source_mean = None  # the picture's mean RGB
    work = None

    def check_run(self, name):
        decodes, steps = self.runs[name]
        for fmt in FORMATS:
            with self.subTest(run=name, decode=fmt):
                self.assertNotIn("error", decodes[fmt])
                self.assertEqual((decodes[fmt]["width"], decodes[fmt]["height"]), (WIDTH, HEIGHT))
                self.assertEqual(decodes[fmt]["orientation"], 6 if fmt == "jpeg" else 1)
                # BGR means against the picture's RGB: exact for PNG, close for the lossy ones.
                bgr = list(reversed(self.source_mean))
                tolerance = 0.01 if fmt == "png" else 2.0
                for got, want in zip(decodes[fmt]["mean"], bgr):
                    self.assertAlmostEqual(got, want, delta=tolerance)
        for step in STEPS:
            with self.subTest(run=name, step=step):
                self.assertEqual((steps[step]["width"], steps[step]["height"]), (WIDTH, HEIGHT))
                for measure, holds in EXPECTED[step]:
                    self.assertTrue(holds(steps[step][measure]), "%s %s = %s" % (
                        step, measure, steps[step][measure]))
        shift = steps["mean_shift"]
        self.assertLess(shift["ground_roughness_after"], 0.7 * shift["ground_roughness_before"])

    def test_webassembly_steps_change_what_they_must(self):
        self.check_run("wasm")

    def test_native_steps_change_what_they_must(self):
        if "native" not in self.runs:
            self.skipTest("no native build")
        self.check_run("native")

    def test_webassembly_gives_what_native_gives(self):
        if "native" not in self.runs:
            self.skipTest("no native build")
        # Decoding is exact in every codec here; the steps' arithmetic may round differently.
        for name in ["decode-" + f + ".ppm" for f in FORMATS] + [s + ".ppm" for s in STEPS
                                                                  if s != "grabcut"]:
            with self.subTest(output=name):
                wasm = read_portable(os.path.join(self.work, "wasm", name))
                native = read_portable(os.path.join(self.work, "native", name))
                self.assertEqual(len(wasm), len(native))
                if name.startswith("decode-"):
                    self.assertEqual(difference(wasm, native), 0)
                else:
                    self.assertLess(difference(wasm, native), 0.5)
        wasm_cut = read_portable(os.path.join(self.work, "wasm", "grabcut.pgm"))
        native_cut = read_portable(os.path.join(self.work, "native", "grabcut.pgm"))
        self.assertLess(sum(a != b for a, b in zip(wasm_cut, native_cut)) / len(wasm_cut), 0.01)


if __name__ == "__main__":
    wasm_js, native, work = sys.argv[1:4]
    if not os.path.exists(wasm_js):
        print("import_smoke_test: no web build at %s (make web); skipped" % wasm_js)
        sys.exit(77)
    node = shutil.which("node")
    if not node:
        print("import_smoke_test: no Node.js; skipped")
        sys.exit(77)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    photos, ImportSmoke.source_mean = make_photos(work)
    ImportSmoke.work = work
    ImportSmoke.runs["wasm"] = run([node, wasm_js], photos, os.path.join(work, "wasm"))
    if os.path.exists(native):
        ImportSmoke.runs["native"] = run([native], photos, os.path.join(work, "native"))
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
