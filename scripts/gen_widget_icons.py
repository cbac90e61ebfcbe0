#!/usr/bin/env python3
"""Draws the small images of the shared widgets: the add and remove buttons
of the gradient editor, the "More Colors" and "Eyedropper" rows of the
colour popup and the add-keyframe button with its hover and pressed looks.

Drawn with the helpers of icondraw.py (standard library only):

    python3 scripts/gen_widget_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icondraw import band, circle, diamond, rect, sector, write_images  # noqa: E402

LIGHT = (216, 216, 216)
DIM = (110, 110, 110)
# The add and remove buttons sit on light tool bars and pages: dark when
# enabled, pale when not.
ON = (60, 60, 60)
OFF = (176, 176, 176)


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
    "add_16": (16, 16, plus(16, ON)),
    "add_16_d": (16, 16, plus(16, OFF)),
    "minus_16": (16, 16, minus(16, ON)),
    "minus_16_d": (16, 16, minus(16, OFF)),
    "more_color_16": (16, 16, more_color()),
    "eye_dropper_16": (16, 16, eye_dropper()),
    "add_keyframe": (12, 12, keyframe((167, 169, 172), (120, 120, 120))),
    "add_keyframe_hover": (12, 12, keyframe((230, 230, 230), (160, 160, 160))),
    "add_keyframe_selected": (12, 12, keyframe((240, 190, 60), (200, 140, 30))),
}


def main():
    write_images(sys.argv[1] if len(sys.argv) > 1 else ".", IMAGES)


if __name__ == "__main__":
    main()
