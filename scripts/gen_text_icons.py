#!/usr/bin/env python3
"""Draws the rich-text editor's tool bar icons and list style previews.

The 16 x 16 action icons (NAME_16.png and the grey NAME_16_d.png) use the
palette and renderer of gen_action_icons.py; the list style previews are
35 x 36 images under list/, three list lines with the style's markers
("none" shows the word None). Glyphs that the installed fonts may lack
(kana, CJK) are drawn as strokes. Needs rsvg-convert (librsvg2-bin).

    python3 scripts/gen_text_icons.py src/designer/resources/images
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import DISABLED, FONT, NORMAL, letter, render  # noqa: E402


def lines(x0, widths, y0=3, step=3.3):
    return "".join("<rect x='%s' y='%s' width='%s' height='1.6' fill='{I}'/>" % (x0, y0 + i * step, w)
                   for i, w in enumerate(widths))


def indent_arrow(right):
    pts = "1,5.5 4,8 1,10.5" if right else "4,5.5 1,8 4,10.5"
    return ("<polygon points='%s' fill='{A}'/>" % pts + lines(1.5, [13], 2.2)
            + lines(6, [8.5, 8.5], 6.2) + lines(1.5, [13], 12.8))


ICONS = {
    "text_toolbar": ("<rect x='1.5' y='3.5' width='13' height='9' rx='1' fill='{W}' stroke='{I}'/>"
                     "<rect x='3' y='5.3' width='2.4' height='2.4' fill='{A}'/>"
                     "<rect x='6.8' y='5.3' width='2.4' height='2.4' fill='{A}'/>"
                     "<rect x='10.6' y='5.3' width='2.4' height='2.4' fill='{A}'/>"
                     "<rect x='3' y='9' width='10' height='1.8' fill='{M}'/>"),
    "text_increase_indent": indent_arrow(True),
    "text_decrease_indent": indent_arrow(False),
    "text_color": letter("A", weight="bold", size=12, y=11) + "<rect x='2' y='12.5' width='12' height='2.5' fill='{R}'/>",
    "highlight_color": ("<polygon points='4,10 9.5,2.5 12.5,5 7,12.5' fill='{W}' stroke='{I}' stroke-width='0.9'/>"
                        "<polygon points='4,10 7,12.5 4.5,13 3.2,12' fill='{I}'/>"
                        "<rect x='1.5' y='13' width='13' height='2.3' fill='{Y}'/>"),
    "text_symbol": "<text x='8' y='13' %s font-size='13' fill='{I}'>&#937;</text>" % FONT,
    "text_insert_hyperlink": ("<rect x='1.2' y='5.6' width='7.5' height='4.8' rx='2.4' fill='none' stroke='{A}' stroke-width='1.5'/>"
                              "<rect x='7.3' y='5.6' width='7.5' height='4.8' rx='2.4' fill='none' stroke='{I}' stroke-width='1.5'/>"),
    "text_remove_format": (letter("T", weight="bold", size=12, y=11, x=6.5)
                           + "<line x1='9' y1='9.5' x2='14.5' y2='15' stroke='{R}' stroke-width='1.6'/>"
                           "<line x1='14.5' y1='9.5' x2='9' y2='15' stroke='{R}' stroke-width='1.6'/>"),
    "text_inner_html": ("<polyline points='5,4 1.5,8 5,12' fill='none' stroke='{A}' stroke-width='1.6'/>"
                        "<polyline points='11,4 14.5,8 11,12' fill='none' stroke='{A}' stroke-width='1.6'/>"
                        "<line x1='9.3' y1='3' x2='6.7' y2='13' stroke='{I}' stroke-width='1.4'/>"),
    "text_bullets": ("".join("<circle cx='2.8' cy='%s' r='1.5' fill='{A}'/>" % (3.8 + i * 4.2) for i in range(3))
                     + lines(6, [8.5, 8.5, 8.5], 3, 4.2)),
    "text_numbering": ("".join("<text x='3' y='%s' %s font-size='5.5' font-weight='bold' fill='{A}'>%d</text>"
                               % (5.8 + i * 4.2, FONT, i + 1) for i in range(3))
                       + lines(6, [8.5, 8.5, 8.5], 3, 4.2)),
}

# ---- list style previews (35 x 36) ----

INK, BAR = "#3b4652", "#9aa3ad"
ROWS = (10, 20, 30)  # base lines


def text_marks(marks):
    return "".join("<text x='10' y='%s' font-family='DejaVu Sans' font-size='8' text-anchor='end' fill='%s'>%s</text>"
                   % (y, INK, m) for m, y in zip(marks, ROWS))


def stroke_marks(paths):
    """Each path in a 6 x 7 box whose top-left is placed before its line."""
    out = ""
    for d, y in zip(paths, ROWS):
        out += ("<path transform='translate(3 %s)' d='%s' fill='none' stroke='%s' stroke-width='0.9' "
                "stroke-linecap='round' stroke-linejoin='round'/>" % (y - 6.5, d, INK))
    return out


def list_lines():
    return "".join("<rect x='13' y='%s' width='19' height='2' fill='%s'/>" % (y - 3, BAR) for y in ROWS)


A, I_, U = "M0.5 1 H5.5 L3.5 3.5 M3 3 Q3 6 1 7", "M5 0.5 L1.5 4 M3.5 2 V7", "M3 0 V1.5 M0.5 2 V4 M0.5 2 H5.5 V3.5 Q5 6 2 7"
RO, HA = "M0.8 1 H5.2 V6.2 H0.8 Z", "M2 1.5 Q1.5 4.5 0.3 6.5 M4 1.5 Q4.5 4.5 5.7 6.5"
HIRA_A = "M1 1.5 H5 M2.8 0.3 Q2.6 4 3.6 6.5 M4.5 3 Q1 3 1 5.3 Q1.5 7 3.3 5.5 Q5.8 4 5.5 6.2"
HIRA_I = "M1 1 Q0.6 4.5 1.7 6 M4.4 1.8 Q5.4 3 5.3 5"
HIRA_U = "M2 0.5 H4 M1 2.5 Q5.5 1.5 4.8 4 Q4 6.5 2 7"
HIRA_RO = "M1 0.8 H4.5 L1 4.4 Q5.5 2.5 5.2 5 Q4.7 7 2 6.8"
HIRA_HA = "M1 0.8 Q0.5 4 1.1 6.8 M2.6 2.2 H5.8 M4.5 0.6 V5.5 Q4.5 7 3.2 6.6 Q2.3 6 3.5 5.4 Q5 5 6 6.3"
KANJI = ["M0.5 3.5 H5.5", "M1 1.8 H5 M0.3 5.5 H5.7", "M1 0.8 H5 M1.4 3.5 H4.6 M0.3 6.2 H5.7"]

LISTS = {
    "none": "<text x='17.5' y='22' font-family='DejaVu Sans' font-size='10' text-anchor='middle' fill='%s'>None</text>" % INK,
    "decimal": text_marks(["1.", "2.", "3."]),
    "decimal_leading_zero": text_marks(["01.", "02.", "03."]).replace("font-size='8'", "font-size='6.5'"),
    "lower_alpha": text_marks(["a.", "b.", "c."]),
    "upper_alpha": text_marks(["A.", "B.", "C."]),
    "lower_roman": text_marks(["i.", "ii.", "iii."]).replace("font-size='8'", "font-size='7'"),
    "upper_roman": text_marks(["I.", "II.", "III."]).replace("font-size='8'", "font-size='6.5'"),
    "lower_latin": text_marks(["a.", "b.", "c."]),
    "upper_latin": text_marks(["A.", "B.", "C."]),
    "lower_greek": text_marks(["&#945;.", "&#946;.", "&#947;."]),
    "katakana": stroke_marks([A, I_, U]),
    "katakana_iroha": stroke_marks([I_, RO, HA]),
    "hiragana": stroke_marks([HIRA_A, HIRA_I, HIRA_U]),
    "hiragana_iroha": stroke_marks([HIRA_I, HIRA_RO, HIRA_HA]),
    "georgian": text_marks(["&#4304;.", "&#4305;.", "&#4306;."]),
    "armenian": text_marks(["&#1329;.", "&#1330;.", "&#1331;."]),
    "ideographic": stroke_marks(KANJI),
    "hebrew": text_marks(["&#1488;.", "&#1489;.", "&#1490;."]),
    "disc": "".join("<circle cx='8' cy='%s' r='2.2' fill='%s'/>" % (y - 2.5, INK) for y in ROWS),
    "circle": "".join("<circle cx='8' cy='%s' r='2' fill='none' stroke='%s' stroke-width='1'/>" % (y - 2.5, INK)
                      for y in ROWS),
    "square": "".join("<rect x='6' y='%s' width='4' height='4' fill='%s'/>" % (y - 4.5, INK) for y in ROWS),
}


def render_list(name, body, folder):
    if name != "none":
        body = list_lines() + body
    svg = ("<svg xmlns='http://www.w3.org/2000/svg' width='35' height='36' viewBox='0 0 35 36'>"
           "<rect width='35' height='36' fill='#ffffff'/>" + body + "</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as src:
        src.write(svg)
    try:
        subprocess.run(["rsvg-convert", "-w", "35", "-h", "36", "-o", os.path.join(folder, name + ".png"), src.name],
                       check=True)
    finally:
        os.unlink(src.name)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(os.path.join(folder, "list"), exist_ok=True)
    for name, body in sorted(ICONS.items()):
        render(body, NORMAL, os.path.join(folder, name + "_16.png"))
        render(body, DISABLED, os.path.join(folder, name + "_16_d.png"))
    for name, body in sorted(LISTS.items()):
        render_list(name, body, os.path.join(folder, "list"))
    print(len(ICONS), "icons and", len(LISTS), "list images written to", folder)


if __name__ == "__main__":
    main()
