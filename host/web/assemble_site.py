"""Assembles the web site around corvana.js and corvana.wasm: the page, the content pack with
its index, and the fonts, cut to the characters the game's texts use. The
menus' files also come as two bundles, two downloads instead of a couple of hundred: the main
menu's (pack/first.bin), before the game starts, and the other menus' (pack/next.bin), once the
main menu is out. pack/index.json is the site's one manifest: every file with its size and
content hash (and where a bundled one lies), which the page reads for the bundles and the
service worker (service-worker.js, made from its template with the manifest's build) for what it
keeps offline. The files that compress well have a gzip copy beside them.

usage: assemble_site.py --page DIR --icon SVG --assets DIR --latin TTF --chinese TTF --classes DIR
                        --worker JS --site DIR"""
import argparse
import gzip
import hashlib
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
# The first screen's bundle holds the Latin font and the main menu's pictures (its photo, picked by
# the page, comes alone beside it); the next one holds the rest.
FIRST_BUNDLE, NEXT_BUNDLE = "first.bin", "next.bin"

# The page and its loader, which the site's page carries inside itself.
PAGE = "index.html"
LOADER = "loader.js"
# The element of the page that holds what the first screen needs of the manifest.
FIRST_SCREEN_FILES = "first-screen-files"

# The photo import's worker and its WebAssembly (built there by host/web/import_worker): fetched
# only when the player first chooses photos, never at the service worker's install or with the
# rest of the pack, and kept offline from then on.
IMPORT_FOLDER = "import"

MANIFEST = "pack/index.json"
# The service worker: outside the manifest, which names its build.
WORKER = "service-worker.js"
WORKER_BUILD_MARK = "@BUILD@"
# A content hash cut to this many hex digits: enough to tell two builds' files apart, and the
# manifest stays small on the first screen's download.
HASH_DIGITS = 8
BUILD_DIGITS = 16

# The fonts, best first by file name (the engine tries them in that order), and the language
# whose pages alone fetch one (the code's start, as the page's language is read).
LATIN_FONT = ("1-latin.ttf", None)
CHINESE_FONT = ("2-chinese.ttf", "zh")

# The kinds of file worth a compressed copy (pictures and sound are compressed already).
COMPRESSED = (".wasm", ".js", ".html", ".json", ".bin", ".webmanifest", ".plist", ".ttf")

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


def write_bundles(site, entries):
    """Each bundled entry (its "bundle" a bundle's site path) gets its offset in it."""
    for bundle_name in (FIRST_BUNDLE, NEXT_BUNDLE):
        bundle_path = "pack/" + bundle_name
        with open(os.path.join(site, bundle_path), "wb") as bundle:
            for entry in entries:
                if entry.get("bundle") != bundle_path:
                    continue
                entry["offset"] = bundle.tell()
                with open(os.path.join(site, entry["path"]), "rb") as f:
                    bundle.write(f.read())


def content_hash(data, digits=HASH_DIGITS):
    return hashlib.sha256(data).hexdigest()[:digits]


def shell_files(site):
    """The site's own files beside the game's folders: the page, the game, its icons."""
    return sorted(name for name in os.listdir(site)
                  if os.path.isfile(os.path.join(site, name)) and not name.endswith(COPIES)
                  and name != WORKER)


def import_files(site):
    folder = os.path.join(site, IMPORT_FOLDER)
    if not os.path.isdir(folder):
        return []
    return sorted(IMPORT_FOLDER + "/" + name for name in os.listdir(folder)
                  if not name.endswith(COPIES))


def write_manifest(site, entries, extra):
    """pack/index.json: each entry with its size and content hash, the shell's marked for the
    install, the build (a hash of all of them, which changes with any file) and `extra`."""
    for entry in entries:
        with open(os.path.join(site, entry["path"]), "rb") as f:
            data = f.read()
        entry["size"] = len(data)
        entry["hash"] = content_hash(data)
    listing = "\n".join("%s %s" % (e["path"], e["hash"]) for e in entries)
    build = content_hash(listing.encode(), BUILD_DIGITS)
    with open(os.path.join(site, MANIFEST), "w") as f:
        json.dump({"build": build, "files": entries, **extra}, f, separators=(",", ":"))
    return build


def write_worker(template, site, build):
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    if worker.count(WORKER_BUILD_MARK) != 1:
        raise SystemExit("assemble_site: %s must hold %s once" % (template, WORKER_BUILD_MARK))
    with open(os.path.join(site, WORKER), "w", encoding="utf-8") as f:
        f.write(worker.replace(WORKER_BUILD_MARK, build))


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getsize(dst) == os.path.getsize(src) and \
            os.path.getmtime(dst) >= os.path.getmtime(src):
        return
    shutil.copyfile(src, dst)


def first_screen_files(site, entries, menu_photos):
    """What the page needs of the manifest before the game's first frame, so that the manifest
    is not among the first screen's downloads: the sizes of the site's own files (but the page)
    and of the first bundle, the first bundle's files, the fonts only some languages fetch and
    the photos the main menu may show (the page picks one and fetches it with the game)."""
    first = "pack/" + FIRST_BUNDLE
    sizes = {e["path"]: os.path.getsize(os.path.join(site, e["path"]))
             for e in entries if (e.get("install") and e["path"] != PAGE) or e["path"] == first}
    files = []
    for entry in entries:
        if entry.get("bundle") == first:
            files.append({"path": entry["path"], "bundle": first, "offset": entry["offset"],
                          "size": os.path.getsize(os.path.join(site, entry["path"]))})
        elif entry.get("language"):
            files.append({"path": entry["path"], "language": entry["language"]})
    return {"sizes": sizes, "files": files, "menuPhotos": menu_photos}


