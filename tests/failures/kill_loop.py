#!/usr/bin/env python3
"""Kills real runs of the editor at random moments while they change a large design file.

After each kill the design file is opened once more, which puts back what the stopped command had overwritten. Then
its bytes must be those of the file before the command or after it. Prints the counts and fails when any file was
neither.

    tests/failures/kill_loop.py --build build/release [--runs 30] [--elements 300000]
"""

import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Each with the kind of design file that it works on, and how many times the elements it has: changes of size, and
# changes of many elements in place. The recolor of the larger file writes what it holds seven times, six before
# its end, since 8 MB are held at most.
COMMANDS = [("remove 5", "lines", 1), ("remove/type=line whole", "lines", 1), ("modify length=100 5", "lines", 1),
            ("modify length=40 whole/type=3", "lines", 1), ("modify color=5 whole", "lines", 1), ("modify color=5 whole", "lines", 2), ("delete whole", "lines", 1),
            ("undelete whole/all", "cells", 1), ("set repair/attrflag=delete\nrepair whole", "linked", 1)]
ROLLBACK_SUFFIX = "-rollback"


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


class Editor:
    def __init__(self, build, folder):
        self.kez = os.path.join(build, "bin", "kez")
        self.folder = folder
        self.environment = dict(os.environ, KEZINI=self.script("quiet", "set nobanner\nset output/nopage"))

    def script(self, name, text):
        path = os.path.join(self.folder, name + ".kez")
        with open(path, "w") as file:
            file.write(text + "\n")
        return path

    def start(self, design, commands):
        return subprocess.Popen([self.kez, design, "@" + self.script("job", commands + "\nexit")],
                                env=self.environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def run(self, design, commands):
        """Runs to the end and answers the output and how long it took."""
        began = time.monotonic()
        done = subprocess.run([self.kez, design, "@" + self.script("job", commands + "\nexit")],
                              env=self.environment, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"kez failed on {commands!r}:\n{done.stdout}{done.stderr}")
        return done.stdout, time.monotonic() - began


def trial(editor, old, command, runs):
    work = os.path.join(editor.folder, "w.dgn")
    shutil.copyfile(old, work)
    editor.run(work, command)
    new = digest(work)
    shutil.copyfile(old, work)
    _, opening = editor.run(work, "")
    shutil.copyfile(old, work)
    _, whole = editor.run(work, command)

    counts = dict(runs=0, killed=0, undone=0, old=0, new=0, neither=0)
    old_digest = digest(old)
    for _ in range(runs):
        shutil.copyfile(old, work)
        process = editor.start(work, command)
        time.sleep(random.uniform(opening * 0.8, whole * 1.05))
        process.send_signal(signal.SIGKILL)
        killed = process.wait() == -signal.SIGKILL
        output, _ = editor.run(work, "")
        counts["runs"] += 1
        counts["killed"] += killed
        counts["undone"] += "has been undone" in output
        left = digest(work)
        stays = os.path.exists(work + ROLLBACK_SUFFIX)
        kind = "old" if left == old_digest and not stays else "new" if left == new and not stays else "neither"
        counts[kind] += 1
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=30, help="kills for each command")
    parser.add_argument("--elements", type=int, default=300000, help="elements of the design file (12 to 25 MB)")
    parser.add_argument("--seed", type=int, default=None)
    arguments = parser.parse_args()
    random.seed(arguments.seed)

    with tempfile.TemporaryDirectory(prefix="kez-kills-") as folder:
        editor = Editor(arguments.build, folder)
        failed = False
        for command, kind, scale in COMMANDS:
            old = os.path.join(folder, f"{kind}{scale}.dgn")
            if not os.path.exists(old):
                subprocess.run([os.path.join(arguments.build, "test-bin", "mkdesign"), kind,
                                str(arguments.elements * scale), old], check=True)
                print(f"{kind} design file of {os.path.getsize(old)} bytes")
            counts = trial(editor, old, command, arguments.runs)
            shown = command.replace("\n", "; ")
            print(f"{shown:44} " + ", ".join(f"{name} {value}" for name, value in counts.items()))
            failed |= counts["neither"] > 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
