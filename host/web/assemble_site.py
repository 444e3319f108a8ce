"""Assembles the web site around corvana.js and corvana.wasm: the page, the content pack with
its index, and the fonts (the Chinese one cut to the characters the game's texts use). The
menus' files also come as two bundles, two downloads instead of a couple of hundred: the main
menu's (pack/first.bin), before the game starts, and the other menus' (pack/next.bin), once the
main menu is out. The files that compress well have a gzip copy beside them.

usage: assemble_site.py --page DIR --icon SVG --assets DIR --latin TTF --chinese TTF --classes DIR --site DIR"""
import argparse
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

# The pack's own index (corvana-pack writes it from the content-format library): the photo and
# patch names' pattern, their densities, the main menu's pictures. It goes into the site's
# index for the page.
PACK_FORMAT = "format.json"
# Played photos and the packages' music arrive as they are needed; the rest comes in the bundles.
MUSIC = re.compile(r"^bgmusic\d+\.mp3$")
# The first screen's bundle holds the fonts and the main menu's pictures (its photo the game
# fetches itself); the next one holds the rest.
FIRST_BUNDLE, NEXT_BUNDLE = "first.bin", "next.bin"

# The page and its loader, which the site's page carries inside itself.
PAGE = "index.html"
LOADER = "loader.js"

# The kinds of file worth a compressed copy (pictures and sound are compressed already).
COMPRESSED = (".wasm", ".js", ".html", ".json", ".bin", ".webmanifest", ".plist")

SVG = "http://www.w3.org/2000/svg"
# A launcher may cut a maskable icon to any shape that keeps the middle circle of 80% of its
# width: the picture shrinks to fit in that circle, on a square of its own background.
MASKABLE_SCALE = 0.8
# iOS rounds the corners itself and shows transparent ones black: a full square.
APPLE_TOUCH_ICON = ("apple-touch-icon.png", 180)


def game_characters(texts_dir):
    """Every character of the game's sources beyond ASCII, plus printable ASCII."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for name in sorted(os.listdir(texts_dir)):
        if name.endswith((".cpp", ".h")):
            with open(os.path.join(texts_dir, name), encoding="utf-8", errors="ignore") as f:
                chars.update(c for c in f.read() if ord(c) > 0x7F)
    return chars


def read_pack_format(assets):
    with open(os.path.join(assets, PACK_FORMAT), encoding="utf-8") as f:
        return json.load(f)


def photo_density_mark(pack_format, name):
    """The density mark of a photo or patch name ("" at the standard density), or None for any
    other file."""
    found = re.match(pack_format["photos"]["pattern"], name)
    return None if found is None else found.group(pack_format["photos"]["densityGroup"]) or ""


def write_bundles(site, pack_files, fonts):
    """Each bundled entry gets its bundle's name and its offset in it; answers each bundle's
    size."""
    sizes = {}
    for bundle_name in (FIRST_BUNDLE, NEXT_BUNDLE):
        with open(os.path.join(site, "pack", bundle_name), "wb") as bundle:
            for folder, entries in (("pack", pack_files), ("fonts", fonts)):
                for entry in entries:
                    if entry.get("bundle") != bundle_name:
                        continue
                    entry["offset"] = bundle.tell()
                    with open(os.path.join(site, folder, entry["name"]), "rb") as f:
                        bundle.write(f.read())
            sizes[bundle_name] = bundle.tell()
    return sizes


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getsize(dst) == os.path.getsize(src) and \
            os.path.getmtime(dst) >= os.path.getmtime(src):
        return
    shutil.copyfile(src, dst)


def write_page(page_dir, site):
    """index.html with the loader inside: it runs as the page is read, without a request of its
    own, and starts the game's downloads and the storage that much sooner."""
    with open(os.path.join(page_dir, PAGE), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(page_dir, LOADER), encoding="utf-8") as f:
        loader = f.read()
    tag = '<script src="%s"></script>' % LOADER
    if page.count(tag) != 1 or "</script" in loader:
        raise SystemExit("assemble_site: %s must name %s once, and it cannot be inlined"
                         % (PAGE, LOADER))
    page = page.replace(tag, "<script>" + loader + "</script>")
    target = os.path.join(site, PAGE)
    if os.path.exists(target):
        with open(target, encoding="utf-8") as f:
            if f.read() == page:
                return
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


def compress_site(site):
    """A gzip copy beside each file that it makes a tenth smaller or more (the game, its script,
    the page, the bundle), for a server to send as it is: about half the first screen's bytes."""
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(".gz") or not name.endswith(COMPRESSED):
                continue
            packed = path + ".gz"
            if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            # No name or time inside: the same build gives the same bytes.
            smaller = gzip.compress(data, compresslevel=9, mtime=0)
            if len(smaller) <= 0.9 * len(data):
                with open(packed, "wb") as f:
                    f.write(smaller)
            elif os.path.exists(packed):
                os.remove(packed)


