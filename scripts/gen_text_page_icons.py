#!/usr/bin/env python3
"""Draws the images of the Text and General pages of the properties panel
that the action icons lack: the three vertical text alignments and the
remove button of the tab index (normal and disabled). Uses the palette and
renderer of gen_action_icons.py:

    python3 scripts/gen_text_page_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import DISABLED, NORMAL, render  # noqa: E402


def text_block(top):
    # A frame with two text lines placed at the top, middle or bottom.
    out = "<rect x='1.5' y='1.5' width='13' height='13' fill='none' stroke='{I}' stroke-width='1'/>"
    for i, w in enumerate((9, 6)):
        out += "<rect x='%s' y='%s' width='%s' height='1.6' fill='{A}'/>" % (8 - w / 2, top + i * 3, w)
    return out


CROSS = ("<circle cx='8' cy='8' r='6.5' fill='{F}'/>"
         "<line x1='5.5' y1='5.5' x2='10.5' y2='10.5' stroke='{W}' stroke-width='1.6'/>"
         "<line x1='10.5' y1='5.5' x2='5.5' y2='10.5' stroke='{W}' stroke-width='1.6'/>")

ICONS = {
    "text_align_top_16.png": (text_block(3.5), NORMAL),
    "text_align_middle_16.png": (text_block(6.2), NORMAL),
    "text_align_bottom_16.png": (text_block(9), NORMAL),
    os.path.join("stylesheet", "close-hover.png"): (CROSS.replace("{F}", "{R}"), NORMAL),
    os.path.join("stylesheet", "close-pressed.png"): (CROSS.replace("{F}", "{I}"), DISABLED),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, (body, palette) in sorted(ICONS.items()):
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        render(body, palette, path)
    print(len(ICONS), "icons written to", folder)


if __name__ == "__main__":
    main()
