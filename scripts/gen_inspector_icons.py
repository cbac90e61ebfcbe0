#!/usr/bin/env python3
"""Draws the images of the properties panel: the five tab icons (with their
disabled looks), the expand and collapse arrows of the page titles and the
browser-warning sign. Uses the drawing helpers of icondraw.py:

    python3 scripts/gen_inspector_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icondraw import band, circle, frame, rect, triangle, write_images  # noqa: E402

ARROW = (150, 150, 150)
INK = (80, 80, 80)
INK_D = (175, 175, 175)


# The tab icons' outlines.
LINE = 1.2


def general(c):
    # A sheet with three text lines.
    return [(c, frame(3, 2, 13, 14, LINE)),
            (c, rect(5.5, 5, 10.5, 6)), (c, rect(5.5, 7.5, 10.5, 8.5)), (c, rect(5.5, 10, 9, 11))]


def scene(c):
    # A clapper board.
    return [(c, frame(2, 6, 14, 14, LINE)),
            (c, band((2.5, 4.5), (13, 2), 1.1)), (c, rect(5, 9, 11, 11))]


def position_size(c):
    # A frame with a corner arrow.
    return [(c, frame(2, 2, 11, 11, LINE)),
            (c, band((7, 7), (14, 14), 0.8)), (c, triangle((14.5, 14.5), (10, 14.5), (14.5, 10)))]


def styles(c):
    # A brush over a swatch.
    return [(c, frame(2, 10, 8, 14, LINE)), (c, band((6, 9), (13, 2), 1.3))]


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
    "expand": (16, 16, [(ARROW, triangle((4, 6), (12, 6), (8, 11)))]),
    "collapse": (16, 16, [(ARROW, triangle((6, 4), (6, 12), (11, 8)))]),
    "warning_16": (16, 16, warning()),
}
for name, draw in (("general", general), ("scene", scene), ("position_size", position_size),
                   ("styles", styles), ("effects", effects)):
    IMAGES[name + "_16"] = (16, 16, draw(INK))
    IMAGES[name + "_16_d"] = (16, 16, draw(INK_D))


def main():
    write_images(sys.argv[1] if len(sys.argv) > 1 else ".", IMAGES)


if __name__ == "__main__":
    main()
