#!/usr/bin/env python3
"""Draws the images of the layout pages of the properties panel: the px, %
and mixed unit boxes, the four fill-style buttons, the corner radios of the
position page, the width-height link and the arrow-head menus of the border
page (with their disabled looks). Uses the drawing helpers of icondraw.py:

    python3 scripts/gen_layout_page_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icondraw import band, circle, frame, rect, ring, triangle, write_images  # noqa: E402

INK = (200, 200, 200)
INK_HOVER = (245, 245, 245)
INK_D = (120, 120, 120)
BOX = (70, 70, 70)
BOX_HOVER = (90, 90, 90)
ACCENT = (70, 150, 230)

# A 5 x 7 bitmap font for the few letters the unit boxes need.
GLYPHS = {
    "p": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "x": [".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."],
    "%": ["##..#", "##.#.", "..#..", ".#...", "#..##", "...##", "....."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
}


def text(s, x0, y0, scale=1.0):
    cells = []
    for i, ch in enumerate(s):
        for row, line in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(line):
                if bit == "#":
                    x = x0 + (i * 6 + col) * scale
                    y = y0 + row * scale
                    cells.append(rect(x, y, x + scale, y + scale))
    return lambda x, y: any(c(x, y) for c in cells)


def rounded(x0, y0, x1, y1, r):
    def test(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return test


def unit_box(label, ink, box):
    w = len(label) * 6 - 1
    return [(box, rounded(1, 1, 31, 17, 3)), (ink, text(label, 16 - w / 2, 5.5))]


def fill_button(kind):
    layers = [((110, 110, 110), frame(3, 3, 19, 19, 1.0))]
    if kind == "none":
        layers.append(((210, 60, 60), band((4, 18), (18, 4), 1.0)))
    elif kind == "solid":
        layers.append(((90, 150, 220), rect(5, 5, 17, 17)))
    elif kind == "gradient_linear":
        for i in range(12):
            g = 60 + i * 15
            layers.append(((g, g, g), rect(5 + i, 5, 6 + i, 17)))
    elif kind == "image":
        layers += [((120, 180, 240), rect(5, 5, 17, 17)), ((70, 150, 70), triangle((5, 17), (11, 9), (17, 17))),
                   ((240, 200, 60), circle(14, 8, 1.8))]
    return layers


def corner_radio(corner, state):
    # A square quarter of the element box with its anchored corner marked.
    edge = {"normal": (120, 120, 120), "hover": (200, 200, 200), "checked": ACCENT, "disabled": (80, 80, 80)}[state]
    layers = [(edge, frame(1, 1, 16, 16, 1.0))]
    cx = 4.5 if "left" in corner else 12.5
    cy = 4.5 if "top" in corner else 12.5
    if state == "checked":
        layers.append((ACCENT, circle(cx, cy, 3.2)))
    else:
        layers.append((edge, ring(cx, cy, 2.0, 3.0)))
    return layers


def link(closed, ink):
    # Two chain links over a vertical bar joining width and height.
    layers = [(ink, ring(6, 8, 2.0, 3.2)), (ink, ring(6, 24, 2.0, 3.2))]
    if closed:
        layers.append((ink, band((6, 10.5), (6, 21.5), 0.9)))
    else:
        layers += [(ink, band((6, 11), (6, 13.5), 0.9)), (ink, band((6, 18.5), (6, 21), 0.9))]
    return layers


def arrow_head(kind, end, ink, size=1.0):
    # A line across the image with a head at its start (begin) or end.
    y = 16
    tip, base = (4, 30) if end == "begin" else (28, 2)
    d = 1 if end == "begin" else -1
    s = 5 * size
    layers = [(ink, band((base, y), (tip + d * (1 if kind != "none" else 0), y), 0.9))]
    if kind == "arrow":
        layers.append((ink, triangle((tip, y), (tip + d * 2 * s, y - s), (tip + d * 2 * s, y + s))))
    elif kind == "open":
        layers += [(ink, band((tip, y), (tip + d * 2 * s, y - s), 0.9)), (ink, band((tip, y), (tip + d * 2 * s, y + s), 0.9))]
    elif kind == "stealth":
        layers.append((ink, lambda x, yy, t=tip: triangle((t, y), (t + d * 2 * s, y - s), (t + d * 1.3 * s, y))(x, yy)
                       or triangle((t, y), (t + d * 2 * s, y + s), (t + d * 1.3 * s, y))(x, yy)))
    elif kind == "diamond":
        layers.append((ink, lambda x, yy, c=tip + d * s: abs(x - c) + abs(yy - y) <= s))
    elif kind == "oval":
        layers.append((ink, lambda x, yy, c=tip + d * s: ((x - c) / s) ** 2 + ((yy - y) / (0.8 * s)) ** 2 <= 1))
    return layers


def chooser(kind, ink):
    # The face of an arrow button: a type or a size sample and a drop arrow.
    layers = [(ink, band((3, 16), (22, 16), 0.9)), (ink, triangle((26, 14), (31, 14), (28.5, 17.5)))]
    if kind == "type":
        layers.append((ink, triangle((22, 16), (14, 11), (14, 21))))
    else:
        layers += [(ink, band((3, 10), (22, 10), 0.5)), (ink, band((3, 22), (22, 22), 1.6))]
    return layers


def images():
    out = {}
    for name, label in (("px", "px"), ("percent", "%"), ("unit_indeterminate", "-")):
        out[name + "_normal"] = (32, 18, unit_box(label, INK, BOX))
        out[name + "_hover"] = (32, 18, unit_box(label, INK_HOVER, BOX_HOVER))
    for kind in ("none", "solid", "gradient_linear", "image"):
        out["stylesheet/fill_" + kind] = (22, 22, fill_button(kind))
    for corner in ("top_left", "top_right", "bottom_left", "bottom_right"):
        out["stylesheet/%s_checked" % corner] = (17, 17, corner_radio(corner, "checked"))
        out["stylesheet/%s_unchecked_normal" % corner] = (17, 17, corner_radio(corner, "normal"))
        out["stylesheet/%s_unchecked_hover" % corner] = (17, 17, corner_radio(corner, "hover"))
        out["stylesheet/%s_disabled" % corner] = (17, 17, corner_radio(corner, "disabled"))
    out["stylesheet/link_width_height_12"] = (12, 32, link(True, INK))
    out["stylesheet/link_width_height_hover_12"] = (12, 32, link(True, INK_HOVER))
    out["stylesheet/unlink_width_height_12"] = (12, 32, link(False, INK_D))
    out["stylesheet/unlink_width_height_hover_12"] = (12, 32, link(False, INK))
    heads = {"arrow": "arrow", "open": "open_arrow", "stealth": "stealth_arrow", "diamond": "diamond_arrow",
             "oval": "oval_arrow"}
    for ink, suffix in ((INK, ""), (INK_D, "_d")):
        out["autoshape/no_arrow_32" + suffix] = (32, 32, arrow_head("none", "end", ink))
        for end in ("begin", "end"):
            for kind, name in heads.items():
                out["autoshape/%s_%s_32%s" % (end, name, suffix)] = (32, 32, arrow_head(kind, end, ink))
            for n in range(1, 10):
                out["autoshape/%s_size_%d_32%s" % (end, n, suffix)] = (32, 32, arrow_head("arrow", end, ink,
                                                                                       0.4 + 0.13 * n))
        out["autoshape/arrow_type_32" + suffix] = (32, 32, chooser("type", ink))
        out["autoshape/arrow_size_32" + suffix] = (32, 32, chooser("size", ink))
    return out


def main():
    write_images(sys.argv[1] if len(sys.argv) > 1 else ".", images())


if __name__ == "__main__":
    main()
