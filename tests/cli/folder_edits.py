"""Edits an unpacked folder with other tools (python3-pil for images, the wave
module for sounds, plain writes for texts and wad.txt), builds each edit with
lumpwright --build DIR OUT and checks the built lumps with a WAD reader and a
picture decoder of its own. Prints one line per failure, then "ok N" with the
number of cases checked; exits 1 on a failure.

usage: folder_edits.py LUMPWRIGHT FIXTURE.wad WORK
The fixture holds PLAYPAL, a picture TROOA1 between S_START and S_END, a flat
FLAT1 between F_START and F_END, a DMX sound DSTEST and a text DEHACKED.
"""

import os
import shutil
import struct
import subprocess
import sys
import wave
import zlib

from PIL import Image

lumpwright, fixture, work = sys.argv[1:4]
failures = []
checked = 0


def read_wad(path):
    """The entries of a WAD in order, as (name, bytes)."""
    data = open(path, "rb").read()
    count, directory = struct.unpack_from("<II", data, 4)
    entries = []
    for i in range(count):
        start, length, name = struct.unpack_from("<II8s", data, directory + 16 * i)
        entries.append((name.rstrip(b"\0").decode("latin-1"), data[start:start + length]))
    return entries


def lump(entries, name):
    return next(data for entry, data in entries if entry == name)


def draw_picture(data):
    """(width, height, left, top, {(x, y): index}) of a picture lump."""
    width, height, left, top = struct.unpack_from("<HHhh", data)
    pixels = {}
    for x in range(width):
        (at,) = struct.unpack_from("<I", data, 8 + 4 * x)
        previous = -1
        while data[at] != 0xFF:
            row, count = data[at], data[at + 1]
            row = row + previous if row <= previous else row
            previous = row
            for i in range(count):
                if row + i < height:
                    pixels[(x, row + i)] = data[at + 3 + i]
            at += count + 4
    return width, height, left, top, pixels


def png_pixels(image):
    """{(x, y): index} of an indexed PIL image, transparent index left out."""
    transparent = image.info.get("transparency")
    if isinstance(transparent, bytes):
        transparent = next((i for i, alpha in enumerate(transparent) if alpha < 128), None)
    return {(x, y): image.getpixel((x, y)) for y in range(image.height) for x in range(image.width)
            if image.getpixel((x, y)) != transparent}


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def with_grab(png, x, y):
    """The PNG with its grAb chunk set to (x, y), put after IHDR when it has none."""
    at, chunks = 8, []
    while at < len(png):
        (length,) = struct.unpack_from(">I", png, at)
        chunks.append(png[at:at + 12 + length])
        at += 12 + length
    grab = chunk(b"grAb", struct.pack(">ii", x, y))
    kept = [c for c in chunks if c[4:8] != b"grAb"]
    return png[:8] + kept[0] + grab + b"".join(kept[1:])


def unpacked():
    folder = os.path.join(work, "folder")
    if os.path.exists(folder):
        shutil.rmtree(folder)
    subprocess.run([lumpwright, "--unpack", fixture, folder], check=True)
    return folder


def build(folder):
    out = os.path.join(work, "built.wad")
    if os.path.exists(out):
        os.remove(out)
    run = subprocess.run([lumpwright, "--build", folder, out], capture_output=True, text=True)
    return run, out


def edited_build(edit):
    """Unpacks the fixture anew, edits the folder and builds it."""
    global checked
    folder = unpacked()
    edit(folder)
    checked += 1
    return build(folder)


def case(name, edit, check):
    run, out = edited_build(edit)
    if run.returncode != 0:
        failures.append(f"{name}: --build failed: {run.stderr.strip()}")
        return
    problem = check(read_wad(out))
    if problem:
        failures.append(f"{name}: {problem}")


