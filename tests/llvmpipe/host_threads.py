"""The desktop host keeps llvmpipe on the game's own thread even when the environment does not
ask for it: with LP_NUM_THREADS unset, no thread of the running game is one of llvmpipe's.
Skipped (77) when the renderer is not llvmpipe's or no GL renderer comes up.

usage: host_threads.py CORVANA ASSETS WORKDIR"""
import glob
import os
import shutil
import subprocess
import sys


def threads_of(pid):
    names = []
    for comm in glob.glob("/proc/%d/task/*/comm" % pid):
        try:
            with open(comm) as f:
                names.append(f.read().strip())
        except OSError:
            pass
    return names


def main():
    corvana, assets, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="en_US.UTF-8")
    env.pop("LP_NUM_THREADS", None)
    game = subprocess.Popen(
        [corvana, "--headless", "--size", "160x96", "--assets", assets, "--data", work,
         "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, env=env, text=True)
    game.stdin.write("frames 30\n")
    game.stdin.flush()
    answer = game.stdout.readline().strip()
    names = threads_of(game.pid)
    game.stdin.write("quit\n")
    game.stdin.flush()
    _, errors = game.communicate(timeout=60)
    if answer != "ok":
        print("no answer to frames: %r\n%s" % (answer, errors))
        return 1
    if "renderer opengl" not in errors:
        print("not a GL renderer: nothing to check\n" + errors)
        return 77
    helpers = [n for n in names if n.startswith("llvmpipe")]
    print("threads: %s" % ", ".join(sorted(names)))
    if helpers:
        print("llvmpipe helper threads running: %s" % helpers)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
