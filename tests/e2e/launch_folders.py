"""The launch's folders: where the game writes without --data, and the places it refuses to start
from (exit 2, one line on standard error): a HOME or XDG_DATA_HOME that cannot hold its folder,
a folder there that is not the player's own, a content pack without its index.

usage: launch_folders.py CORVANA ASSETS CLASSES WORKDIR"""
import os
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hostile"))
from hostile import mount_tmpfs, unmount  # noqa: E402

SCRIPT = "wait 1\nscene\nquit\n"


def launch(binary, work, env_changes, args):
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME")}
    env.update({k: v for k, v in env_changes.items() if v is not None})
    done = subprocess.run([binary, "--headless", "--script", "-"] + args, input=SCRIPT,
                          capture_output=True, text=True, timeout=120, cwd=work, env=env)
    ours = [line for line in done.stderr.splitlines() if line.startswith("corvana: ")]
    return done.returncode, ours, done.stderr.splitlines()


def main():
    binary, assets, _classes, work = (os.path.abspath(a) for a in sys.argv[1:5])
    if os.path.ismount(os.path.join(work, "read-only-home")):
        unmount(os.path.join(work, "read-only-home"))
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    os.makedirs(home)
    a_file = os.path.join(work, "a-file")
    with open(a_file, "w") as f:
        f.write("x")
    empty_pack = os.path.join(work, "empty-pack")
    os.makedirs(empty_pack)
    # A linked copy of the pack whose first package description is a folder.
    broken_pack = os.path.join(work, "broken-pack")
    shutil.copytree(assets, broken_pack, copy_function=os.link)
    os.remove(os.path.join(broken_pack, "w1.plist"))
    os.makedirs(os.path.join(broken_pack, "w1.plist"))
    squatted = os.path.join(work, "squatted")
    os.makedirs(os.path.join(squatted, "corvana"))
    linked = os.path.join(work, "linked")
    os.makedirs(linked)
    os.symlink(work, os.path.join(linked, "corvana"))

    pack = ["--assets", assets]
    refusals = [
        ("HOME a file", {"HOME": a_file}, pack),
        ("XDG_DATA_HOME a file", {"HOME": home, "XDG_DATA_HOME": a_file}, pack),
        ("the game's folder a link", {"HOME": home, "XDG_DATA_HOME": linked}, pack),
        ("an empty pack", {"HOME": home}, ["--assets", empty_pack]),
        ("a pack without its index", {"HOME": home}, ["--assets", broken_pack]),
    ]
    if os.geteuid() == 0:
        os.chown(os.path.join(squatted, "corvana"), 65534, 65534)
        refusals.append(("another user's folder", {"HOME": home, "XDG_DATA_HOME": squatted},
                         pack))
    # A read-only HOME that already holds the folders: made, but no file goes in.
    read_only = os.path.join(work, "read-only-home")
    mounted = os.geteuid() == 0 and mount_tmpfs(read_only, "size=1m")
    if mounted:
        os.makedirs(os.path.join(read_only, ".local", "share", "corvana", "corvana"), 0o700)
        subprocess.run(["mount", "-o", "remount,ro", read_only], check=True)
        refusals.append(("a read-only HOME", {"HOME": read_only}, pack))
    else:
        print("a read-only HOME: not tried (needs root and mount permission)")
    failures = []
    try:
        for name, env, args in refusals:
            code, ours, lines = launch(binary, work, env, args)
            print("%s: exit %d, %s" % (name, code, lines[:3]))
            if code != 2 or len(ours) != 1 or len(lines) != 1:
                failures.append("%s: exit %d, said %s" % (name, code, lines[:5]))
    finally:
        if mounted:
            unmount(read_only)

    # A relative XDG_DATA_HOME is ignored: the folder goes below HOME, none in the current one.
    cwd = os.path.join(work, "cwd")
    os.makedirs(cwd)
    code, ours, lines = launch(binary, cwd, {"HOME": home, "XDG_DATA_HOME": "relative"}, pack)
    data = os.path.join(home, ".local", "share", "corvana", "corvana")
    store = os.path.join(data, "settings.sqlite")
    print("a relative XDG_DATA_HOME: exit %d, current folder %s" % (code, os.listdir(cwd)))
    if code != 0 or ours:
        failures.append("a relative XDG_DATA_HOME: exit %d, said %s" % (code, ours))
    if os.listdir(cwd) or not os.path.isfile(store):
        failures.append("a relative XDG_DATA_HOME: %s in the current folder, store at %s: %s" %
                        (os.listdir(cwd), store, os.path.isfile(store)))
    for folder in (data, os.path.dirname(data)):
        mode = stat.S_IMODE(os.lstat(folder).st_mode) if os.path.isdir(folder) else None
        if mode != 0o700:
            failures.append("%s has mode %s, not 0700" % (folder, oct(mode or 0)))

    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
