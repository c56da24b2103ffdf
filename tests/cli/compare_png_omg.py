#!/usr/bin/python3
# Compares the PNG files that `lumpwright --png-all WAD DIR` wrote with what
# python3-omg reads from the WAD, decoded with python3-pil: every picture of its
# sprites, patches and graphics groups and every flat pixel for pixel, colour
# and alpha, and every STEP-th texture composed here from omg's texture
# definitions and patches; and that each is an indexed PNG unless it uses all
# 256 indexes and has transparent pixels.
# Prints the counts and exits 1 on any difference.
#   compare_png_omg.py WAD DIR STEP
import os
import sys

import omg
import omg.txdef
from PIL import Image

wad_path, folder, step = sys.argv[1], sys.argv[2], int(sys.argv[3])
wad = omg.WAD(wad_path)
palette = wad.data["PLAYPAL"].data[:768]
failures = []


def colour(index):
    if index is None:
        return (0, 0, 0, 0)
    return (palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 255)


def file_name(name):
    """The name as lumpwright escapes it for a file name."""
    return "".join(c if " " <= c <= "~" and c not in "%/\\" else "%%%02X" % ord(c) for c in name)


def expected_mode(indexes):
    """Indexed, unless the image uses every index and has transparent pixels."""
    used = set(index for index in indexes if index is not None)
    return "RGBA" if len(used) == 256 and None in indexes else "P"


def compare(kind, name, size, indexes):
    """The written image, as RGBA, against the palette colours of the indexes;
    a transparent pixel compares by its alpha alone, whatever colour it has."""
    image = Image.open(os.path.join(folder, kind, file_name(name) + ".png"))
    mode = expected_mode(indexes)
    if image.mode != mode:
        failures.append("%s/%s is %s, not %s" % (kind, name, image.mode, mode))
    got = [pixel if pixel[3] != 0 else (0, 0, 0, 0) for pixel in image.convert("RGBA").getdata()]
    if image.size != size or got != [colour(index) for index in indexes]:
        failures.append("%s/%s differs" % (kind, name))


counts = {"pictures": 0, "flats": 0, "textures": 0}
for group in (wad.sprites, wad.patches, wad.graphics):
    for name, lump in group.items():
        compare("pictures", name, lump.dimensions, lump.to_pixels())
        counts["pictures"] += 1

for name, lump in wad.flats.items():
    if len(lump.data) != 4096:
        continue
    compare("flats", name, (64, 64), list(lump.data))
    counts["flats"] += 1

# Textures: the patches drawn at their origins in order, later over earlier,
# clipped to the texture.
textures = omg.txdef.Textures(wad.txdefs)
drawn = {}
for number, (name, texture) in enumerate(textures.items()):
    if number % step:
        continue
    width, height = texture.width, texture.height
    canvas = [None] * (width * height)
    for placement in texture.patches:
        # The patch namespace first, then any picture of the name, as engines look.
        patch = next((group[placement.name] for group in (wad.patches, wad.sprites, wad.graphics)
                      if placement.name in group), None)
        if patch is None:
            continue
        if placement.name not in drawn:
            drawn[placement.name] = patch.to_pixels()
        pixels = drawn[placement.name]
        patch_width, patch_height = patch.dimensions
        for y in range(patch_height):
            for x in range(patch_width):
                value = pixels[y * patch_width + x]
                tx, ty = placement.x + x, placement.y + y
                if value is not None and 0 <= tx < width and 0 <= ty < height:
                    canvas[ty * width + tx] = value
    compare("textures", name, (width, height), canvas)
    counts["textures"] += 1

print(", ".join("%s %d" % item for item in counts.items()))
for failure in failures[:20]:
    print(failure)
sys.exit(1 if failures else 0)
