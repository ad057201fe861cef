#!/usr/bin/env python3
"""Runs two builds of kez on the same generated drawings and scripts, and compares all that they leave.

Each case is a drawing, sound or damaged, and a script of random commands. Both builds run it in turn in a fresh copy
of the same folder, so that paths and their lengths are the same, and the harness compares standard output, standard
error, the exit status and the bytes of every file left in the folder. A case is reproduced by the seed and its number.

    tests/differential/kez_compare.py --old OLD --new NEW --count 5000 --jobs 3 --seed 1 [--keep DIR] [--only I]
        [--without COMMAND]... [--ignore KIND]...

OLD and NEW are build folders (with bin/kez and test-bin/mkdesign) or folders that hold kez itself. The drawings come
from the mkdesign of the new build, or else of the old one. Each class of difference is printed on one line: how many
cases, the word of the first command whose output differs (or of the first that writes, for a file), what differs,
and the first few case numbers. --keep leaves each differing case in DIR/case-I: the drawing, the script, how kez was
run, and what each build printed, answered and left.

A difference that is meant can hide the others in its cases. --without leaves a command out of the scripts (the
others are drawn as often as before, among themselves), and --ignore drops a kind of difference as it is printed, such
as "stderr, progress bars": a case whose differences are all of ignored kinds counts as the same.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from collections import defaultdict
from concurrent.futures import ProcessPoolExecutor
from functools import partial
from pathlib import Path

TIMEOUT_SECONDS = 20
DRAWING = "a.dgn"
QUIET = "quiet.kez"
SCRIPT = "job.kez"
FOLDER_MARK = "$DIR"
PROGRESS_BAR = b" -#\\|/\r\b"  # what a progress bar or a spinner is drawn with

# The prompts that take a line of the script each.
MAIN_PROMPT = "KeZ> "
DIALOGUE_PROMPTS = ("Patch WTF> ", "Patch WID> ", "Topic? ", "Subtopic? ", "Press ENTER for More:")
PROMPT_PATTERN = re.compile("|".join(re.escape(prompt) for prompt in (MAIN_PROMPT, *DIALOGUE_PROMPTS)))

# The commands that write a file: the first of them names a difference in the files alone.
WRITERS = ("modify", "delete", "undelete", "remove", "demarcate", "undemarcate", "repair", "patch", "backup", "open",
           "write", "close", "set")


# ---- Drawings ----

KINDS = [("small", None), ("2d", None), ("3d", None), ("library", None), ("lines", (1, 40)), ("texts", (1, 40)),
         ("cells", (1, 20)), ("linked", (1, 30))]

# A change of many elements keeps its pieces in blocks of 128, so some drawings have more elements than that. The
# samples with nested cells and the library are drawn among them, for the complex headers that a change resizes.
WIDE_KINDS = [("lines", (129, 400)), ("texts", (129, 300)), ("cells", (65, 200)), ("linked", (129, 400)), ("2d", None),
              ("3d", None), ("library", None)]
WIDE_SHARE = 0.2  # of the cases


class Samples:
    """The sound drawings, each made once by mkdesign."""

    def __init__(self, mkdesign, folder):
        self.mkdesign = mkdesign
        self.folder = folder
        self.made = {}

    def get(self, kind, count):
        key = (kind, count)
        if key not in self.made:
            path = self.folder / f"{kind}-{count}.dgn"
            words = [kind] + ([str(count)] if count is not None else []) + [str(path)]
            subprocess.run([self.mkdesign, *words], check=True, capture_output=True)
            self.made[key] = path.read_bytes()
        return self.made[key]


def element_offsets(data):
    """Where the elements of a drawing start, up to its marker or its end."""
    offsets = []
    offset = 0
    while offset + 2 <= len(data) and len(offsets) < 10000:
        offsets.append(offset)
        identity = int.from_bytes(data[offset:offset + 2], "little")
        if identity == 0xFFFF or offset + 4 > len(data):
            break
        offset += 4 + 2 * int.from_bytes(data[offset + 2:offset + 4], "little")
    return offsets


def put_word(data, offset, value):
    if offset + 2 <= len(data):
        data[offset:offset + 2] = (value & 0xFFFF).to_bytes(2, "little")


def word(data, offset):
    return int.from_bytes(data[offset:offset + 2], "little") if offset + 2 <= len(data) else 0


def damage(rng, data):
    """Changes a few bytes of a sound drawing at places that matter, and answers what it did."""
    data = bytearray(data)
    offsets = element_offsets(data)
    done = []
    for _ in range(rng.choice((1, 1, 1, 2, 3))):
        kind = rng.choice(("wtf", "wtf", "identity", "header", "cut", "pad", "bytes", "marker"))
        at = rng.choice(offsets) if offsets else 0
        if kind == "wtf":
            old = word(data, at + 2)
            new = rng.choice((0, 1, old + 1, max(old - 1, 0), old + 2 * rng.randint(1, 8), old // 2, 0x7FFF, 0xFFFF,
                              rng.randint(0, 300)))
            put_word(data, at + 2, new)
            done.append(f"words to follow at {at}: {old} -> {new}")
        elif kind in ("identity", "header"):
            at = 0 if kind == "header" else at
            old = word(data, at)
            change = rng.choice(("deleted", "complex", "reserved", "type", "level", "random"))
            new = {"deleted": old ^ 0x8000, "complex": old ^ 0x0080, "reserved": old ^ 0x0040,
                   "type": (old & 0x80FF) | rng.randint(0, 127) << 8, "level": (old & 0xFFC0) | rng.randint(0, 63),
                   "random": rng.randint(0, 0xFFFF)}[change]
            put_word(data, at, new)
            done.append(f"{change} of the element at {at}: {old:#06x} -> {new:#06x}")
        elif kind == "cut":
            end = rng.choice((at, at + 1, at + 2, at + 3, rng.randint(0, len(data)), len(data) - 2))
            end = max(0, min(end, len(data)))
            del data[end:]
            offsets = [offset for offset in offsets if offset < end] or [0]
            done.append(f"cut to {end} bytes")
        elif kind == "pad":
            fill = rng.choice((b"\0", b"\xff", bytes([rng.randint(0, 255)])))
            length = rng.choice((1, 2, 3, 4, 512, rng.randint(1, 2000)))
            data += fill * length
            done.append(f"padded with {length} of {fill.hex()}")
        elif kind == "bytes":
            for _ in range(rng.randint(1, 4)):
                if data:
                    place = rng.randrange(len(data))
                    data[place] = rng.randint(0, 255)
                    done.append(f"byte {place} -> {data[place]:#04x}")
        elif kind == "marker":
            put_word(data, at, 0xFFFF)
            done.append(f"marker at {at}")
    return bytes(data), done


# ---- Scripts ----

LEVELS = ("informational", "incompatible", "inconsistent", "warning", "user", "irregular", "abnormal", "error", "bad",
          "invalid", "fatal", "all", "none")
TYPES = ("line", "text", "cell", "cshape", "cstring", "shape", "arc", "ellipse", "tnode", "17", "3", "2", "12", "66")
DISPLAY = ("/full", "/brief", "/header", "/range", "/symbology", "/dump", "/dump /hex", "/dump /octal", "/dump /ascii",
           "/dump /decimal", "/dump /signed_decimal", "/dump /rad50", "/binary", "/data", "/attributes", "/position",
           "/index", "/properties", "/pdata", "/working_units", "/wu", "/text", "/parameters", "/orientation",
           "/scale_size", "/number_of", "/common", "/ggroup", "/unformattedtext", "/unformattedtext=swapped",
           "/noattributes")
FAULTS = ("attrflag", "cbitnest", "cbitunst", "celddup", "celdvoid", "clsbad", "datazero", "elvldsp0", "erngbad",
          "ggrphigh", "nodehigh", "proplock", "rlvlset", "alnklen", "txtzero")
REMEDIES = ("repair", "ignore", "delete", "remove", "assign", "undelete", "pad")
FIELDS = ("class", "color", "font", "group", "level", "style", "weight")
RANGE_FIELDS = ("xlow", "ylow", "zlow", "xhigh", "yhigh", "zhigh")
SHOW = ("all", "version", "files", "size", "display", "output", "repair", "search", "verify", "mode", "help",
        "save_pointer")
HELP = ("basics", "type", "modify", "patch wtf", "patch wid", "search /level", "selection", "values", "verify /trap",
        "rollback", "set repair", "nothing", "*")
NAMES = ("out", "out.dgn", "b", "copy.bak", "x.ext", "keep")
CHARACTERS = ("Boiler room", "", "x", '12\\" pipe', "A" * 40, "\\x41\\101")
EVALUATE = ("766", "0x2fe", "01376", "0b101", "%d-5", '%r"NORTH"', '"ft"', "%x2fe", "99999999", "x", "")


COMMANDS = {"type": 14, "summary": 4, "verify": 8, "find": 4, "search": 1, "modify": 10, "delete": 5, "undelete": 4,
            "remove": 5, "demarcate": 2, "undemarcate": 2, "repair": 6, "patch": 5, "backup": 2, "write": 3, "set": 6,
            "show": 4, "evaluate": 2, "help": 2, "bare": 3}  # how often each is drawn


class Script:
    def __init__(self, rng, elements, without=()):
        self.rng = rng
        self.elements = max(elements, 1)
        self.weights = [0 if word in without else weight for word, weight in COMMANDS.items()]

    def number(self):
        rng, last = self.rng, self.elements
        return rng.choice((rng.randint(1, last), rng.randint(1, last), rng.randint(0, last + 3), 1, 2, 4, 5, last))

    def selection(self):
        rng, n = self.rng, self.number
        return rng.choice((
            "", "", "whole", "all", str(n()), str(n()), f"{n()}:{n()}", f"{n()}#{rng.randint(1, 4)}",
            f"{n()} for {rng.randint(1, 4)}", f"{n()} thru {n()}", ".", "..", "+", "-", f"+ {rng.randint(1, 3)}",
            "begin", "end", f"end-{rng.randint(1, 3)}", "header", "header+1", "rest", "after", "before",
            "first_occurrence", f"occurrence {rng.randint(1, 3)}", f"next {rng.randint(1, 3)}", "previous",
            "end_of_design", ".+1:end-1", f"{n()}:", f":{n()}", f".-2:.+2", "current"))

    def search(self):
        rng = self.rng
        choices = (
            f"/type={rng.choice(TYPES)}", f"/type={rng.choice(TYPES)},{rng.choice(TYPES)}",
            f"/level={rng.randint(0, 63)}", f"/level={rng.randint(1, 10)}-{rng.randint(5, 63)}",
            f"/color={rng.randint(0, 8)}", f"/weight={rng.randint(0, 3)}", f"/style={rng.randint(0, 7)}",
            f"/status={rng.choice(('active', 'deleted', 'simple', 'complex', 'active,deleted'))}",
            f"/class={rng.randint(0, 3)}", f"/group={rng.randint(0, 9)}", f"/nest={rng.randint(0, 2)}",
            f"/pbits={rng.choice(('hole', 'locked', 'attributes', 'modified', 'nosnappable'))}",
            f'/cellname="{rng.choice(("DOOR", "*", "d*R", "X?"))}"', f'/chars="{rng.choice(("*", "A*", "*o*"))}"',
            f"/element({rng.randint(1, 20)})={rng.randint(0, 40)}",
            f"/alinkage({rng.randint(1, 4)})={rng.randint(0, 9)}",
            "/expand_complex", "/complex", "/all", "/case_sensitive", "/nolevel", "/linkage")
        return "".join(rng.choice(choices) for _ in range(rng.choice((0, 0, 1, 1, 2))))

    def qualifiers(self, extra=()):
        rng = self.rng
        words = [self.search()]
        for _ in range(rng.choice((0, 0, 1, 2))):
            words.append(rng.choice(extra + ("/logging", "/nologging", "/summary", "/nosummary", "/noscreen",
                                             "/nopage", "/echo")))
        return " ".join(word for word in words if word)

    def verify_qualifiers(self):
        rng = self.rng
        choices = (f"/report={rng.choice(LEVELS)}", f"/trap={rng.choice(LEVELS)}", f"/summary={rng.choice(LEVELS)}",
                   f"/{rng.choice(LEVELS)}", "/notrap", "/noreport", "/search", f"/level={rng.randint(0, 63)}",
                   "/level=1-40", "/type=standard", "/type=complex", "/nosearch")
        return " ".join(rng.choice(choices) for _ in range(rng.choice((0, 1, 1, 2))))

    def value(self):
        rng = self.rng
        return rng.choice((str(rng.randint(0, 70)), str(rng.randint(0, 70000)), f"0x{rng.randint(0, 0xFFFF):x}",
                           "-5", "%d-5", f"%x{rng.randint(0, 255):x}", "(high)3", "(low)%x0c", "(swap)100000",
                           "(long)70000", "12.5", '%r"DOOR"', "0b101", "01376"))

    def modify(self):
        rng = self.rng
        field = rng.choice(("field", "field", "range", "pbits", "status", "characters", "length", "length",
                            "element", "alinkage"))
        if field == "field":
            change = f"{rng.choice(FIELDS)}={rng.randint(0, 70)}"
        elif field == "range":
            change = f"{rng.choice(RANGE_FIELDS)}={rng.choice(('25000', '-5', '0', '2147483647'))}"
        elif field == "pbits":
            change = f"p_bits={rng.choice(('nolocked,modified', 'locked', 'hole', 'nohole,attributes'))}"
        elif field == "status":
            change = f"status={rng.choice(('simple', 'complex', 'active', 'deleted'))}"
        elif field == "characters":
            change = 'characters="' + rng.choice(CHARACTERS) + '"'
        elif field == "length":
            change = f"length={rng.choice((0, 1, 2, 10, 17, 28, 40, 100, rng.randint(0, 300)))}"
        else:
            change = f"{field}({rng.randint(1, 24)})={self.value()}"
        return f"modify {change} {self.selection()} {self.qualifiers()}"

    def setting(self):
        rng = self.rng
        return rng.choice((
            f"set repair /{rng.choice(FAULTS)}={rng.choice(REMEDIES)}", f"set search {self.search() or '/level=1'}",
            "set nosearch", f"set verify {self.verify_qualifiers() or '/report=all'}", "set noon_badele",
            "set on_badele", f"set display {rng.choice(DISPLAY)}", "set complex", "set nocomplex", "set logging",
            "set nologging", "set mode /logging /nosummary", "set summary", f"set list {rng.randint(0, 8)}",
            'set prompt "P> "', "set prompt file", "set prompt default", "set output /echo", "set output /noecho",
            "set journal_file", "set save_pointer"))

    def patch(self):
        rng = self.rng
        what = rng.choice(("wtf", "wid"))
        if rng.random() < 0.7:
            return [f"patch {what} /automatic {self.selection()} {self.qualifiers()}"]
        answers = {"wtf": ("guess", "+", "- 1", "automatic", "list 2", "verify 2", str(rng.randint(0, 60)), "show"),
                   "wid": ("guess", "+", "- 1", "automatic", "list 2", str(rng.randint(0, 5)))}[what]
        dialogue = [rng.choice(answers) for _ in range(rng.randint(0, 3))]
        return [f"patch {what} {self.selection()}", *dialogue, rng.choice(("save", "quit", "exit", "xit"))]

    def command(self):
        rng = self.rng
        choice = rng.choices(tuple(COMMANDS), self.weights)[0]
        if choice == "type":
            return [f"type {self.selection()} {self.qualifiers(DISPLAY)}"]
        if choice in ("summary", "find", "search"):
            return [f"{choice} {self.selection()} {self.qualifiers(('/all',))}"]
        if choice == "verify":
            return [f"verify {self.selection()} {self.verify_qualifiers()}"]
        if choice == "modify":
            return [self.modify()]
        if choice in ("delete", "remove"):
            return [f"{choice} {self.selection()} {self.qualifiers()}"]
        if choice == "undelete":
            return [f"undelete {self.selection()} {rng.choice(('/all', '/status=deleted', ''))} {self.search()}"]
        if choice == "demarcate":
            return [f"demarcate {rng.choice((str(self.number()), '', '.', '+', 'end', 'header', 'end-1'))}"]
        if choice == "undemarcate":
            return ["undemarcate"]
        if choice == "repair":
            settings = [f"set repair /{rng.choice(FAULTS)}={rng.choice(REMEDIES)}" for _ in range(rng.randint(0, 2))]
            return [*settings, f"repair {self.selection()} {self.qualifiers()}"]
        if choice == "patch":
            return self.patch()
        if choice == "backup":
            return [f"backup {rng.choice(('', '', *NAMES))}"]
        if choice == "write":
            mode = rng.choice(("", "/create ", "/append "))
            name = rng.choice(NAMES)
            writes = [f"write {self.selection()} {rng.choice(('', '/complex', '/expand_complex'))} {self.search()}"
                      for _ in range(rng.randint(1, 2))]
            # A file to append to is mostly made first.
            made = [f"open /create {name}", f"write {self.selection()}", "close"] if mode == "/append " and \
                rng.random() < 0.7 else []
            return [*made, f"open {mode}{name}", *writes, *(["close"] if rng.random() < 0.6 else [])]
        if choice == "set":
            return [self.setting()]
        if choice == "show":
            return [f"show {rng.choice(SHOW)}"]
        if choice == "evaluate":
            return ["evaluate " + rng.choice(EVALUATE)]
        if choice == "help":
            topic = rng.choice(HELP)
            return [f"help {topic}", *[""] * (topic.count(" ") + 2)]
        return [rng.choice((str(self.number()), "", self.search() or "/type=line", "list", "magic", "revert",
                            "nonsense", "type 1 /nonsense"))]

    def wide(self):
        """A change of many elements: of size, or one after which the selection or the file is no longer as it was."""
        rng, n = self.rng, self.number
        where = rng.choice(("whole", "whole", "all", f"{n()}:{n()}", f"{n()}:", "rest", "begin"))
        typed = rng.choice(("", "", "/type=3", "/type=line", "/type=cell", "/type=3,4", "/level=1", "/nest=1",
                            "/expand_complex", "/complex", "/status=deleted/all"))
        length = rng.choice((0, 1, 2, 10, 17, 28, 40, 100, rng.randint(0, 300)))
        identity = rng.choice(("%x0301", "%x0401", "%x0c01", "%x0201", "%x8301", "%x0308", "%x0e01"))
        choices = (
            [f"modify length={length} {where}{typed}"],
            [f"modify length={length} {where}{typed}", f"modify length={rng.choice((10, 17, 40))} {where}"],
            ["set repair /attrflag=delete", f"repair {where}{typed}"],
            [f"set repair /{rng.choice(('attrflag', 'alnklen', 'datazero'))}={rng.choice(('delete', 'remove', 'pad'))}",
             f"repair {where}{typed}"],
            [f"remove{typed or '/type=line'} {where}"],
            [f"remove {where}{typed}"],
            [f"delete {where}{typed}", f"undelete {where} /all"],
            [f"delete {where}{typed}", f"modify length={length} {where}/all", f"undelete {where} /all"],
            [f"undelete whole /all", f"modify length={length} whole{typed}"],
            [f"modify element(1)={identity} {where}{typed}"],
            [f"modify status={rng.choice(('complex', 'simple', 'deleted'))} {where}{typed}"],
            [f"modify level={rng.randint(0, 9)} {where}/level=1"],
            [f"modify color=5 {where}{typed}"],
            [f"patch wtf /automatic {where}{typed}"])
        return rng.choice(choices)

    def lines(self, wide=False):
        lines = []
        for _ in range(self.rng.randint(1, 8)):
            command = self.wide() if wide and self.rng.random() < 0.4 else self.command()
            lines.extend(" ".join(line.split()) if line else line for line in command)
        if self.rng.random() < 0.7:
            lines.append(self.rng.choice(("exit", "quit", "xit")))
        return lines


# ---- Cases ----

def make_case(seed, index, samples, without=()):
    """The drawing, its story, the script and whether it runs from a command file."""
    # Whether a case is wide is drawn apart, so that the other cases of a seed stay as they were.
    wide = random.Random(f"{seed}/{index}/wide").random() < WIDE_SHARE
    rng = random.Random(f"{seed}/{index}" + (" wide" if wide else ""))
    kind, counts = rng.choice(WIDE_KINDS if wide else KINDS)
    count = rng.randint(*counts) if counts else None
    data = samples.get(kind, count)
    story = [f"{kind} {count}" if count is not None else kind] + (["many elements changed"] if wide else [])
    if rng.random() < 0.45:
        data, done = damage(rng, data)
        story += done
    lines = Script(rng, len(element_offsets(data)), without).lines(wide)
    from_file = rng.random() < 0.25
    return data, story, lines, from_file


def run_build(kez, folder, data, lines, from_file):
    """Runs one build in a fresh folder, and answers what it printed, answered and left."""
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    (folder / DRAWING).write_bytes(data)
    (folder / QUIET).write_text("set nobanner\nset output/nopage\n")
    script = "\n".join(lines) + "\n"
    words = [str(kez), DRAWING]
    if from_file:
        (folder / SCRIPT).write_text(script)
        words.append("@" + SCRIPT)
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(folder), "LANG": "C",
                   "KEZINI": str(folder / QUIET)}
    try:
        done = subprocess.run(words, cwd=folder, env=environment, input=b"" if from_file else script.encode(),
                              capture_output=True, timeout=TIMEOUT_SECONDS)
        status, stdout, stderr = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as expired:
        status, stdout, stderr = "timeout", expired.stdout or b"", expired.stderr or b""
    except OSError as error:
        status, stdout, stderr = f"not run ({error.strerror})", b"", b""
    files = {}
    for path in sorted(folder.rglob("*")):
        if path.is_file():
            files[str(path.relative_to(folder))] = path.read_bytes()
    marks = [(str(folder).encode(), FOLDER_MARK.encode()), (str(Path(kez).parent).encode(), b"$BIN")]
    for before, after in marks:
        stdout, stderr = stdout.replace(before, after), stderr.replace(before, after)
    return {"status": status, "stdout": stdout, "stderr": stderr, "files": files}


def first_difference(old, new):
    """The offset at which two texts part, or None."""
    if old == new:
        return None
    shared = min(len(old), len(new))
    return next((at for at in range(shared) if old[at] != new[at]), shared)


def prompts(text):
    """How many lines of the script a run has asked for. A prompt that only blanks put in from the start of its line
    is an example in a help text, unless another prompt ends there."""
    count, last_end = 0, -1
    for found in PROMPT_PATTERN.finditer(text):
        at = found.start()
        indent = text[text.rfind("\n", 0, at) + 1:at]
        if at == last_end or not indent or indent.strip(" "):
            count += 1
            last_end = found.end()
    return count


def command_at(output, at, lines, from_file):
    """The word of the command whose output holds this offset: prompts mark each line read, echoes each line run."""
    text = output[:at].decode("latin-1")
    if from_file:
        # The first line of the file turns echo on, so each later line is printed before it runs, unless the command
        # before has left the screen off. Most lines end in a comment that names them (see tagged).
        line, position = -1, 0
        for index in range(1, len(lines)):
            echo = "\n" + lines[index] + "\n"
            found = ("\n" + text).find(echo, position) if lines[index] else -1
            if found >= 0:
                line, position = index, found + len(echo) - 1
    else:
        line = prompts(text) - 1
    if line < 0:
        return "(start)"
    return (lines[line].split() or ["(empty)"])[0] if line < len(lines) else "(end)"


def first_writer(lines):
    words = [line.split()[0] for line in lines if line.split() and line.split()[0] in WRITERS]
    return next((word for word in words if word != "set"), words[0] if words else "-")


def classes(old, new, lines, from_file):
    """The classes of the differences between two runs: (command word, kind). Standard error has no prompts, and a
    status or a file none either: they are named after the command whose output differs, or else, but for standard
    error, the first that may write."""
    found = []
    at = first_difference(old["stdout"], new["stdout"])
    culprit = command_at(old["stdout"], at, lines, from_file) if at is not None else first_writer(lines)
    if at is not None:
        found.append((culprit, "stdout"))
    if old["stderr"] != new["stderr"]:
        bars = [stream.translate(None, PROGRESS_BAR) for stream in (old["stderr"], new["stderr"])]
        found.append((culprit if at is not None else "-", "stderr, progress bars" if bars[0] == bars[1] else "stderr"))
    if old["status"] != new["status"]:
        found.append((culprit, f"status {old['status']} -> {new['status']}"))
    for name in sorted(set(old["files"]) | set(new["files"])):
        shown = "DRAWING" + name[len(DRAWING):] if name.startswith(DRAWING) else name
        if name not in new["files"]:
            found.append((culprit, f"file {shown} only old"))
        elif name not in old["files"]:
            found.append((culprit, f"file {shown} only new"))
        elif old["files"][name] != new["files"][name]:
            found.append((culprit, f"file {shown} differs"))
    return found


def tagged(lines):
    """The lines of a command file, each with a comment of its number, so that its echo is found in the output and
    no text that a command prints is taken for it. Help would take the comment for a topic, a command of one word
    for what it lacks (so that a missing part would go untried), and an empty line is skipped."""
    return [f"{line} ! @{index}" if len(line.split()) > 1 and not line.startswith("help") else line
            for index, line in enumerate(lines, 1)]


def run_case(options, index):
    """Answers the classes of the case's differences; an empty list when both builds agree."""
    worker = Path(options.scratch) / f"worker-{os.getpid()}"
    samples = run_case.samples.setdefault(worker, Samples(options.mkdesign, worker))
    worker.mkdir(parents=True, exist_ok=True)
    data, story, lines, from_file = make_case(options.seed, index, samples, options.without)
    if from_file:
        lines = ["set output /echo", *tagged(lines)]
    folder = worker / "case"
    old = run_build(options.old, folder, data, lines, from_file)
    new = run_build(options.new, folder, data, lines, from_file)
    found = [found for found in classes(old, new, lines, from_file) if found[1] not in options.ignore]
    if found and options.keep:
        keep(options.keep / f"case-{index}", data, story, lines, from_file, found, old, new)
    return index, found


