#!/usr/bin/env python3
"""Writes the benchmark's inputs, the same bytes on every run (fixed seeds).

  make_distribution.py full DIR      the five archives of a large release: about 150 MB in about
                                     5,000 members, text and incompressible data, every stage and
                                     every language
  make_distribution.py upgrade DIR   DIR/installed: an installation of release 1.60 with four
                                     control files of 20,000 lines among a thousand other files;
                                     DIR/dist-script, DIR/dist-empty: small 1.61 distributions whose
                                     update script holds 1,000 instructions, or none;
                                     DIR/sed-edits.sh: the same edits as one `sed -i` per instruction
"""

import os
import random
import sys
import zipfile

LANGUAGE_DIGITS = "012"
CRLF = "\r\n"

WORDS = (
    "area board caller conference door echo file gateway handle index jump kludge line mail "
    "message node offline packet quote reader sysop tagline upload verify welcome xmodem zmodem "
    "bulletin download event forward group hub link modem network origin point route session "
    "system ticket user baud carrier dial hangup login logoff menu nodelist password prompt script"
).split()


def text_pool(rng, size):
    """A block of ordinary DOS text lines to cut members from."""
    lines, total = [], 0
    while total < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 11)))
        lines.append(line)
        total += len(line) + 2
    return (CRLF.join(lines) + CRLF).encode("ascii")


