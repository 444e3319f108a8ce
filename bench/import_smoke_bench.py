#!/usr/bin/env python3
"""The photo import's libraries in WebAssembly against the same program built natively: the
picture of tests/web/import_smoke_test.py (about one megapixel) decoded from JPEG, PNG, WebP and
HEIC and run through the import's picture steps, each build in turn round by round, each
computing on one core. Prints each figure's median per build and its ratio to the native one.

  bench/import_smoke_bench.py NATIVE_PROGRAM LABEL=WASM_JS... [--rounds N]

e.g. bench/import_smoke_bench.py build/import-smoke/import_smoke \\
         simd=build-web/import-smoke/import_smoke.js
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import import_smoke_test as smoke  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("native")
    parser.add_argument("wasm", nargs="+", help="LABEL=PATH of a WebAssembly build")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    node = shutil.which("node")
    # The WebAssembly builds compute on one thread; native OpenCV would use every core (its
    # thread count setting does not hold Debian's build back), so it is held to one. Node.js
    # keeps its compiler threads, as a browser does.
    one_core = str(min(os.sched_getaffinity(0)))
    builds = [("native", ["taskset", "-c", one_core, os.path.abspath(args.native)])]
    for entry in args.wasm:
        label, path = entry.split("=", 1)
        builds.append((label, [node, os.path.abspath(path)]))
    work = tempfile.mkdtemp(prefix="import-smoke-bench-")
    try:
        photos, _ = smoke.make_photos(work)
        times = {label: {} for label, _ in builds}
        for _ in range(args.rounds):
            for label, command in builds:
                decodes, steps = smoke.run(command, photos, os.path.join(work, label))
                for name, line in list(decodes.items()) + list(steps.items()):
                    times[label].setdefault(name, []).append(line["ms"])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    figures = list(times["native"])
    labels = [label for label, _ in builds]
    print("| figure (median of %d, ms) | %s | %s |" % (
        args.rounds, " | ".join(labels), " | ".join(l + " / native" for l in labels[1:])))
    print("|---" * (2 * len(labels)) + "|")
    for figure in figures + ["all"]:
        medians = []
        for label in labels:
            if figure == "all":
                medians.append(sum(statistics.median(v) for v in times[label].values()))
            else:
                medians.append(statistics.median(times[label][figure]))
        name = "decode " + figure if figure in smoke.FORMATS else figure
        print("| %s | %s | %s |" % (name, " | ".join("%.0f" % m for m in medians),
                                     " | ".join("%.2f" % (m / medians[0]) for m in medians[1:])))


if __name__ == "__main__":
    main()
