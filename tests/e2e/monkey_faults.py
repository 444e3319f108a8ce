"""Each of the monkey's invariants, broken on purpose, fails the run with its own reason.

usage: monkey_faults.py CORVANA ASSETS CLASSES WORKDIR"""
import os
import sys

from corvana_client import require
from monkey import SCREENS, run_monkey

# The fault the monkey injects from its 100th event on, and the failure it must report.
FAULTS = {
    "ended": "the game ended",
    "no-scene": "no scene is running",
    "deep-stack": "the scene stack is 3 deep",
    "stuck-alert": "the alert flag is set with no alert open",
}
EVENTS = 400


def main():
    binary, assets, classes, work = sys.argv[1:5]
    require(classes, assets, SCREENS)
    failures = 0
    for fault, reason in FAULTS.items():
        env = dict(os.environ, CORVANA_MONKEY_FAULT=fault)
        code, lines = run_monkey(binary, assets, os.path.join(work, fault), EVENTS, 1, env)
        last = lines[-1] if lines else "(nothing)"
        if code != 1 or "failed after" not in last or reason not in last:
            print("FAIL: %s: exit %d, %s" % (fault, code, last))
            failures += 1
        else:
            print("%s: %s" % (fault, last))
    code, lines = run_monkey(binary, assets, os.path.join(work, "unknown"), EVENTS, 1,
                             dict(os.environ, CORVANA_MONKEY_FAULT="no-such-fault"))
    if code != 2:
        print("FAIL: an unknown fault: exit %d, %s" % (code, lines))
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
