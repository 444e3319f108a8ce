#!/usr/bin/env python3
"""The Debian package, checked by the tools that check packages.

package.py build CPACK CONFIG WORK   CPack makes the .deb in WORK; it is unpacked into WORK/root
package.py CHECK WORK                one check of the unpacked package (see CHECKS below)

Every check prints what it saw and exits non-zero on the first fault.
"""
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
from pathlib import Path


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(command, **kwargs):
    print("$ " + " ".join(str(part) for part in command), flush=True)
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def only(paths, what):
    paths = sorted(paths)
    if len(paths) != 1:
        fail(f"expected one {what}, found {[str(p) for p in paths]}")
    return paths[0]


def the_deb(work):
    return only(work.glob("cpack/*.deb"), ".deb")


def build(cpack, config, work):
    shutil.rmtree(work, ignore_errors=True)
    made = run([cpack, "--config", config, "-B", work / "cpack"])
    print(made.stdout + made.stderr)
    if made.returncode != 0:
        fail("cpack failed")
    unpacked = run(["dpkg-deb", "-x", the_deb(work), work / "root"])
    if unpacked.returncode != 0:
        fail("dpkg-deb -x: " + unpacked.stderr)


def check_control(work, version):
    def field(name):
        answer = run(["dpkg-deb", "-f", the_deb(work), name])
        return answer.stdout.strip()

    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    expected = {"Package": "corvana", "Version": version, "Architecture": architecture,
                "Section": "games"}
    for name, value in expected.items():
        if field(name) != value:
            fail(f"{name} is '{field(name)}', not '{value}'")
    depends = field("Depends")
    print("Depends: " + depends)
    # Computed from the executable's libraries, beside the fonts named by hand.
    for package in ("libc6", "libsdl2-2.0-0", "libsqlite3-0", "fonts-liberation"):
        if not re.search(rf"(^|, ){re.escape(package)}( \(|,|$)", depends):
            fail(f"Depends lacks {package}")
    description = field("Description").splitlines()
    if len(description) < 2:
        fail("the description has no long part")
    root = work / "root"
    if not (root / "usr/share/doc/corvana/copyright").is_file():
        fail("no copyright file")


def check_lintian(work):
    checked = run(["lintian", "--fail-on", "error", "--display-info", the_deb(work)])
    print(checked.stdout + checked.stderr)
    if checked.returncode != 0:
        fail("lintian reports errors")


def png_size(path):
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def desktop_entry(root):
    path = only((root / "usr/share/applications").glob("*.desktop"), "menu entry")
    entry = dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)
    return path, entry


def check_desktop(work):
    root = work / "root"
    path, entry = desktop_entry(root)
    validated = run(["desktop-file-validate", path])
    print(validated.stdout + validated.stderr)
    if validated.returncode != 0 or validated.stdout.strip():
        fail("desktop-file-validate complains")
    executable = root / entry["Exec"].split()[0].lstrip("/")
    if not os.access(executable, os.X_OK):
        fail(f"Exec={entry['Exec']} is not an executable of the package")
    hicolor = root / "usr/share/icons/hicolor"
    if not (hicolor / "scalable/apps" / (entry["Icon"] + ".svg")).is_file():
        fail("no scalable icon " + entry["Icon"])
    for side in (16, 22, 24, 32, 48, 64, 128, 256, 512):
        icon = hicolor / f"{side}x{side}/apps" / (entry["Icon"] + ".png")
        if not icon.is_file() or png_size(icon) != (side, side):
            fail(f"{icon} is missing or not {side} x {side}")


def check_metainfo(work):
    root = work / "root"
    path = only((root / "usr/share/metainfo").glob("*.metainfo.xml"), "metainfo file")
    validated = run(["appstreamcli", "validate", "--no-net", "--explain", path])
    print(validated.stdout + validated.stderr)
    if validated.returncode != 0:
        fail("appstreamcli rejects the metainfo")
    text = path.read_text()
    desktop, _ = desktop_entry(root)
    if f'<launchable type="desktop-id">{desktop.name}</launchable>' not in text:
        fail("the metainfo does not launch " + desktop.name)
    if not re.search(r"<screenshot type=\"default\">.*?<image>https://[^<]+</image>", text, re.S):
        fail("no default screenshot")


def groff_text(line):
    """The text of one man page macro line: fonts, quotes and escapes dropped."""
    line = re.sub(r"^\.(B|I|BI|IB|BR|RB|IR|RI)\s+", "", line)
    line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-")
    return "".join(quoted or word for quoted, word in re.findall(r'"([^"]*)"|(\S+)', line))


def check_manual(work):
    root = work / "root"
    page = root / "usr/share/man/man6/corvana.6.gz"
    rendered = run(["man", "--warnings", "-l", page], env=dict(os.environ, MANWIDTH="80"))
    if rendered.returncode != 0 or rendered.stderr.strip() or "OPTIONS" not in rendered.stdout:
        fail("man does not render the page cleanly: " + rendered.stderr)
    helped = run([root / "usr/games/corvana", "--help"])
    if helped.returncode != 0:
        fail("--help failed")
    usage, _, listing = helped.stdout.partition("\n\n")

    # The synopsis reads as the usage line.
    text = rendered.stdout.replace("\u2212", "-").replace("\u2010", "-")
    synopsis = text.split("SYNOPSIS", 1)[1].split("DESCRIPTION", 1)[0]
    words = " ".join(synopsis.split())
    if words != " ".join(usage.removeprefix("usage:").split()):
        fail(f"the synopsis '{words}' is not the usage '{usage}'")

    # Each option of the listing has its entry, in the same order and with the same argument.
    source = gzip.decompress(page.read_bytes()).decode().splitlines()
    options = source[source.index(".SH OPTIONS"):]
    options = options[:next(i for i, line in enumerate(options) if line.startswith(".SH EXIT"))]
    manual = [groff_text(options[i + 1]) for i, line in enumerate(options) if line == ".TP"]
    helps = [re.split(r"\s{2,}", line.strip())[0] for line in listing.splitlines()
             if line.startswith("  -")]
    print("man:  ", manual)
    print("help: ", helps)
    if manual != helps:
        fail("the man page's options are not --help's")


def check_demo(work):
    root = work / "root"
    data = work / "demo-data"
    shutil.rmtree(data, ignore_errors=True)
    # No --assets: the game finds the pack the package installed beside it.
    played = run([root / "usr/games/corvana", "--headless", "--demo", "--data", data],
                 cwd=work, timeout=240)
    print(played.stdout[-2000:] + played.stderr[-2000:])
    if played.returncode != 0 or "demo: reached the level result" not in played.stdout:
        fail("the demo did not reach the level result")
    expected = root / "usr/share/games/corvana"
    if f"content: {expected}\n" not in played.stderr:
        fail(f"the game did not take its content from {expected}")


CHECKS = {"control": check_control, "lintian": check_lintian, "desktop": check_desktop,
          "metainfo": check_metainfo, "manual": check_manual, "demo": check_demo}


def main(arguments):
    if len(arguments) == 4 and arguments[0] == "build":
        build(*arguments[1:3], Path(arguments[3]))
    elif len(arguments) >= 2 and arguments[0] in CHECKS:
        CHECKS[arguments[0]](Path(arguments[1]), *arguments[2:])
    else:
        print(__doc__)
        return 2
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