def full_bleed(svg_path, scale):
    """The icon as a square of its background's colour (the element with id "background"),
    the picture shrunk by `scale` about its centre."""
    ET.register_namespace("", SVG)
    picture = ET.parse(svg_path).getroot()
    background = picture.find(".//*[@id='background']")
    if background is None:
        raise SystemExit("assemble_site: %s has no element with id=\"background\"" % svg_path)
    width, height = float(picture.get("width")), float(picture.get("height"))
    square = ET.Element("{%s}svg" % SVG, width="%g" % width, height="%g" % height,
                        viewBox="0 0 %g %g" % (width, height))
    ET.SubElement(square, "{%s}rect" % SVG, width="100%", height="100%",
                  fill=background.get("fill"))
    picture.attrib.update(x="%g" % (width * (1 - scale) / 2), y="%g" % (height * (1 - scale) / 2),
                          width="%g" % (width * scale), height="%g" % (height * scale))
    square.append(picture)
    return ET.tostring(square)


def rasterise(svg, size, path):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", path], input=svg,
                   check=True)


def render_icons(svg_path, manifest_path, site):
    """Every icon the manifest names, at the size it claims, and the home screen icon of iOS."""
    with open(svg_path, "rb") as f:
        plain = f.read()
    with open(manifest_path, encoding="utf-8") as f:
        icons = json.load(f)["icons"]
    for icon in icons:
        width, height = (int(n) for n in icon["sizes"].split("x"))
        if width != height:
            raise SystemExit("assemble_site: the icon %s is not square" % icon["src"])
        maskable = "maskable" in icon.get("purpose", "any").split()
        rasterise(full_bleed(svg_path, MASKABLE_SCALE) if maskable else plain, width,
                  os.path.join(site, icon["src"]))
    name, size = APPLE_TOUCH_ICON
    rasterise(full_bleed(svg_path, 1), size, os.path.join(site, name))


def main():
    parser = argparse.ArgumentParser()
    for option in ("page", "icon", "assets", "latin", "chinese", "classes", "site"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.assets, PACK_FORMAT)):
        print("assemble_site: no content pack in %s (build the release tree first)" % args.assets)
        return 1
    pack_format = read_pack_format(args.assets)
    os.makedirs(os.path.join(args.site, "pack"), exist_ok=True)
    os.makedirs(os.path.join(args.site, "fonts"), exist_ok=True)
    for name in os.listdir(args.page):
        if name not in (PAGE, LOADER):
            copy_if_changed(os.path.join(args.page, name), os.path.join(args.site, name))
    write_page(args.page, args.site)

    render_icons(args.icon, os.path.join(args.page, "manifest.webmanifest"), args.site)

    # Best first by file name: the engine tries the fonts in that order.
    copy_if_changed(args.latin, os.path.join(args.site, "fonts", "1-latin.ttf"))
    chars_file = os.path.join(args.site, "fonts", "characters.txt")
    with open(chars_file, "w", encoding="utf-8") as f:
        f.write("".join(sorted(game_characters(args.classes))))
    subprocess.run(["pyftsubset", args.chinese, "--font-number=0", "--text-file=" + chars_file,
                    "--output-file=" + os.path.join(args.site, "fonts", "2-chinese.ttf")],
                   check=True)
    os.remove(chars_file)

    first_screen = set(pack_format["mainMenuPictures"])
    files = []
    for name in sorted(os.listdir(args.assets)):
        src = os.path.join(args.assets, name)
        if not os.path.isfile(src) or name == PACK_FORMAT:
            continue
        copy_if_changed(src, os.path.join(args.site, "pack", name))
        mark = photo_density_mark(pack_format, name)
        # A denser twin is not listed: the page knows it from its standard one and the
        # densities, and the first screen's index stays as small as it was.
        if mark:
            continue
        entry = {"name": name, "size": os.path.getsize(src)}
        if mark is None and not MUSIC.match(name):
            entry["bundle"] = FIRST_BUNDLE if name in first_screen else NEXT_BUNDLE
        files.append(entry)
    missing = first_screen - {f["name"] for f in files}
    if missing:
        raise SystemExit("assemble_site: the main menu names pictures the pack lacks: %s"
                         % " ".join(sorted(missing)))
    fonts = [{"name": n, "size": os.path.getsize(os.path.join(args.site, "fonts", n)),
              "bundle": FIRST_BUNDLE}
             for n in sorted(os.listdir(os.path.join(args.site, "fonts")))]
    bundles = write_bundles(args.site, files, fonts)
    # The game's own size, for the loading bar.
    game = {"name": "corvana.wasm", "size": os.path.getsize(os.path.join(args.site, "corvana.wasm"))}
    with open(os.path.join(args.site, "pack", "index.json"), "w") as f:
        # The page needs only the names' pattern; no spaces: the index is on the first screen.
        json.dump({"files": files, "fonts": fonts, "game": game, "bundles": bundles,
                   "format": {"photos": pack_format["photos"]}}, f, separators=(",", ":"))
    compress_site(args.site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
