#!/usr/bin/env python3
"""Writes a large synthetic WAD for the benchmarks: the lumps of a real WAD
repeated until the file reaches the wanted size (catalogued names kept, so each
lump is rendered as what it is; every other name made new and unique), plus in
every repetition one map whose tables hold 30,000 records each.

usage: make_large_wad.py SOURCE.wad OUTPUT.wad [MEGABYTES]   (default 1024)
       make_large_wad.py --entries N OUTPUT.wad   (a directory of N small lumps)
       make_large_wad.py --repeat N SOURCE.wad OUTPUT.wad   (SOURCE's entries N
                                                 times over, each lump copied)
"""

import os
import random
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "src", "catalogue", "catalogue.cpp")


def catalogued_names():
    with open(CATALOGUE, encoding="ascii") as source:
        return {name.encode() for name in re.findall(r"\{\"([A-Z0-9_]+)\", ResourceType::", source.read())}


def read_directory(data):
    count, start = struct.unpack_from("<II", data, 4)
    entries = []
    for i in range(count):
        position, length, name = struct.unpack_from("<II8s", data, start + 16 * i)
        entries.append((name.split(b"\0")[0], data[position:position + length]))
    return entries


def synthetic_map(rng, records=30000, sectors=2000):
    """A marker and the ten map lumps; tables of `records` records of plausible
    values, a REJECT of rectangles and noise, a BLOCKMAP of short lists."""
    def table(size, make):
        return b"".join(make(i) for i in range(records))

    lumps = [
        (b"THINGS", table(10, lambda i: struct.pack("<hhhHH", rng.randrange(-4096, 4096), rng.randrange(-4096, 4096),
                                                   rng.choice((0, 45, 90, 180, 270)), rng.choice((1, 9, 3001, 2035)), 7))),
        (b"LINEDEFS", table(14, lambda i: struct.pack("<HHHHHHH", i % 30000, (i + 1) % 30000, 1, 0, 0, i, 0xFFFF))),
        (b"SIDEDEFS", table(30, lambda i: struct.pack("<hh8s8s8sH", 0, 0, b"-", b"-", b"STARTAN3", i % sectors))),
        (b"VERTEXES", table(4, lambda i: struct.pack("<hh", rng.randrange(-4096, 4096), rng.randrange(-4096, 4096)))),
        (b"SEGS", table(12, lambda i: struct.pack("<HHhHHH", i, (i + 1) % 30000, rng.randrange(-32768, 32768), i, 0, 0))),
        (b"SSECTORS", table(4, lambda i: struct.pack("<HH", 4, i))),
        (b"NODES", table(28, lambda i: struct.pack("<14h", *[rng.randrange(-4096, 4096) for _ in range(14)]))),
        (b"SECTORS", table(26, lambda i: struct.pack("<hh8s8sHHH", 0, 128, b"FLOOR0_1", b"CEIL1_1", 160, 0, 0))),
    ]
    bits = bytearray((sectors * sectors + 7) // 8)
    for _ in range(300):
        m0, p0 = rng.randrange(sectors), rng.randrange(sectors)
        for m in range(m0, min(sectors, m0 + rng.randrange(1, 40))):
            for p in range(p0, min(sectors, p0 + rng.randrange(1, 40))):
                k = m * sectors + p
                bits[k >> 3] |= 1 << (k & 7)
    for _ in range(20000):
        k = rng.randrange(sectors * sectors)
        bits[k >> 3] |= 1 << (k & 7)
    lumps.append((b"REJECT", bytes(bits)))
    columns, rows = 100, 100
    lists = [struct.pack("<H", 0) + struct.pack("<%dH" % n, *[rng.randrange(records) for _ in range(n)]) + b"\xff\xff"
             for n in (rng.randrange(0, 12) for _ in range(columns * rows))]
    offsets, word = [], 4 + columns * rows
    for block in lists:
        offsets.append(word)
        word += len(block) // 2
    blockmap = struct.pack("<hhHH", -4096, -4096, columns, rows) + struct.pack("<%dH" % len(offsets),
                                                                              *[o & 0xFFFF for o in offsets])
    lumps.append((b"BLOCKMAP", blockmap + b"".join(lists)))
    return [(b"E1M1", b"")] + lumps


def many_entries(count, output):
    """A WAD of `count` entries, for timing the listing of a huge directory."""
    with open(output, "wb") as out:
        out.write(struct.pack("<4sII", b"PWAD", count, 12 + count))
        out.write(b"\x2a" * count)
        out.write(b"".join(struct.pack("<II8s", 12 + i, 1, b"L%07d" % i) for i in range(count)))


def write_wad(output, entries):
    """A PWAD of the (name, bytes) entries, each lump after the one before and
    the directory last."""
    directory = []
    with open(output, "wb") as out:
        out.write(b"\0" * 12)
        position = 12
        for name, data in entries:
            directory.append(struct.pack("<II8s", position, len(data), name))
            out.write(data)
            position += len(data)
        out.write(b"".join(directory))
        out.seek(0)
        out.write(struct.pack("<4sII", b"PWAD", len(directory), position))


def repeated(times, source, output):
    """The entries of `source` `times` over, each repetition's lumps copies of
    their own, for the memory that building a large WAD takes."""
    with open(source, "rb") as f:
        entries = read_directory(f.read())
    write_wad(output, (entry for _ in range(times) for entry in entries))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--entries":
        return many_entries(int(sys.argv[2]), sys.argv[3])
    if len(sys.argv) == 5 and sys.argv[1] == "--repeat":
        return repeated(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    source, output = sys.argv[1], sys.argv[2]
    target = int(sys.argv[3]) * 2**20 if len(sys.argv) == 4 else 2**30
    with open(source, "rb") as f:
        entries = read_directory(f.read())
    known = catalogued_names()
    rng = random.Random(1)
    the_map = synthetic_map(rng)
    def repetitions():
        serial = 0
        written = 12
        while written < target:
            for name, data in entries + the_map:
                if name not in known and name not in (b"THINGS", b"E1M1") and not name.startswith(b"MAP"):
                    name = b"Z%07X" % serial
                    serial += 1
                written += len(data)
                yield name, data

    write_wad(output, repetitions())


if __name__ == "__main__":
    main()
