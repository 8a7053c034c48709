#!/usr/bin/python3
"""Writes the pictures of the intake tests into a folder, each with what the
printer must print for it, computed here from Pillow's own reading of the file
(not by the library):

  NAME.dots   the printed dots, one text line per row, top row first: "1" a
              dot, "0" none, all R x 8 dots of the row (R = 4 x ceil(w / 32))
  NAME.rgb    for JPEGs, Pillow's decoding: red, green, blue bytes per
              pixel, rows top first, no padding

A CMYK or YCCK JPEG with Adobe's marker holds its inks inverted, one without
it holds them plain. Pillow reads every CMYK JPEG as inverted, so for the
plain file its inks are inverted back before its conversion to RGB
((255 - ink) (255 - black) / 255, rounded).

For 24-bit pictures and JPEGs a pixel is white when (77 b + 151 g + 28 r) >> 8
is 128 or more (b, g, r as a BMP stores them); when w mod 8 is not 0 one pixel
of every row is left out (the last one for 1 and 7, column 8 x floor(w / 8) for
2 to 6). A one-bit picture prints its dark pixels.

Usage: bitmap_images.py FOLDER [CONVERT]
"""
import os
import struct
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFile


def scene(width, height, seed):
    """Colour bands, a grey ramp and shapes: every kind of pixel near and far
    from the threshold."""
    image = Image.new("RGB", (width, height))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            v = (x * 7 + y * 3 + seed) % 256
            band = (y * 4 // max(height, 1)) % 4
            if band == 0:
                pixels[x, y] = (v, 255 - v, (v * 3) % 256)
            elif band == 1:
                pixels[x, y] = (v, v, v)
            elif band == 2:
                pixels[x, y] = ((x * 255) // max(width - 1, 1), (y * 255) // max(height - 1, 1), 128)
            else:
                pixels[x, y] = (255, 255, 255) if (x // 5 + y // 3) % 2 else (0, 0, 0)
    draw = ImageDraw.Draw(image)
    draw.ellipse((width // 4, height // 4, width * 3 // 4, height * 3 // 4), outline=(10, 20, 30), width=3)
    draw.text((4, 4), "KESTRUNE", fill=(0, 0, 0))
    return image


def kept_columns(width):
    if width % 8 == 0:
        return list(range(width))
    left_out = width - 1 if width % 8 in (1, 7) else 8 * (width // 8)
    return [x for x in range(width) if x != left_out]


def row_dots(width):
    return ((width + 31) // 32) * 32


def dots_of_colour(image):
    rgb = image.convert("RGB")
    width, height = rgb.size
    pixels = rgb.load()
    columns = kept_columns(width)
    rows = []
    for y in range(height):
        bits = []
        for x in columns:
            r, g, b = pixels[x, y]
            bits.append("0" if (77 * b + 151 * g + 28 * r) >> 8 >= 128 else "1")
        rows.append("".join(bits).ljust(row_dots(width), "0"))
    return rows


def dots_of_one_bit(image):
    grey = image.convert("L")
    width, height = grey.size
    pixels = grey.load()
    return ["".join("1" if pixels[x, y] < 128 else "0" for x in range(width)).ljust(row_dots(width), "0")
            for y in range(height)]


def plain_inks(image):
    """Pillow's reading of a CMYK JPEG without Adobe's marker, whose inks
    are not inverted."""
    return image.point(lambda v: 255 - v)


def without_adobe_marker(jpeg):
    """The JPEG's bytes without its APP14 "Adobe" segment."""
    at = 2
    while jpeg[at] == 0xFF and jpeg[at + 1] not in (0xDA, 0xD9):
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        if jpeg[at + 1] == 0xEE and jpeg[at + 4:at + 9] == b"Adobe":
            return jpeg[:at] + jpeg[at + 2 + length:]
        at += 2 + length
    raise ValueError("no Adobe segment")


def write_dots(folder, name, rows):
    with open(os.path.join(folder, name + ".dots"), "w") as out:
        out.write("\n".join(rows) + "\n")


def one_bit_light_first(path, image):
    """A one-bit BMP whose palette entry 0 is white, so 1 bits are black:
    written by hand, since the tools put black first."""
    grey = image.convert("L")
    width, height = grey.size
    stride = (width + 31) // 32 * 4
    pixels = grey.load()
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if pixels[x, y] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        data += row
    header = struct.pack("<2sIHHI", b"BM", 62 + len(data), 0, 0, 62)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(data), 2835, 2835, 2, 0)
    palette = bytes([255, 255, 255, 0, 0, 0, 0, 0])
    with open(path, "wb") as out:
        out.write(header + info + palette + data)


def main():
    folder = sys.argv[1]
    convert = sys.argv[2] if len(sys.argv) > 2 else "convert"
    jpegtran = sys.argv[3] if len(sys.argv) > 3 else "jpegtran"
    os.makedirs(folder, exist_ok=True)
    made = {}

    # 24-bit BMPs from Pillow (40-byte info header), widths over every w mod 8 class.
    for width in (8, 9, 10, 33, 203, 576):
        name = "pil24_w%d.bmp" % width
        scene(width, 61, width).save(os.path.join(folder, name))
        made[name] = dots_of_colour
    # Taller than one raster block.
    scene(64, 2400, 5).save(os.path.join(folder, "pil24_tall.bmp"))
    made["pil24_tall.bmp"] = dots_of_colour

    # ImageMagick's 124-byte (24-bit) and 108-byte (one-bit) headers, with
    # the pixels not right behind 54 bytes.
    source = os.path.join(folder, "scene_im.png")
    scene(151, 47, 3).save(source)
    subprocess.run([convert, source, "-type", "TrueColor", "BMP:" + os.path.join(folder, "im24_v5.bmp")],
                   check=True)
    made["im24_v5.bmp"] = dots_of_colour
    subprocess.run([convert, source, "-threshold", "50%", "-type", "Bilevel",
                    "BMP:" + os.path.join(folder, "im1_v4.bmp")], check=True)
    made["im1_v4.bmp"] = dots_of_one_bit
    os.remove(source)

    # One-bit BMPs in both palette orders.
    two_tone = scene(77, 40, 9).convert("L").point(lambda v: 255 if v >= 128 else 0).convert("1")
    two_tone.save(os.path.join(folder, "pil1_dark_first.bmp"))
    made["pil1_dark_first.bmp"] = dots_of_one_bit
    one_bit_light_first(os.path.join(folder, "light_first.bmp"), two_tone)
    made["light_first.bmp"] = dots_of_one_bit

    # JPEGs: colour (4:2:0) and greyscale.
    scene(203, 61, 11).save(os.path.join(folder, "colour.jpg"), quality=90)
    made["colour.jpg"] = dots_of_colour
    scene(150, 50, 13).convert("L").save(os.path.join(folder, "grey.jpg"), quality=90)
    made["grey.jpg"] = dots_of_colour
    # Decoded in several strips.
    scene(576, 640, 7).save(os.path.join(folder, "tall.jpg"), quality=90)
    made["tall.jpg"] = dots_of_colour

    # Cut short, in the upper half of the rows and in the lower half: refused,
    # where a decoder would make up the rows that are missing.
    with open(os.path.join(folder, "tall.jpg"), "rb") as whole:
        tall = whole.read()
    for name, share in (("cut_top.jpg", 0.4), ("cut_bottom.jpg", 0.8)):
        with open(os.path.join(folder, name), "wb") as cut:
            cut.write(tall[: int(len(tall) * share)])

    # Progressive, in four scans without successive approximation (the DC of
    # the three components, then each one's AC), so that its last scan can be
    # repeated without a warning: the scan limit's tests add copies of it.
    script = os.path.join(folder, "scans.txt")
    with open(script, "w") as out:
        out.write("0 1 2: 0 0 0 0;\n0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n")
    subprocess.run([jpegtran, "-scans", script, "-outfile",
                    os.path.join(folder, "progressive.jpg"),
                    os.path.join(folder, "colour.jpg")], check=True)
    os.remove(script)
    made["progressive.jpg"] = dots_of_colour

    # Inks: CMYK as Pillow writes it (Adobe's marker, inks inverted), YCCK as
    # ImageMagick writes it (Adobe's marker), and CMYK holding plain inks
    # without the marker (Pillow writes the inverted inverse, whose marker is
    # then taken out).
    inks = scene(97, 45, 17)
    inks.convert("CMYK").save(os.path.join(folder, "cmyk_adobe.jpg"), quality=90)
    made["cmyk_adobe.jpg"] = dots_of_colour
    source = os.path.join(folder, "scene_inks.png")
    inks.save(source)
    subprocess.run([convert, source, "-colorspace", "CMYK", "-quality", "90",
                    os.path.join(folder, "ycck_adobe.jpg")], check=True)
    os.remove(source)
    made["ycck_adobe.jpg"] = dots_of_colour
    plain = os.path.join(folder, "cmyk_plain.jpg")
    plain_inks(inks.convert("CMYK")).save(plain, quality=90)
    with open(plain, "rb") as marked:
        unmarked = without_adobe_marker(marked.read())
    with open(plain, "wb") as out:
        out.write(unmarked)
    made["cmyk_plain.jpg"] = dots_of_colour
    plain_files = {"cmyk_plain.jpg"}

    # Wider than any receipt printer (refused before it is decoded into memory).
    Image.new("RGB", (5000, 8), (255, 255, 255)).save(os.path.join(folder, "wide.jpg"))

    for name, dots in made.items():
        with Image.open(os.path.join(folder, name)) as opened:
            opened.load()
            image = plain_inks(opened) if name in plain_files else opened
            write_dots(folder, name, dots(image))
            if name.endswith(".jpg"):
                with open(os.path.join(folder, name + ".rgb"), "wb") as out:
                    out.write(image.convert("RGB").tobytes())


if __name__ == "__main__":
    main()
