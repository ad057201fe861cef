"""Times the kit's programs beside other tools that do the same work, and at four times the work.

usage: compare.py BUILD_FOLDER WORK_FOLDER [JOB...]

A peer that is not installed is passed over. With JOBs, only the rows whose titles hold one of those texts are run.

Memory is the peak resident size, as GNU time reports it. Written is what the command wrote to all files together (for
an editing command: the drawing, its rollback file and any other), as the kernel counts the bytes of its write calls,
less those of its printed output.
"""
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

import workloads

MEGABYTE = 1_000_000
GROWTH = 4


@dataclass
class Work:
    """One job at one size. Its inputs are in the current folder."""

    ours: str
    inputs: list
    peers: list = field(default_factory=list)
    before: str = ""  # a shell command that puts things back before each run
    runs: int = 11


def run(command):
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL)


def compile_source(scale):
    Path("big.c").write_text(workloads.source(5000 * scale))
    return Work("qrxcc -c big.c", ["big.c"], ["tcc -c big.c"])


def compile_small_source(_scale):
    Path("small.c").write_text(workloads.small_source())
    return Work("qrxcc -c small.c", ["small.c"], ["tcc -c small.c"], runs=301)


def modules(scale):
    """Compiles the modules, for us and for the peers, and answers ours."""
    names = [f"m{number}" for number in range(500 * scale)]
    if not Path("ours.txt").exists():
        for number, name in enumerate(names):
            Path(f"{name}.c").write_text(workloads.module(number, len(names)))
        run("ls m*.c | xargs -P 4 -n 1 qrxcc -c")
        if scale == 1:
            run(f"ls m*.c | xargs -P 4 -n 1 {'tcc' if shutil.which('tcc') else 'cc'} -c")
        Path("theirs.txt").write_text("".join(f"{name}.o\n" for name in names))
        Path("ours.txt").write_text("".join(f"{name}.qo\n" for name in names))
    return [f"{name}.qo" for name in names]


def link(scale):
    peers = [f"{linker} -e main -o linked @theirs.txt" for linker in ("ld.lld", "mold")]
    return Work("qrxld -alinked @ours.txt", modules(scale), peers)


def archive(scale):
    return Work("qrxar ac all.ql @ours.txt", modules(scale), ["llvm-ar rcs all.a @theirs.txt"], "rm -f all.ql all.a")


def compile_resources(scale):
    Path("items.r").write_text(workloads.resource_source(60000 * scale))
    Path("items.rc").write_text(workloads.peer_resource_source(60000))
    return Work("qrxrc items.r", ["items.r"], ["llvm-rc -no-preprocess items.rc"])


def convert_resources(scale):
    source = compile_resources(scale)
    run(source.ours)
    return Work("qrxra -fsparc -osparc.rsc items.rsc", ["items.rsc"], source.peers, "rm -f sparc.rsc")


def edit(command, changes, peers=(), drawing="lines"):
    """A drawing of `mkdesign` of that kind, of 1,000,000 elements at the first scale."""

    def work(scale):
        elements = 1_000_000 * scale
        name = f"{drawing}.dgn"
        if not Path(name).exists():
            run(f"mkdesign {drawing} {elements} {name}")
        Path("job.kez").write_text(f"{command}\nexit\n")
        if changes:
            return Work("kez copy.dgn @job.kez", [name], list(peers), before=f"cp {name} copy.dgn", runs=7)
        return Work(f"kez {name} @job.kez", [name], [f"md5sum {name}"], runs=9)

    return work


# Title, work, and whether it can be made larger.
JOBS = [
    ("`qrxcc -c`, 100,000 lines", compile_source, True),
    ("`qrxcc -c`, 10 lines", compile_small_source, False),
    ("`qrxld`, 500 modules, 100,000 names", link, True),
    ("`qrxar a`, those modules", archive, True),
    ("`qrxrc`, 60,000 resources", compile_resources, True),
    ("`qrxra -fsparc`, that file", convert_resources, True),
    ("`kez`, `verify whole`, 1,000,000 elements", edit("verify whole", changes=False), True),
    ("`kez`, `repair whole`", edit("repair whole", changes=True), True),
    ("`kez`, `delete whole`", edit("delete whole", changes=True), True),
    ("`kez`, `remove` of every other element", edit("remove/type=line whole", changes=True), True),
    ("`kez`, `modify length=40` of those 500,000 lines",
     edit("modify length=40 whole/type=3", changes=True, peers=["md5sum lines.dgn"]), True),
    ("`kez`, `modify color=5 whole`", edit("modify color=5 whole", changes=True, peers=["md5sum lines.dgn"]), True),
    ("`kez`, `repair whole` of 500,000 linkages that no property owns",
     edit("set repair/attrflag=delete\nrepair whole", changes=True, peers=["md5sum linked.dgn"], drawing="linked"),
     True),
]


