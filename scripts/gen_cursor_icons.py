#!/usr/bin/env python3
"""Draws the 25 cursor images of the CSS cursor picker (30 x 30, light on
transparent, with a dimmed "_d" look for the disabled state), using the
drawing helpers of icondraw.py:

    python3 scripts/gen_cursor_icons.py src/designer/resources/images/cursor
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icondraw import band, circle, polygon, rect, ring, write_images  # noqa: E402

SIZE = 30
LIGHT = (230, 230, 230)
DIM = (120, 120, 120)
ACCENT = (247, 148, 29)


def arrow(x0=7, y0=4, s=1.0):
    pts = [(0, 0), (0, 16), (4, 12.5), (7, 19), (9.5, 18), (6.5, 11.5), (11.5, 11.5)]
    return [polygon([(x0 + px * s, y0 + py * s) for px, py in pts])]


def head(tip, direction, length=5.0, half=4.0):
    (tx, ty), (dx, dy) = tip, direction
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    bx, by = tx - dx * length, ty - dy * length
    return polygon([(tx, ty), (bx - dy * half, by + dx * half), (bx + dy * half, by - dx * half)])


def double_arrow(p0, p1, half=1.2):
    (x0, y0), (x1, y1) = p0, p1
    return [band(p0, p1, half), head(p1, (x1 - x0, y1 - y0)), head(p0, (x0 - x1, y0 - y1))]


def hourglass(cx, cy, w, h):
    return [polygon([(cx - w, cy - h), (cx + w, cy - h), (cx, cy)]),
            polygon([(cx - w, cy + h), (cx + w, cy + h), (cx, cy)]),
            rect(cx - w - 1, cy - h - 1.5, cx + w + 1, cy - h), rect(cx - w - 1, cy + h, cx + w + 1, cy + h + 1.5)]


def magnifier(sign):
    shapes = [ring(12, 12, 6, 8), band((17.5, 17.5), (25, 25), 2)]
    shapes.append(rect(8.5, 11, 15.5, 13))
    if sign == "+":
        shapes.append(rect(11, 8.5, 13, 15.5))
    return shapes


def hand(closed):
    palm = [rect(8, 14, 22, 24), rect(9, 22, 21, 26)]
    if closed:
        fingers = [rect(8 + 3.6 * i, 11, 10.8 + 3.6 * i, 15) for i in range(4)]
    else:
        fingers = [rect(8 + 3.6 * i, 4 + (i % 2) * 1.5, 10.8 + 3.6 * i, 15) for i in range(4)]
        fingers.append(band((8, 20), (4, 15), 1.4))
    return palm + fingers


def question(cx, cy):
    def arc(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return 2.2 ** 2 <= d2 <= 4 ** 2 and not (60 < a < 180)
    return [arc, band((cx + 1.2, cy + 3.2), (cx, cy + 5), 1), rect(cx - 1, cy + 5, cx + 1, cy + 7), circle(cx, cy + 9.5, 1.2)]


def light(shapes, colour=LIGHT):
    return [(colour, s) for s in shapes]


def images():
    c = SIZE / 2
    return {
        "none_30": light([rect(5, 5, 25, 6.5), rect(5, 23.5, 25, 25), rect(5, 5, 6.5, 25), rect(23.5, 5, 25, 25)], DIM),
        "auto_30": light(arrow(5, 3)) + light([circle(21.5, 21.5, 3)], ACCENT),
        "default_30": light(arrow(8, 5)),
        "pointer_30": light([rect(12, 3, 15.5, 16), circle(13.75, 3.5, 1.75), rect(12, 13, 24, 24),
                             rect(15.5, 11, 18.5, 16), rect(18.5, 12, 21.5, 16), rect(21.5, 13, 24, 16),
                             band((12, 19), (7, 14), 1.6), polygon([(12, 24), (24, 24), (22, 28), (14, 28)])]),
        "wait_cursor_30": light(hourglass(c, c, 7, 10)),
        "crosshair_30": light([rect(c - 0.8, 2, c + 0.8, 28), rect(2, c - 0.8, 28, c + 0.8), ring(c, c, 6, 7.4)]),
        "copy_30": light(arrow(4, 2, 0.9)) + light([rect(17, 17, 28, 28)]) + [((53, 53, 53), rect(21.8, 18.5, 23.2, 26.5)),
                                                                              ((53, 53, 53), rect(18.5, 21.8, 26.5, 23.2))],
        "help_30": light(arrow(3, 2, 0.9)) + light(question(22, 12), ACCENT),
        "not_allowed_30": light([ring(c, c, 8, 11), band((8, 8), (22, 22), 1.5)]),
        "cell_30": light([rect(c - 3.5, 4, c + 3.5, 26), rect(4, c - 3.5, 26, c + 3.5)]),
        "progress_30": light(arrow(3, 2, 0.9)) + light(hourglass(22, 20, 4, 6), ACCENT),
        "zoom_in_30": light(magnifier("+")),
        "zoom_out_30": light(magnifier("-")),
        "grab_30": light(hand(False)),
        "grabbing_30": light(hand(True)),
        "move_30": light(double_arrow((c, 3), (c, 27)) + double_arrow((3, c), (27, c))),
        "alias_30": light(arrow(3, 2, 0.9)) + light([ring(21, 21, 4, 5.6), head((21, 14.5), (1, 0), 4, 3.5)], ACCENT),
        "ns_resize_30": light(double_arrow((c, 3), (c, 27))),
        "nesw_resize_30": light(double_arrow((5, 25), (25, 5))),
        "ew_resize_30": light(double_arrow((3, c), (27, c))),
        "nwse_resize_30": light(double_arrow((5, 5), (25, 25))),
        "text_cursor_30": light([rect(c - 0.9, 5, c + 0.9, 25), rect(c - 5, 4, c + 5, 5.8), rect(c - 5, 24.2, c + 5, 26)]),
        "vertical_text_30": light([rect(5, c - 0.9, 25, c + 0.9), rect(4, c - 5, 5.8, c + 5), rect(24.2, c - 5, 26, c + 5)]),
        "row_resize_30": light(double_arrow((c, 2), (c, 28)) + [rect(4, c - 1, 26, c + 1)]),
        "col_resize_30": light(double_arrow((2, c), (28, c)) + [rect(c - 1, 4, c + 1, 26)]),
    }


def dimmed(layers):
    return [((max(40, r // 2), max(40, g // 2), max(40, b // 2)), test) for (r, g, b), test in layers]


def main():
    table = {}
    for name, layers in images().items():
        table[name] = (SIZE, SIZE, layers)
        table[name + "_d"] = (SIZE, SIZE, dimmed(layers))
    write_images(sys.argv[1] if len(sys.argv) > 1 else ".", table)


if __name__ == "__main__":
    main()
