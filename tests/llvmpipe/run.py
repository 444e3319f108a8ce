"""Launches many llvmpipe_present_repro processes side by side, as the kill test launches the
game, each SIGKILLed at a random moment or left to finish, and counts the ones that died of
their own (any signal but our SIGKILL, or a non-zero exit).

usage: run.py REPRO [RUNS] [PARALLEL] [--no-threads] [--size=WxH]

By default LP_NUM_THREADS is taken out of the environment, so llvmpipe starts its helper
threads; --no-threads sets it to 0 (the host's workaround) for comparison."""
import os
import random
import signal
import subprocess
import sys
import time


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    flags = [a for a in sys.argv[1:] if a.startswith("--")]
    repro = args[0]
    runs = int(args[1]) if len(args) > 1 else 200
    parallel = int(args[2]) if len(args) > 2 else 8
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", MESA_SHADER_CACHE_DISABLE="true")
    env.pop("LP_NUM_THREADS", None)
    if "--no-threads" in flags:
        env["LP_NUM_THREADS"] = "0"
    size = next((f.split("=", 1)[1] for f in flags if f.startswith("--size=")), "160x96")
    width, height = size.split("x")
    rng = random.Random(1)
    running = []
    deaths = []
    started = 0
    finished = 0
    while finished < runs:
        while len(running) < parallel and started < runs:
            frames = rng.choice([120, 600, 3000])
            proc = subprocess.Popen([repro, str(frames), width, height], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE)
            kill_at = time.monotonic() + rng.uniform(0.1, 4.0) if rng.random() < 0.7 else None
            running.append((proc, kill_at))
            started += 1
        time.sleep(0.01)
        still = []
        for proc, kill_at in running:
            code = proc.poll()
            if code is None:
                if kill_at is not None and time.monotonic() >= kill_at:
                    proc.kill()
                    proc.wait()
                    finished += 1
                    # It may have finished on its own just before the kill.
                    if proc.returncode not in (0, -signal.SIGKILL):
                        deaths.append((proc.returncode, proc.stderr.read().decode()[-400:]))
                else:
                    still.append((proc, kill_at))
                continue
            finished += 1
            if code != 0:
                deaths.append((code, proc.stderr.read().decode()[-400:]))
        running = still
    print("%d runs, %d died of their own" % (runs, len(deaths)))
    for code, tail in deaths[:5]:
        print("  exit %d: %s" % (code, tail.strip().replace("\n", " | ")))
    return 1 if deaths else 0


if __name__ == "__main__":
    sys.exit(main())