def write_page(page_dir, site, first_screen):
    """index.html with the loader inside, and before it what the first screen needs of the
    manifest: the loader runs as the page is read, without a request of its own, and starts the
    game's downloads and the storage that much sooner."""
    with open(os.path.join(page_dir, PAGE), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(page_dir, LOADER), encoding="utf-8") as f:
        loader = f.read()
    tag = '<script src="%s"></script>' % LOADER
    if page.count(tag) != 1 or "</script" in loader:
        raise SystemExit("assemble_site: %s must name %s once, and it cannot be inlined"
                         % (PAGE, LOADER))
    needs = json.dumps(first_screen, separators=(",", ":"))
    page = page.replace(tag, '<script id="%s" type="application/json">%s</script>\n'
                        '<script>%s</script>' % (FIRST_SCREEN_FILES, needs, loader))
    target = os.path.join(site, PAGE)
    if os.path.exists(target):
        with open(target, encoding="utf-8") as f:
            if f.read() == page:
                return
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


def compress_site(site):
    """Beside each file that it makes a tenth smaller or more (the game, its script, the page,
    the bundles, the manifest), a Brotli copy and a gzip one, for a server to send as they are
    to browsers that take them: Brotli for the first screen is about a third of its bytes."""
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(COPIES) or not name.endswith(COMPRESSED):
                continue
            with open(path, "rb") as f:
                data = f.read()
            for suffix, compress in (BROTLI, GZIP):
                packed = path + suffix
                if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                    continue
                smaller = compress(data, path)
                if len(smaller) <= 0.9 * len(data):
                    with open(packed, "wb") as f:
                        f.write(smaller)
                elif os.path.exists(packed):
                    os.remove(packed)


def brotli(_, path):
    return subprocess.run(["brotli", "--best", "--stdout", "--", path], check=True,
                          stdout=subprocess.PIPE).stdout


def gzip_copy(data, _):
    # No name or time inside: the same build gives the same bytes.
    return gzip.compress(data, compresslevel=9, mtime=0)


BROTLI, GZIP = (".br", brotli), (".gz", gzip_copy)
COPIES = (BROTLI[0], GZIP[0])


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
    for option in ("page", "icon", "assets", "latin", "chinese", "classes", "worker", "site"):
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

    render_icons(args.icon, os.path.join(args.page, "manifest.webmanifest"), args.site)

    chars_file = os.path.join(args.site, "fonts", "characters.txt")
    with open(chars_file, "w", encoding="utf-8") as f:
        f.write("".join(sorted(game_characters(args.classes))))
    for font, (name, _) in ((args.latin, LATIN_FONT), (args.chinese, CHINESE_FONT)):
        subprocess.run(["pyftsubset", font, "--font-number=0", "--text-file=" + chars_file,
                        "--output-file=" + os.path.join(args.site, "fonts", name)], check=True)
    os.remove(chars_file)

    first_screen = set(pack_format["mainMenuPictures"])
    entries = [{"path": name, "install": True}
               for name in sorted(set(shell_files(args.site)) | {PAGE})]
    entries += [{"path": path, "onDemand": True} for path in import_files(args.site)]
    pack_names = []
    for name in sorted(os.listdir(args.assets)):
        src = os.path.join(args.assets, name)
        if not os.path.isfile(src) or name == PACK_FORMAT:
            continue
        copy_if_changed(src, os.path.join(args.site, "pack", name))
        pack_names.append(name)
        entry = {"path": "pack/" + name}
        mark = photo_density_mark(pack_format, name)
        if mark:
            # A denser twin: the worker keeps it only for pages that show that density.
            entry["density"] = mark
        if mark is None and not MUSIC.match(name):
            entry["bundle"] = "pack/" + (FIRST_BUNDLE if name in first_screen else NEXT_BUNDLE)
        entries.append(entry)
    missing = first_screen - set(pack_names)
    if missing:
        raise SystemExit("assemble_site: the main menu names pictures the pack lacks: %s"
                         % " ".join(sorted(missing)))
    for name, language in (LATIN_FONT, CHINESE_FONT):
        # A font only one language needs comes alone, for the pages in that language.
        entries.append({"path": "fonts/" + name, "language": language} if language else
                       {"path": "fonts/" + name, "bundle": "pack/" + FIRST_BUNDLE})
    write_bundles(args.site, entries)
    # Both bundles at the install: without the other menus' pictures no menu works offline.
    entries += [{"path": "pack/" + bundle, "install": True} for bundle in (FIRST_BUNDLE, NEXT_BUNDLE)]
    menu_photos = pack_format["photoNames"]
    missing = set(menu_photos) - set(pack_names)
    if missing:
        raise SystemExit("assemble_site: the pack lacks photos its index names: %s"
                         % " ".join(sorted(missing)))
    write_page(args.page, args.site, first_screen_files(args.site, entries, menu_photos))
    # The page needs only the photo names' pattern of the pack's own index.
    build = write_manifest(args.site, entries, {"format": {"photos": pack_format["photos"]}})
    write_worker(args.worker, args.site, build)
    compress_site(args.site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
