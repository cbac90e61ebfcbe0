#!/usr/bin/env python3
"""Draws the images of the editor window's bars: the responsive toolbar's
mode, add and container-size buttons, the canvas transform tools, the
connector of the breakpoint lists and the close button of document tabs.

Uses the drawing helpers of icondraw.py (standard library only):

    python3 scripts/gen_editor_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_icons import LIGHT  # noqa: E402
from icondraw import arc, band, circle, frame, polygon, rect, ring, write_images  # noqa: E402

# The toolbar sits on the light window colour: the action icons' ink and
# accent, white knock-outs; disabled in greys.
INK = (59, 70, 82)
ACCENT = (47, 127, 216)
GREY = (169, 176, 184)
DARK = (255, 255, 255)


def responsive(c):
    return [(c, frame(1, 2, 11, 10)), (c, rect(5, 10, 7, 12.5)), (c, rect(3.5, 12.5, 8.5, 13.5)),
            (DARK, rect(9, 5, 15.5, 15.5)), (c, frame(10, 6, 15, 15)), (c, rect(12, 13, 13, 14))]


def responsive_add(c):
    return [(c, frame(1, 2, 11, 10)), (c, rect(5, 10, 7, 12.5)), (c, rect(3.5, 12.5, 8.5, 13.5)),
            (DARK, circle(12, 12, 4.4)), (c, rect(9.2, 11.3, 14.8, 12.7)), (c, rect(11.3, 9.2, 12.7, 14.8))]


def resize_tool(c):
    return [(c, frame(1, 1, 11, 11)), (DARK, rect(8, 8, 16, 16)),
            (c, band((9, 9), (14.5, 14.5), 0.7)), (c, polygon([(15, 15), (10.5, 15), (15, 10.5)]))]


def select_tool(c):
    return [(c, polygon([(4, 1.5), (4, 13.5), (7, 10.5), (9.3, 15), (11, 14.2), (8.8, 9.8), (12.8, 9.8)]))]


def translate_tool(c):
    heads = [polygon([(8, 0.5), (5, 4), (11, 4)]), polygon([(8, 15.5), (5, 12), (11, 12)]),
             polygon([(0.5, 8), (4, 5), (4, 11)]), polygon([(15.5, 8), (12, 5), (12, 11)])]
    return [(c, rect(7.3, 3, 8.7, 13)), (c, rect(3, 7.3, 13, 8.7))] + [(c, h) for h in heads]


def rotate_tool(c):
    return [(c, arc(8, 8.5, 4.3, 5.7, 200, 140)), (c, polygon([(1.2, 5.5), (6.2, 5.5), (3.2, 10)]))]


def scale_tool(c):
    return [(c, frame(1, 6, 10, 15)), (c, frame(1, 1, 15, 15, 0.8)),
            (c, band((6, 10), (12, 4), 0.7)), (c, polygon([(13, 3), (8.5, 3), (13, 7.5)]))]


def rotate_view_tool(c):
    return [(c, frame(5, 5, 11, 11)), (c, arc(8, 8, 6.3, 7.5, 300, 200)),
            (c, polygon([(12.5, 0.8), (15.5, 4.8), (10.5, 5.2)]))]


def close_tab(c):
    return [(c, band((4.5, 4.5), (11.5, 11.5), 0.9)), (c, band((11.5, 4.5), (4.5, 11.5), 0.9))]


def connector(c):
    return [(c, rect(4, 7.4, 12, 8.6)), (c, ring(3.5, 8, 1.4, 2.6)), (c, ring(12.5, 8, 1.4, 2.6))]


# The connector is drawn on the dark rows of the breakpoint lists.
IMAGES = {"close_tab_16": (16, 16, close_tab((110, 110, 110))), "responsive_connector": (16, 16, connector(LIGHT))}
for name, draw in [("responsive", responsive), ("responsive_add", responsive_add),
                   ("responsive_resize_tool", resize_tool), ("select_tool", select_tool),
                   ("translate_tool", translate_tool), ("rotate_tool", rotate_tool),
                   ("scale_tool", scale_tool), ("rotate_view_tool", rotate_view_tool)]:
    IMAGES[name + "_16"] = (16, 16, draw(INK))
    IMAGES[name + "_16_d"] = (16, 16, draw(GREY))


def main():
    write_images(sys.argv[1] if len(sys.argv) > 1 else ".", IMAGES)


if __name__ == "__main__":
    main()
