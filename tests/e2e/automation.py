"""The automation driver itself, on whatever screen the game starts with: one answer a line,
errors in a file stop the run with 1, errors on standard input do not, and every command's
answer has the documented form.

usage: automation.py CORVANA ASSETS CLASSES WORKDIR"""
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

from corvana_client import Game, walk


def run_file(binary, work, lines):
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    done = subprocess.run([binary, "--headless", "--script", path, "--data",
                           os.path.join(work, "data")], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout.splitlines()


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24]) if header[:8] == b"\x89PNG\r\n\x1a\n" else None


def png_rows(path):
    """The rows of an 8-bit RGB or RGBA PNG as lists of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB(A) pictures"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), left), (abs(guess - up), up), (abs(guess - corner), corner),
                           key=lambda pair: pair[0])
                line[i] = (line[i] + near[1]) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def main():
    binary, assets, _, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(ok, what):
        print(("ok     " if ok else "FAILED ") + what)
        if not ok:
            failures.append(what)

    # A file stops at its first error, after answering it.
    code, answers = run_file(binary, work, ["# a comment", "", "frames 2", "wait 0.1",
                                            "tap 1 2 3", "frames 1"])
    check(code == 1, "a file with an error exits 1 (got %d)" % code)
    check(answers == ["ok", "ok", "error usage: tap X Y"],
          "a file answers up to its first error: %s" % answers)

    events = os.path.join(work, "events.jsonl")
    shot = os.path.join(work, "shots", "first.png")
    big = os.path.join(work, "shots", "big.png")
    game = Game(binary, ["--headless", "--assets", assets, "--data", os.path.join(work, "live"),
                         "--events", events, "--size", "1024x600"])
    game.post("no such command")
    check(game.process.stdout.readline().startswith("error unknown command"),
          "an unknown command answers an error and the run goes on")
    game.send("wait 1")
    check(isinstance(game.scene(), str), "scene answers a class name as a JSON string")
    root = game.dump()
    keys = {"class", "tag", "z", "pos", "anchor", "size", "scale", "rotation", "visible",
            "opacity", "color", "flipX", "world", "children"}
    check(all(keys <= set(n) for n in walk(root)), "every dumped node has every field")
    check(root["world"] == [0, 0, 800, 480], "the scene covers the design space: %s" % root["world"])
    check(game.store("v1.0") == 1 and game.store("no_such_key") == 0,
          "store answers a written key and 0 for an unset one")
    game.send("screenshot " + shot)
    check(png_size(shot) == (1024, 600), "the screenshot has the surface size")
    # 800x480 scaled by 1.25 leaves bars of 12 pixels at either side, in the theme colour
    # from the very first frame; the design space starts with the main menu's picture row.
    theme = tuple(game.store("theme_" + c) for c in "rgb")
    middle = png_rows(shot)[300]
    bars = middle[:12] + middle[-12:]
    check(all(p == theme for p in bars),
          "a --size of another shape letterboxes the game, the bars in the theme colour %s: "
          "%s %s" % (theme, middle[0], middle[-1]))
    for command in ["tap 400 240", "down 1 100 100", "move 1 120 100", "up 1 120 100",
                    "down 2 10 10", "cancel 2", "drag 600 240 200 240 0.2", "back",
                    "background", "background", "foreground", "surface 1280 720", "frames 3"]:
        game.send(command)
    game.send("screenshot " + big)
    check(png_size(big) == (1280, 720), "a re-created surface is shot at its new size")
    code = game.close()
    check(code == 0, "quit ends the run with 0")

    log = [json.loads(line) for line in open(events)]
    check(all("t" in e and "type" in e for e in log), "every event has its time and type")
    check(any(e["type"] == "scene" for e in log), "the events log names the first screen")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