def refused(name, edit, words):
    """The edit is refused with status 2, one line naming its file, and no OUT."""
    run, out = edited_build(edit)
    line = run.stderr.strip()
    if run.returncode != 2 or words not in line or "\n" in line or os.path.exists(out):
        failures.append(f"{name}: expected status 2 and a line with {words!r}, got {run.returncode}: {line!r}")


original = read_wad(fixture)
palette = lump(original, "PLAYPAL")[:768]
colours = [tuple(palette[3 * i:3 * i + 3]) for i in range(256)]
picture_path = "pictures/TROOA1.png"
_, _, left0, top0, pixels0 = draw_picture(lump(original, "TROOA1"))


def path(folder, name):
    return os.path.join(folder, name)


# Untouched, the folder builds the fixture byte for byte.
case("untouched", lambda folder: None,
     lambda built: None if built == original else "the WAD differs from the fixture")


# An indexed edit keeps every index; PIL drops grAb, so the offsets stay.
def edit_indexed(folder):
    image = Image.open(path(folder, picture_path))
    image.load()
    first = min(pixels0)
    image.putpixel(first, 7)
    image.save(path(folder, picture_path), transparency=image.info["transparency"])


def check_indexed(built):
    _, _, left, top, pixels = draw_picture(lump(built, "TROOA1"))
    expected = dict(pixels0)
    expected[min(pixels0)] = 7
    if pixels != expected:
        return "the pixels are not the edited ones"
    if (left, top) != (left0, top0):
        return f"offsets {(left, top)}, expected {(left0, top0)}"
    return None


case("indexed edit without grAb", edit_indexed, check_indexed)


# An RGBA image takes the nearest palette colour; alpha below 128 is transparent.
def edit_rgba(folder):
    image = Image.open(path(folder, picture_path)).convert("RGBA")
    first, second = sorted(pixels0)[:2]
    near = tuple(min(255, c + 2) for c in colours[100])
    image.putpixel(first, near + (128,))
    image.putpixel(second, colours[5] + (127,))
    image.save(path(folder, picture_path))


def check_rgba(built):
    _, _, _, _, pixels = draw_picture(lump(built, "TROOA1"))
    first, second = sorted(pixels0)[:2]
    expected = dict(pixels0)
    expected[first] = 100
    del expected[second]
    return None if pixels == expected else "the pixels are not the nearest colours with the transparent one left out"


case("RGBA edit", edit_rgba, check_rgba)


def edit_grab(folder):
    png = open(path(folder, picture_path), "rb").read()
    open(path(folder, picture_path), "wb").write(with_grab(png, -5, 300))


case("changed grAb", edit_grab,
     lambda built: None if draw_picture(lump(built, "TROOA1"))[2:4] == (-5, 300) else "the offsets are not grAb's")


# A wider picture lays the posts out anew.
def edit_wider(folder):
    image = Image.open(path(folder, picture_path))
    image.load()
    wider = Image.new("P", (image.width + 3, image.height), image.info["transparency"])
    wider.putpalette(image.getpalette())
    wider.paste(image, (0, 0))
    for y in range(image.height):
        wider.putpixel((image.width + 2, y), 9)
    wider.save(path(folder, picture_path), transparency=image.info["transparency"])


def check_wider(built):
    width, height, _, _, pixels = draw_picture(lump(built, "TROOA1"))
    original_width = draw_picture(lump(original, "TROOA1"))[0]
    expected = dict(pixels0)
    expected.update({(original_width + 2, y): 9 for y in range(height)})
    if width != original_width + 3:
        return f"width {width}"
    return None if pixels == expected else "the pixels of the wider picture differ"


case("picture made wider", edit_wider, check_wider)


def edit_flat(folder):
    image = Image.open(path(folder, "flats/FLAT1.png"))
    image.load()
    for x in range(64):
        image.putpixel((x, 5), 9)
    image.save(path(folder, "flats/FLAT1.png"))