class Contents:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.pool = text_pool(self.rng, 1 << 20)

    def text(self, title, size):
        start = self.rng.randrange(0, len(self.pool) - size) if size < len(self.pool) else 0
        body = (self.pool * (size // len(self.pool) + 1))[start:start + size]
        return (title + CRLF).encode("ascii") + body

    def binary(self, size):
        return b"MZ" + self.rng.randbytes(size - 2)


def write_archive(path, members):
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(1998, 3, 7, 12, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data)


def message_file(version, language):
    header = (version + "beta").encode("ascii")
    return bytes([len(header)]) + header + (CRLF + f"001 Messages of language {language}" + CRLF).encode("ascii")


def main_control_file(digit):
    lines = [f"; Kelvane main control file, language {digit}", "[System]",
             "SYSOP Nobody ; the sysop", "BBSNAME Unnamed", "LOCATION Nowhere", "PATH C:\\KELVANE",
             "[Modem]", "INITSTRING ATZ", "ANSWERSTRING ATA", "PORT 1", "BAUDRATE 2400",
             "[Files&Dirs]", "TEMPDIR C:\\TEMP", "LOGFILE kelvane.log"]
    return (CRLF.join(lines) + CRLF).encode("ascii")


def full_distribution(directory):
    os.makedirs(directory, exist_ok=True)
    c = Contents(1998)
    kbase = [("KELVANE.EXE", c.binary(8 << 20)), ("KELVANE.OVR", c.binary(3 << 20)),
             ("KELVANE.RES", c.binary(1 << 20))]
    kbase += [(f"{name}.LNG", c.text(name, 4000)) for name in ("ENGLISH", "RUSSIAN", "GERMAN")]
    kbase += [("kelvane.msg", message_file("1.61", 1)), ("kelvane.rus", message_file("1.61", 0)),
              ("kelvane.ger", message_file("1.61", 2)), ("kelvane.upd", b"V 1.60\r\nV 1.61\r\n")]
    kbase += [(f"EVENT{i:03d}.KEL", c.text("events", 3000)) for i in range(40)]
    kbase += [(f"BASE{i:04d}.DAT", c.text(f"data {i}", c.rng.randint(8000, 40000))) for i in range(950)]
    kbase += [(f"OVL{i:04d}.OVR", c.binary(c.rng.randint(20000, 120000))) for i in range(50)]

    kmisc = []
    for digit in LANGUAGE_DIGITS:
        for prefix, count, size in (("MN", 300, 14000), ("AN", 120, 16000), ("AS", 120, 14000),
                                    ("AV", 100, 16000), ("TR", 100, 12000)):
            kmisc += [(f"{prefix}{i:04d}.{prefix}{digit}", c.text(f"{prefix} {i} {digit}", c.rng.randint(size // 2, size * 3 // 2)))
                      for i in range(count)]
    kmisc += [(f"LOGO.{ext}", c.text("logo", 3000)) for ext in ("ANS", "ASC", "AVT", "TXT")]
    kmisc += [(f"NOTE{i:04d}.TXT", c.text("note", 5000)) for i in range(76)]

    kutil = [(f"UTIL{i:04d}.EXE", c.binary(c.rng.randint(60000, 240000))) for i in range(100)]
    kutil += [(f"UTIL{i:04d}.TXT", c.text(f"utility {i}", c.rng.randint(12000, 38000))) for i in range(450)]

    kdoc = []
    for digit in LANGUAGE_DIGITS:
        for prefix, count, size in (("DO", 150, 70000), ("FA", 50, 40000), ("RE", 50, 20000)):
            kdoc += [(f"{prefix}{i:04d}.{prefix}{digit}", c.text(f"{prefix} {i} {digit}", c.rng.randint(size // 2, size * 3 // 2)))
                     for i in range(count)]
    kdoc.append(("README.TXT", c.text("readme", 3000)))

    kctl = []
    for digit in LANGUAGE_DIGITS:
        kctl.append((f"KELVANE.CT{digit}", main_control_file(digit)))
        kctl += [(f"CTL{i:04d}.CT{digit}", c.text(f"; control {i}", c.rng.randint(15000, 45000))) for i in range(99)]

    for name, members in (("KBASE.ZIP", kbase), ("KMISC.ZIP", kmisc), ("KUTIL.ZIP", kutil),
                          ("KDOC.ZIP", kdoc), ("KCTL.ZIP", kctl)):
        write_archive(os.path.join(directory, name), members)


# The upgrade: four control files of 20,000 lines, 1,000 sections of one header and 19 key lines.
CONTROL_FILES = ("KELVANE.CTL", "AREAS.CTL", "NETMAIL.CTL", "FILES.CTL")
SECTIONS = 1000
KEYS_PER_SECTION = 19
INSTRUCTIONS = 1000
VERSION_BLOCKS = 20


def key_name(section, key):
    return f"K{section:04d}X{key:02d}"


def control_file(file_number):
    lines = []
    for s in range(SECTIONS):
        lines.append(f"[S{s:04d}] ; section {s} of file {file_number}")
        lines += [f"{key_name(s, k)} value{file_number}{s}{k} ; setting {k}" for k in range(KEYS_PER_SECTION)]
    return (CRLF.join(lines) + CRLF).encode("ascii")


def upgrade_edits(rng):
    """The 1,000 instructions: (file, kind, section, key, new line), distinct keys, grouped by file
    within each version block as a release's script lists them."""
    used = set()
    edits = []
    per_block = INSTRUCTIONS // VERSION_BLOCKS
    for block in range(VERSION_BLOCKS):
        block_edits = []
        while len(block_edits) < per_block:
            f = rng.randrange(len(CONTROL_FILES))
            # The last section is left alone: an add there would append after the file's last line.
            s = rng.randrange(SECTIONS - 1)
            roll = rng.random()
            if roll < 0.2:
                kind = "+"
                key = f"N{s:04d}B{block:02d}"
            else:
                kind = "!" if roll < 0.4 else "%"
                k = rng.randrange(KEYS_PER_SECTION)
                key = key_name(s, k)
            if (f, s, key) in used:
                continue
            used.add((f, s, key))
            block_edits.append((f, kind, s, key, f"{key} new{block}"))
        block_edits.sort(key=lambda e: e[0])
        edits.append(block_edits)
    return edits


def update_script(edits, with_instructions):
    lines = ["; Kelvane update script", "V 1.59", "% KELVANE.CTL S0000 K0000X00", "K0000X00 never applied"]
    for number, block_edits in enumerate(edits):
        lines.append("V 1.60" if number == 0 else f"V 1.60.{number}")
        if not with_instructions:
            continue
        for f, kind, s, key, new_line in block_edits:
            lines.append(f"{kind} {CONTROL_FILES[f].lower()} S{s:04d} {key}")
            if kind != "!":
                lines.append(new_line)
    lines.append("V 1.61")
    return (CRLF.join(lines) + CRLF).encode("ascii")


def sed_edits(edits, directory):
    lines = ["#!/bin/sh", "# One sed -i per instruction of the update script, on the same files.", "set -e",
             f"cd \"{directory}\""]
    for block_edits in edits:
        for f, kind, s, key, new_line in block_edits:
            name = CONTROL_FILES[f]
            if kind == "%":
                lines.append(f"sed -i 's/^{key} .*$/{new_line}\\r/' {name}")
            elif kind == "!":
                lines.append(f"sed -i '/^{key} /d' {name}")
            else:
                lines.append(f"sed -i 's/^\\[S{s + 1:04d}\\] /{new_line}\\r\\n&/' {name}")
    return "\n".join(lines) + "\n"


def upgrade_inputs(directory):
    rng = random.Random(1960)
    installed = os.path.join(directory, "installed")
    os.makedirs(installed, exist_ok=True)
    with open(os.path.join(installed, "KELVANE.MSG"), "wb") as out:
        out.write(message_file("1.60", 1))
    for number, name in enumerate(CONTROL_FILES):
        with open(os.path.join(installed, name), "wb") as out:
            out.write(control_file(number))
    # The root of an installation holds the base archive's thousand files besides.
    for number in range(1000):
        with open(os.path.join(installed, f"BASE{number:04d}.DAT"), "wb") as out:
            out.write(b"data\r\n")
    edits = upgrade_edits(rng)
    c = Contents(1961)
    for variant, with_instructions in (("dist-script", True), ("dist-empty", False)):
        dist = os.path.join(directory, variant)
        os.makedirs(dist, exist_ok=True)
        write_archive(os.path.join(dist, "KBASE.ZIP"),
                      [("KELVANE.EXE", c.binary(1 << 16)), ("kelvane.msg", message_file("1.61", 1)),
                       ("kelvane.upd", update_script(edits, with_instructions))])
        write_archive(os.path.join(dist, "KMISC.ZIP"), [("MAIN.MN1", c.text("menu", 2000))])
        write_archive(os.path.join(dist, "KUTIL.ZIP"), [("KPACK.EXE", c.binary(1 << 14))])
        write_archive(os.path.join(dist, "KDOC.ZIP"), [("GUIDE.DO1", c.text("guide", 4000))])
        write_archive(os.path.join(dist, "KCTL.ZIP"), [("KELVANE.CT1", main_control_file("1"))])
    with open(os.path.join(directory, "sed-edits.sh"), "w") as out:
        out.write(sed_edits(edits, os.path.join(directory, "sed")))
    with open(os.path.join(directory, "instructions"), "w") as out:
        out.write(f"{sum(len(block) for block in edits)}\n")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("full", "upgrade"):
        sys.exit(__doc__)
    (full_distribution if sys.argv[1] == "full" else upgrade_inputs)(sys.argv[2])