def spawn(work, command, streams):
    """Starts the command with its standard streams opened by `streams`, once what it works on has been put back."""
    if work.before:
        run(work.before)
        os.sync()  # or the run would share the disk with the writing back of that
    words = shlex.split(command)
    words[0] = shutil.which(words[0])
    return os.posix_spawn(words[0], words, os.environ, file_actions=streams)


def reap(pid, command):
    if os.waitpid(pid, 0)[1] != 0:
        sys.exit(f"{command} failed")


def seconds(work, command):
    silence = [(os.POSIX_SPAWN_OPEN, stream, os.devnull, os.O_RDWR, 0) for stream in (0, 1, 2)]
    start = time.perf_counter()
    pid = spawn(work, command, silence)
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    elapsed = time.perf_counter() - start
    reap(pid, command)
    return elapsed


def written_bytes(work):
    """The kernel's count of the bytes that the command's write calls passed (wchar in /proc/PID/io, read when it has
    ended but is not yet reaped), less those that it printed: what it wrote to all files together, whichever."""
    with open("printed.txt", "wb") as printed:
        streams = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0)]
        streams += [(os.POSIX_SPAWN_DUP2, printed.fileno(), stream) for stream in (1, 2)]
        pid = spawn(work, work.ours, streams)
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    counts = dict(line.split(": ") for line in Path(f"/proc/{pid}/io").read_text().splitlines())
    reap(pid, work.ours)
    return int(counts["wchar"]) - Path("printed.txt").stat().st_size


def medians(work, commands):
    """The commands take turns, so that whatever else the machine is doing falls on all of them."""
    os.sync()
    rounds = [[seconds(work, command) for command in commands] for _ in range(work.runs)]
    return [statistics.median(times) for times in zip(*rounds)]


def peak_bytes(work):
    """Asked of GNU time, since a child of this process would count this process's memory too."""
    seconds(work, f"/usr/bin/time -f %M -o peak.txt {work.ours}")
    return int(Path("peak.txt").read_text()) * 1024


def prepare(make, scale, folder):
    folder = folder / f"times{scale}"
    folder.mkdir(parents=True, exist_ok=True)
    os.chdir(folder)
    return make(scale)


def milliseconds(value):
    return f"{value * 1000:.{1 if value < 0.01 else 0}f} ms"


def amount(value):
    if value < 1000:
        return f"{value} B"
    if value < MEGABYTE:
        return f"{value / 1000:.0f} kB"
    return f"{value / MEGABYTE:.{1 if value < 10 * MEGABYTE else 0}f} MB"


def row(title, make, grows, folder):
    work = prepare(make, 1, folder)
    peers = [peer for peer in work.peers if shutil.which(peer.split()[0])]
    ours, *theirs = medians(work, [work.ours, *peers])
    cells = [title, milliseconds(ours), "", "", "", "", amount(written_bytes(work))]
    if peers:
        best, peer = min(zip(theirs, peers))
        cells[2:4] = f"`{peer.split()[0]}` {milliseconds(best)}", f"{ours / best:.2f}"
    if Path("/usr/bin/time").exists():
        size = sum(Path(name).stat().st_size for name in work.inputs)
        cells[5] = f"{peak_bytes(work) / MEGABYTE:.0f} MB / {size / MEGABYTE:.0f} MB"
    if grows:
        larger = prepare(make, GROWTH, folder)
        cells[4] = f"{medians(larger, [larger.ours])[0] / ours:.1f}"
    return cells


def main():
    build, folder = (Path(name).resolve() for name in sys.argv[1:3])
    os.environ["PATH"] = f"{build}/bin:{build}/test-bin:{os.environ['PATH']}"
    shutil.rmtree(folder, ignore_errors=True)

    print("| job | time | peer | ratio | 4 × the work | memory / input | written |\n|---|--:|--:|--:|--:|--:|--:|")
    for title, make, grows in JOBS:
        if any(text in title for text in sys.argv[3:] or [""]):
            print("|", " | ".join(row(title, make, grows, folder)), "|", flush=True)


if __name__ == "__main__":
    main()
