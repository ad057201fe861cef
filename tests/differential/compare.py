#!/usr/bin/env python3
"""Hunts for miscompiles: runs random programs as QRX on the test machine and as C on this host, and compares.

A program on which the two disagree is left in the --keep directory. Every line of its output begins with the number
of the source line that printed it.
"""

import argparse
import itertools
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from functools import partial
from pathlib import Path

sys.dont_write_bytecode = True
from generate import generate  # noqa: E402

# C with the sizes and the arithmetic of QRX.
HOST_FLAGS = ["-xc", "-std=gnu99", "-w", "-fwrapv", "-fsigned-char", "-fno-strict-aliasing", "-ffp-contract=off"]
HOST_PRELUDE = "int printf(const char *, ...);\n#define long int\n#define float double\n#define far\n#line 1\n"
TIMEOUT_SECONDS = 60


class StepFailed(Exception):
    pass


def run(directory, *command):
    try:
        done = subprocess.run(command, cwd=directory, capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        raise StepFailed(f"{Path(command[0]).name} did not end") from None
    if done.returncode != 0:
        lines = [line for line in (done.stdout + done.stderr).splitlines() if "warning" not in line]
        raise StepFailed(f"{Path(command[0]).name} left with status {done.returncode}: " + " | ".join(lines[-3:]))
    return done.stdout.splitlines()


def disagreement(options, seed):
    """What is wrong with the program of this seed, or None."""
    source = generate(seed)
    with tempfile.TemporaryDirectory() as directory:
        Path(directory, "p.qc").write_text(source)
        Path(directory, "p.c").write_text(HOST_PRELUDE + source)
        try:
            run(directory, options.cc, *HOST_FLAGS, "p.c", "-o", "host")
            expected = run(directory, "./host")
            run(directory, options.build / "bin/qrxcc", "-c", *["-gl"] * (seed % 4 == 0), "p.qc")
            run(directory, options.build / "bin/qrxld", "-ap.qa", "p.qo")
            actual = run(directory, options.build / "test-bin/qrxvm", "run", "p.qa")
        except StepFailed as failure:
            return str(failure)
    for wanted, got in itertools.zip_longest(expected, actual):
        if wanted != got:
            return f"C prints '{wanted}', QRX prints '{got}'"
    return None


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, default=Path("build/release"), help="the build folder")
    parser.add_argument("--cc", default="cc", help="the host's C compiler")
    parser.add_argument("--first", type=int, default=1, help="the first seed")
    parser.add_argument("--count", type=int, default=100, help="how many programs")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--keep", type=Path, default=Path("."), help="where programs that disagree are left")
    options = parser.parse_args()
    options.build = options.build.resolve()
    return options


def main():
    options = parse_options()
    seeds = range(options.first, options.first + options.count)
    failures = 0
    with ProcessPoolExecutor(options.jobs) as pool:
        for seed, problem in zip(seeds, pool.map(partial(disagreement, options), seeds)):
            if problem:
                failures += 1
                kept = options.keep / f"seed{seed}.qc"
                kept.write_text(generate(seed))
                print(f"{kept}: {problem}", flush=True)
    print(f"{options.count - failures} of {options.count} programs agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
