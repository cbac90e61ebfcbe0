#!/usr/bin/env python3
"""Draws the small images of the shared widgets: the add and remove buttons
of the gradient editor, the "More Colors" and "Eyedropper" rows of the
colour popup and the add-keyframe button with its hover and pressed looks.

Each image is a list of layers; a layer is a colour and a coverage test
over the image's pixel grid, sampled 4 x 4 per pixel. Only the standard
library is used:

    python3 scripts/gen_widget_icons.py src/designer/resources/images
"""
import math
import os
import struct
import sys
import zlib

SS = 4
LIGHT = (216, 216, 216)
DIM = (110, 110, 110)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def sector(cx, cy, r, a0, a1):
    def test(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return a0 <= a < a1
    return test


def band(p0, p1, half):
    """A thick segment from p0 to p1."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def test(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return test


def diamond(cx, cy, r):
    return lambda x, y: abs(x - cx) + abs(y - cy) <= r


def plus(size, colour, arm=0.5):
    c = size / 2
    reach = size * 0.34
    return [(colour, rect(c - reach, c - 1.0 - arm + 0.5, c + reach, c + 1.0 + arm - 0.5)),
            (colour, rect(c - 1.0 - arm + 0.5, c - reach, c + 1.0 + arm - 0.5, c + reach))]


def minus(size, colour):
    c = size / 2
    reach = size * 0.34
    return [(colour, rect(c - reach, c - 1.0, c + reach, c + 1.0))]


def more_color():
    wheel = [((220, 60, 50), 0, 60), ((240, 180, 40), 60, 120), ((90, 190, 70), 120, 180),
             ((60, 170, 200), 180, 240), ((70, 100, 220), 240, 300), ((180, 70, 200), 300, 360)]
    layers = [(c, sector(8, 8, 7, a0, a1)) for c, a0, a1 in wheel]
    return layers + [((53, 53, 53), circle(8, 8, 2.6))]


def eye_dropper():
    return [(LIGHT, band((3.5, 12.5), (10, 6), 1.2)),
            (LIGHT, band((10, 6), (12.5, 3.5), 2.3)),
            (LIGHT, band((8, 4.5), (11.5, 8), 0.9)),
            ((53, 53, 53), band((4.5, 11.5), (8.5, 7.5), 0.45))]


def keyframe(fill, edge):
    return [(edge, diamond(6, 6, 5.6)), (fill, diamond(6, 6, 4.2)),
            ((53, 53, 53), rect(5.4, 3.2, 6.6, 8.8)), ((53, 53, 53), rect(3.2, 5.4, 8.8, 6.6))]


IMAGES = {
    "add_16": (16, plus(16, LIGHT)),
    "add_16_d": (16, plus(16, DIM)),
    "minus_16": (16, minus(16, LIGHT)),
    "minus_16_d": (16, minus(16, DIM)),
    "more_color_16": (16, more_color()),
    "eye_dropper_16": (16, eye_dropper()),
    "add_keyframe": (12, keyframe((167, 169, 172), (120, 120, 120))),
    "add_keyframe_hover": (12, keyframe((230, 230, 230), (160, 160, 160))),
    "add_keyframe_selected": (12, keyframe((240, 190, 60), (200, 140, 30))),
}


def render(size, layers):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x, y = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                    colour = None
                    for c, test in layers:
                        if test(x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n:
                row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / SS / SS)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def write_png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, (size, layers) in IMAGES.items():
        write_png(os.path.join(folder, name + ".png"), render(size, layers))
    print(len(IMAGES), "images written to", folder)


if __name__ == "__main__":
    main()