run_case.samples = {}


def keep(place, data, story, lines, from_file, found, old, new):
    if place.exists():
        shutil.rmtree(place)
    place.mkdir(parents=True)
    (place / DRAWING).write_bytes(data)
    (place / "script.kez").write_text("\n".join(lines) + "\n")
    how = f"kez {DRAWING} @script.kez < /dev/null" if from_file else f"kez {DRAWING} < script.kez"
    summary = [f"run: {how}", "drawing: " + "; ".join(story), *[f"differs: {word} {kind}" for word, kind in found]]
    (place / "case.txt").write_text("\n".join(summary) + "\n")
    for name, run in (("old", old), ("new", new)):
        side = place / name
        (side / "files").mkdir(parents=True)
        (side / "stdout").write_bytes(run["stdout"])
        (side / "stderr").write_bytes(run["stderr"])
        (side / "status").write_text(f"{run['status']}\n")
        for file, contents in run["files"].items():
            (side / "files" / file).parent.mkdir(parents=True, exist_ok=True)
            (side / "files" / file).write_bytes(contents)


# ---- The run ----

def program(folder, name, subfolder):
    folder = Path(folder).resolve()
    for candidate in (folder / subfolder / name, folder / name, folder.parent / subfolder / name):
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return candidate
    return None


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True, help="the build before: a build folder, or the folder of kez")
    parser.add_argument("--new", required=True, help="the build to check")
    parser.add_argument("--count", type=int, default=1000, help="how many cases")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", type=Path, help="where differing cases are left")
    parser.add_argument("--only", type=int, help="run this one case")
    parser.add_argument("--mkdesign", help="the sample builder to use")
    parser.add_argument("--without", action="append", default=[], choices=tuple(COMMANDS), metavar="COMMAND",
                        help="leave this command out of the scripts (bare: a line of a number, a search or a word)")
    parser.add_argument("--ignore", action="append", default=[], metavar="KIND",
                        help='drop this kind of difference, as printed: "stderr, progress bars", "stdout", ...')
    options = parser.parse_args()
    old, new = program(options.old, "kez", "bin"), program(options.new, "kez", "bin")
    if not old or not new:
        parser.error(f"no kez in {options.old if not old else options.new}")
    mkdesign = options.mkdesign or program(options.new, "mkdesign", "test-bin") or \
        program(options.old, "mkdesign", "test-bin")
    if not mkdesign:
        parser.error("no mkdesign in either build; name one with --mkdesign")
    options.old, options.new, options.mkdesign = old, new, Path(mkdesign).resolve()
    if options.keep:
        options.keep = options.keep.resolve()
    return options


def main():
    options = parse_options()
    cases = [options.only] if options.only is not None else range(options.count)
    by_class = defaultdict(list)
    differing = 0
    with tempfile.TemporaryDirectory(prefix="kez-compare-") as scratch:
        options.scratch = scratch
        with ProcessPoolExecutor(options.jobs) as pool:
            for index, found in pool.map(partial(run_case, options), cases, chunksize=16):
                differing += bool(found)
                for difference in dict.fromkeys(found):
                    by_class[difference].append(index)
    for (word, kind), indexes in sorted(by_class.items(), key=lambda item: (-len(item[1]), item[0])):
        shown = ", ".join(str(index) for index in indexes[:5]) + (", ..." if len(indexes) > 5 else "")
        print(f"{len(indexes):6}  {word:12} {kind:32} cases {shown}")
    print(f"{len(cases) - differing} same, {differing} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
