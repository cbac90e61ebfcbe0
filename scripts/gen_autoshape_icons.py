#!/usr/bin/env python3
"""Draws the 16 x 16 menu icons of the ready-made shapes.

Each shape is a set of closed outlines (filled) and open strokes in a
16 x 16 box; pixels are 4 x 4 supersampled. Only the standard library is
used, so the icons can be drawn again anywhere:

    python3 scripts/gen_autoshape_icons.py src/designer/resources/images/autoshape
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icondraw import SS, polygon, write_png  # noqa: E402

FILL = (74, 134, 232)
LINE = (33, 75, 150)


def ellipse(cx, cy, rx, ry, a0=0.0, a1=360.0, n=40):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def rounded(x0, y0, x1, y1, r):
    pts = []
    for cx, cy, a in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        pts += ellipse(cx, cy, r, r, a, a + 90, 6)
    return pts


def regular(n, r=7.0, cx=8.0, cy=8.5, rot=-90.0):
    return [(cx + r * math.cos(math.radians(rot + 360.0 * i / n)),
             cy + r * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)]


def star(n, inner, r=7.5, cx=8.0, cy=8.0):
    pts = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(-90 + 180.0 * i / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def rotate(pts, quarter):
    """Turns a shape drawn pointing right by quarter turns (clockwise)."""
    out = []
    for x, y in pts:
        for _ in range(quarter % 4):
            x, y = 16 - y, x
        out.append((x, y))
    return out


def bezier(p0, p1, p2, p3, n=16):
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return pts


RIGHT_ARROW = [(1, 5.5), (9, 5.5), (9, 2), (15, 8), (9, 14), (9, 10.5), (1, 10.5)]
ARROW_CALLOUT = [(1, 3), (8, 3), (8, 6.5), (11, 6.5), (11, 4), (15, 8), (11, 12), (11, 9.5), (8, 9.5),
                 (8, 13), (1, 13)]
HEART = [(8 + 7 * (16 * math.sin(t) ** 3) / 17,
          7.5 - 7 * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) / 17)
         for t in [2 * math.pi * i / 48 for i in range(48)]]


def wave():
    top = [(1 + 14 * i / 20, 4 + 1.8 * math.sin(2 * math.pi * i / 20)) for i in range(21)]
    bottom = [(15 - 14 * i / 20, 12 + 1.8 * math.sin(2 * math.pi * (20 - i) / 20)) for i in range(21)]
    return top + bottom


def plaque():
    r = 3
    pts = []
    for cx, cy, a in ((15, 3, 180), (15, 13, 270), (1, 13, 0), (1, 3, 90)):
        pts += ellipse(cx, cy, r, r, a, a - 90, 6)
    return pts


# name: (closed outlines, open strokes)
SHAPES = {
    "rectangle": ([[(2, 4), (14, 4), (14, 12), (2, 12)]], []),
    "roundrect": ([rounded(2, 4, 14, 12, 3)], []),
    "rectcallout": ([[(1, 2), (15, 2), (15, 10), (8, 10), (3, 15), (5, 10), (1, 10)]], []),
    "roundedrectcallout": ([rounded(1, 2, 15, 10, 2.5)[:14] + [(8, 10), (3, 15), (5, 10)]
                            + rounded(1, 2, 15, 10, 2.5)[14:]], []),
    "rightarrow": ([RIGHT_ARROW], []),
    "leftarrow": ([rotate(RIGHT_ARROW, 2)], []),
    "uparrow": ([rotate(RIGHT_ARROW, 3)], []),
    "downarrow": ([rotate(RIGHT_ARROW, 1)], []),
    "ovalcallout": ([ellipse(8, 6.5, 7, 5, 110, 470, 40) + [(3, 15)]], []),
    "cross": ([[(6, 1.5), (10, 1.5), (10, 6), (14.5, 6), (14.5, 10), (10, 10), (10, 14.5), (6, 14.5),
                (6, 10), (1.5, 10), (1.5, 6), (6, 6)]], []),
    "oval": ([ellipse(8, 8, 7, 5)], []),
    "diamond": ([[(8, 1), (15, 8), (8, 15), (1, 8)]], []),
    "leftrightarrow": ([[(1, 8), (5, 3), (5, 6), (11, 6), (11, 3), (15, 8), (11, 13), (11, 10), (5, 10),
                         (5, 13)]], []),
    "updownarrow": ([rotate([(1, 8), (5, 3), (5, 6), (11, 6), (11, 3), (15, 8), (11, 13), (11, 10),
                             (5, 10), (5, 13)], 1)], []),
    "rightarrowcallout": ([ARROW_CALLOUT], []),
    "downarrowcallout": ([rotate(ARROW_CALLOUT, 1)], []),
    "leftarrowcallout": ([rotate(ARROW_CALLOUT, 2)], []),
    "uparrowcallout": ([rotate(ARROW_CALLOUT, 3)], []),
    "notchedrightarrow": ([RIGHT_ARROW + [(3.5, 8)]], []),
    "chevron": ([[(1.5, 3), (10, 3), (14.5, 8), (10, 13), (1.5, 13), (6, 8)]], []),
    "triangle": ([[(8, 2), (15, 14), (1, 14)]], []),
    "righttriangle": ([[(2, 2), (14, 14), (2, 14)]], []),
    "data": ([[(5, 3), (15, 3), (11, 13), (1, 13)]], []),
    "polygon_5": ([regular(5)], []),
    "polygon_6": ([regular(6, rot=0, cy=8)], []),
    "polygon_8": ([regular(8, rot=22.5, cy=8)], []),
    "plaque": ([plaque()], []),
    "heart": ([HEART], []),
    "moon": ([ellipse(9, 8, 7, 7, 90, 270, 24) + ellipse(11, 8, 5, 6.9, 270, 90, 24)[1:-1]], []),
    "trapezoid": ([[(4.5, 3), (11.5, 3), (15, 13), (1, 13)]], []),
    "connector": ([[(2, 1.5), (14, 1.5), (14, 10), (8, 14.5), (2, 10)]], []),
    "display": ([[(1, 8), (4.5, 3)] + ellipse(11, 8, 4, 5, -90, 90, 12) + [(4.5, 13)]], []),
    "card": ([[(5.5, 2), (14, 2), (14, 14), (2, 14), (2, 5.5)]], []),
    "pentagon": ([[(1, 3), (10.5, 3), (15, 8), (10.5, 13), (1, 13)]], []),
    "storedata": ([ellipse(4.5, 8, 3, 5.5, 270, 90, 12) + ellipse(15, 8, 3, 5.5, 90, 270, 12)], []),
    "wave": ([wave()], []),
    "star_4": ([star(4, 0.38)], []),
    "star_5": ([star(5, 0.42)], []),
    "star_6": ([star(6, 0.55)], []),
    "star_8": ([star(8, 0.6)], []),
    "star_12": ([star(12, 0.7)], []),
    "star_24": ([star(24, 0.78)], []),
    "line": ([], [[(2, 14), (14, 2)]]),
    "arrow": ([[(14.5, 1.5), (13, 7), (9, 3)]], [[(2, 14), (11.5, 4.5)]]),
    "double_arrow": ([[(14.5, 1.5), (13, 7), (9, 3)], [(1.5, 14.5), (3, 9), (7, 13)]],
                     [[(4.5, 11.5), (11.5, 4.5)]]),
    "curve": ([], [bezier((1.5, 13), (4, -3), (11, 19), (14.5, 3))]),
    "freeform": ([[(2, 6), (6, 2), (10, 5), (14, 3), (14, 10), (9, 14), (6, 11), (2, 13)]], []),
    "scribble": ([], [bezier((1.5, 12), (3, 0), (7, 16), (8, 8)) + bezier((8, 8), (9, 0), (13, 16), (14.5, 4))[1:]]),
}


def near(segments, x, y, half):
    for (ax, ay), (bx, by) in segments:
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        px, py = ax + t * dx - x, ay + t * dy - y
        if px * px + py * py <= half * half:
            return True
    return False


def render(fills, strokes):
    edges = []
    for poly in fills:
        edges += [(poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly))]
    insides = [polygon(poly) for poly in fills]
    lines = []
    for line in strokes:
        lines += [(line[i], line[i + 1]) for i in range(len(line) - 1)]
    pixels = []
    for py in range(16):
        row = []
        for px in range(16):
            nf = ne = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    if near(edges, x, y, 0.5) or near(lines, x, y, 0.8):
                        ne += 1
                    elif any(test(x, y) for test in insides):
                        nf += 1
            total = SS * SS
            alpha = (nf + ne) / total
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple(round((FILL[k] * nf + LINE[k] * ne) / (nf + ne)) for k in range(3))
            row.append(rgb + (round(alpha * 255),))
        pixels.append(row)
    return pixels


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, (fills, strokes) in SHAPES.items():
        write_png(os.path.join(folder, name + "_16.png"), render(fills, strokes))
    print(len(SHAPES), "icons written to", folder)


if __name__ == "__main__":
    main()