def check_flat(built):
    flat = lump(built, "FLAT1")
    expected = bytearray(lump(original, "FLAT1"))
    expected[5 * 64:6 * 64] = bytes([9]) * 64
    return None if flat == bytes(expected) else "the flat is not the edited one"


case("flat row", edit_flat, check_flat)

# A 16-bit stereo WAV at another rate becomes an 8-bit mono sound at its rate.
frames = [(1000 * i - 20000, 300 * i) for i in range(40)]


def edit_sound(folder):
    with wave.open(path(folder, "sounds/DSTEST.wav"), "wb") as sound:
        sound.setnchannels(2)
        sound.setsampwidth(2)
        sound.setframerate(22050)
        sound.writeframes(b"".join(struct.pack("<hh", l, r) for l, r in frames))


def check_sound(built):
    data = lump(built, "DSTEST")
    played = bytes(min((int((l + r) / 2) + 128) >> 8, 127) + 128 for l, r in frames)
    expected = struct.pack("<HHI", 3, 22050, len(played) + 32) + played[:1] * 16 + played + played[-1:] * 16
    return None if data == expected else "the sound is not the WAV's samples mixed to 8-bit mono"


case("WAV replaced by 16-bit stereo", edit_sound, check_sound)


def edit_text(folder):
    open(path(folder, "texts/DEHACKED.txt"), "ab").write(b"Thing 1\n")


case("text edited", edit_text,
     lambda built: None if lump(built, "DEHACKED") == lump(original, "DEHACKED") + b"Thing 1\n" else "the text")


# A new line of wad.txt with a new file becomes a new lump, where the line stands.
def edit_added(folder):
    open(path(folder, "texts/NEW.txt"), "wb").write(b"new lump\n")
    text = open(path(folder, "wad.txt")).read()
    marker = "\nDEHACKED "
    text = text.replace(marker, "\nNEWTEXT (new)\n// source: file texts/NEW.txt" + marker, 1)
    open(path(folder, "wad.txt"), "w").write(text)


def check_added(built):
    names = [name for name, _ in built]
    if names.index("NEWTEXT") + 1 != names.index("DEHACKED") or lump(built, "NEWTEXT") != b"new lump\n":
        return f"NEWTEXT is not before DEHACKED with its bytes: {names}"
    return None


case("new file on a new line", edit_added, check_added)

refused("missing file", lambda folder: os.remove(path(folder, picture_path)), "folder/" + picture_path + ":")
refused("PNG that does not decode", lambda folder: open(path(folder, picture_path), "wb").write(b"\x89PNG\r\n"),
        "folder/" + picture_path + ":")
refused("WAV that does not decode", lambda folder: open(path(folder, "sounds/DSTEST.wav"), "wb").write(b"RIFF"),
        "folder/sounds/DSTEST.wav:")
refused("flat of no flat's size", lambda folder: Image.new("P", (60, 64)).save(path(folder, "flats/FLAT1.png")),
        "is no size of a flat")
refused("picture over 4096 pixels a side", lambda folder: Image.new("P", (4097, 2)).save(path(folder, picture_path)),
        "folder/" + picture_path + ":")


def link_out(folder):
    os.remove(path(folder, "texts/DEHACKED.txt"))
    os.symlink("/etc/hostname", path(folder, "texts/DEHACKED.txt"))


refused("a link planted in the folder", link_out, "not followed")


def reference_out(folder):
    text = open(path(folder, "wad.txt")).read()
    open(path(folder, "wad.txt"), "w").write(text.replace("file texts/DEHACKED.txt", "file ../fixture.txt"))


refused("a reference out of the folder", reference_out, "not a file inside the folder")


def bad_offsets(folder):
    text = open(path(folder, "wad.txt")).read()
    open(path(folder, "wad.txt"), "w").write(text.replace("// source: offsets ", "// source: offsets x", 1))


refused("malformed offsets", bad_offsets, "folder/wad.txt:")

for failure in failures:
    print(failure)
print("ok", checked)
sys.exit(1 if failures else 0)
