#!/usr/bin/env python3
"""Draws the images of the properties panel: the five tab icons (with their
disabled looks), the expand and collapse arrows of the page titles and the
browser-warning sign. Shares the drawing helpers of gen_widget_icons.py:

    python3 scripts/gen_inspector_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_icons import band, circle, rect, render, write_png  # noqa: E402

ARROW = (150, 150, 150)
INK = (80, 80, 80)
INK_D = (175, 175, 175)


def frame(x0, y0, x1, y1, t=1.2):
    outer, inner = rect(x0, y0, x1, y1), rect(x0 + t, y0 + t, x1 - t, y1 - t)
    return lambda x, y: outer(x, y) and not inner(x, y)


def triangle(p0, p1, p2):
    def side(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    def test(x, y):
        d0, d1, d2 = side(p0, p1, x, y), side(p1, p2, x, y), side(p2, p0, x, y)
        return (d0 >= 0 and d1 >= 0 and d2 >= 0) or (d0 <= 0 and d1 <= 0 and d2 <= 0)
    return test


def general(c):
    # A sheet with three text lines.
    return [(c, frame(3, 2, 13, 14)),
            (c, rect(5.5, 5, 10.5, 6)), (c, rect(5.5, 7.5, 10.5, 8.5)), (c, rect(5.5, 10, 9, 11))]


def scene(c):
    # A clapper board.
    return [(c, frame(2, 6, 14, 14)),
            (c, band((2.5, 4.5), (13, 2), 1.1)), (c, rect(5, 9, 11, 11))]


def position_size(c):
    # A frame with a corner arrow.
    return [(c, frame(2, 2, 11, 11)),
            (c, band((7, 7), (14, 14), 0.8)), (c, triangle((14.5, 14.5), (10, 14.5), (14.5, 10)))]


def styles(c):
    # A brush over a swatch.
    return [(c, frame(2, 10, 8, 14)), (c, band((6, 9), (13, 2), 1.3))]


def effects(c):
    # A sparkle.
    return [(c, band((8, 1.5), (8, 14.5), 0.9)), (c, band((1.5, 8), (14.5, 8), 0.9)),
            (c, band((3.5, 3.5), (12.5, 12.5), 0.6)), (c, band((3.5, 12.5), (12.5, 3.5), 0.6)),
            (c, circle(8, 8, 2.4))]


def warning():
    amber = (240, 180, 40)
    return [(amber, triangle((8, 1), (15.2, 14.5), (0.8, 14.5))),
            ((40, 40, 40), rect(7.2, 5, 8.8, 10.5)), ((40, 40, 40), rect(7.2, 11.8, 8.8, 13.2))]


IMAGES = {
    "expand": (16, [(ARROW, triangle((4, 6), (12, 6), (8, 11)))]),
    "collapse": (16, [(ARROW, triangle((6, 4), (6, 12), (11, 8)))]),
    "warning_16": (16, warning()),
}
for name, draw in (("general", general), ("scene", scene), ("position_size", position_size),
                   ("styles", styles), ("effects", effects)):
    IMAGES[name + "_16"] = (16, draw(INK))
    IMAGES[name + "_16_d"] = (16, draw(INK_D))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, (size, layers) in IMAGES.items():
        write_png(os.path.join(folder, name + ".png"), render(size, layers))
    print(len(IMAGES), "images written to", folder)


if __name__ == "__main__":
    main()
