"""scripts/fuzz against stand-in targets that stop at once, one with a finding: the summary says
the time each really ran, names every finding and what was said of it, the other targets still
run, and the exit code is 1.

usage: run_script_test.py SCRIPTS_FUZZ WORKDIR"""
import os
import re
import shutil
import stat
import subprocess
import sys

# A stand-in for a libFuzzer binary: the stats line fork mode prints, and for the target named
# "found" a crash artifact and the sanitizer's line. It exits 0 as fork mode does after a crash
# it was told to ignore.
TARGET = """#!/bin/sh
for arg in "$@"; do
  case "$arg" in -artifact_prefix=*) prefix="${arg#-artifact_prefix=}" ;; esac
done
echo "#1234: cov: 42 ft: 7 corp: 3 exec/s 0 oom/timeout/crash: 0/0/0 time: 0s job: 1"
if [ "$(basename "$0")" = fuzz_found ]; then
  echo "==77== ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6020 at pc 0x55"
  printf 'x' > "${prefix}crash-0123abcd"
fi
exit 0
"""


def main():
    script, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "fuzz"))
    for name in ("clean", "found", "later"):
        path = os.path.join(work, "fuzz", "fuzz_" + name)
        with open(path, "w") as f:
            f.write(TARGET)
        os.chmod(path, stat.S_IRWXU)
    done = subprocess.run([script, work, "clean", "found", "later", "absent"],
                          env=dict(os.environ, FUZZ_SECONDS="900", FUZZ_JOBS="2"),
                          capture_output=True, text=True, timeout=120)
    summary = done.stdout.split("fuzz summary:")[-1]
    print(done.stdout + done.stderr)
    failures = []
    if done.returncode != 1:
        failures.append("exit code %d, not 1" % done.returncode)
    for name in ("clean", "found", "later"):
        line = re.search(r"fuzz_%s: (.*)" % name, summary)
        if not line:
            failures.append("no summary line for fuzz_%s" % name)
        elif not re.match(r"1234 inputs in [0-9] s of 900,", line.group(1)):
            failures.append("fuzz_%s: not the time it ran: %s" % (name, line.group(1)))
    if "fuzz_absent: not built" not in summary:
        failures.append("a missing target is not reported")
    artifact = os.path.join(work, "findings", "found", "crash-0123abcd")
    if "found: " + artifact not in summary:
        failures.append("the finding %s is not named" % artifact)
    if "said 1 times: ERROR: AddressSanitizer: heap-buffer-overflow" not in summary:
        failures.append("what the sanitizer said is not shown")
    if not re.search(r"fuzz_clean: .* 0 findings \(exit 0\)\n", summary):
        failures.append("the clean target is not reported clean")
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
