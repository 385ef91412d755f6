#!/usr/bin/python3
"""Checks a virtual VX9KR's dumped state (vx9kr-sim --dump) against the kit's firmware: the LCD
CPU must hold exactly the kit's five LCD files, the AD firmware as the update sends it (its
maker's old signature "TB3K" replaced by "VX9KR"), and the Main CPU must hold both regions of the
kit's image, installed.

Usage: check_device_state.py DUMP.json KIT-DATA-FOLDER
Exits 0 when the device holds what the kit has, 1 saying what differs."""

import glob
import hashlib
import json
import os
import struct
import sys

PAGE = 4096


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def as_sent(name, data):
    """An LCD file as the update sends it."""
    if name.lower().endswith(".pgm") and len(data) > 5 and data[:4].upper() == b"TB3K":
        return b"VX9KR" + data[5:]
    return data


def image_regions(path):
    """The two regions of a .pgm image, as (start, size, bytes of the memory image there)."""
    data = open(path, "rb").read()
    image_size, a1, n1, a2, n2 = struct.unpack(">5I", data[108:128])
    pages = image_size // PAGE
    page_map = data[128:128 + pages]
    image = bytearray(b"\xff" * image_size)
    cursor = 128 + pages
    for page in range(pages):
        if page_map[page]:
            image[page * PAGE:(page + 1) * PAGE] = data[cursor:cursor + PAGE]
            cursor += PAGE
    return [(a, n, bytes(image[a:a + n])) for a, n in ((a1, n1), (a2, n2)) if n]


def check(dump, data_folder):
    problems = []
    expected = {}
    for path in glob.glob(os.path.join(data_folder, "LCD", "*")):
        name = os.path.basename(path)
        content = as_sent(name, open(path, "rb").read())
        expected[name.lower()] = (len(content), sha256(content))
    held = {f["name"].lower(): (f["size"], f["sha256"]) for f in dump["lcd"]["files"]}
    if held != expected:
        problems.append(f"the LCD CPU holds {sorted(held)}, the kit has {sorted(expected)}, "
                        f"or their bytes differ")
    ranges = {(r["start"], r["size"]): r for r in dump["main"]["ranges"]}
    for image in glob.glob(os.path.join(data_folder, "Main", "*.pgm")):
        for start, size, content in image_regions(image):
            kept = ranges.get((start, size))
            if kept is None or kept["state"] != "installed" or kept["sha256"] != sha256(content):
                problems.append(f"the Main CPU's range at {start:#x} ({size} bytes) is not the "
                                f"installed region of {os.path.basename(image)}: {kept}")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(json.load(open(sys.argv[1])), sys.argv[2])
    for problem in problems:
        print(f"check_device_state: {problem}", file=sys.stderr)
    if not problems:
        print("check_device_state: the device holds the kit's firmware")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
