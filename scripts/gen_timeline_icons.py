#!/usr/bin/env python3
"""Draws the icons of the timeline window's caption toolbar.

Uses the drawing and colours of gen_action_icons.py (rsvg-convert from the
Debian package librsvg2-bin). Toolbar icons are NAME_16.png with a grey
NAME_16_d.png; the dock buttons "undock" and "close" go to stylesheet/
without a size suffix. The toolbar's "add" image is the shared one of
gen_widget_icons.py.

    python3 scripts/gen_timeline_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import DISABLED, NORMAL, render  # noqa: E402

KEY = "<polygon points='7,1.5 12.5,7 7,12.5 1.5,7' fill='%s' stroke='%s' stroke-width='1.4'/>"

ICONS = {
    "pause_preview": ("<rect x='3' y='2.5' width='3.5' height='11' rx='0.6' fill='{A}' stroke='{I}'/>"
                      "<rect x='9.5' y='2.5' width='3.5' height='11' rx='0.6' fill='{A}' stroke='{I}'/>"),
    "timeline_remove": ("<rect x='1.5' y='4.5' width='13' height='7' rx='1' fill='{L}' stroke='{I}'/>"
                        "<rect x='4' y='7.3' width='8' height='1.6' fill='{R}'/>"),
    "rename": ("<rect x='1.5' y='4.5' width='13' height='7' rx='1' fill='{W}' stroke='{I}'/>"
               "<rect x='3.5' y='7' width='5' height='2' fill='{M}'/>"
               "<line x1='11' y1='2.5' x2='11' y2='13.5' stroke='{A}' stroke-width='1.4'/>"
               "<line x1='9.5' y1='2.5' x2='12.5' y2='2.5' stroke='{A}'/>"
               "<line x1='9.5' y1='13.5' x2='12.5' y2='13.5' stroke='{A}'/>"),
    "main_timeline": ("<rect x='1.5' y='4.5' width='13' height='7' rx='1' fill='{L}' stroke='{I}'/>"
                      "<polygon points='8,3 9.4,6.4 13,6.6 10.2,8.9 11.1,12.4 8,10.5 4.9,12.4 5.8,8.9 3,6.6 6.6,6.4' "
                      "fill='{Y}' stroke='{I}' stroke-width='0.7' stroke-linejoin='round'/>"),
}

# One image each, normal state only.
SINGLE = {
    "autokeyframe_on_16": (KEY % ("{R}", "{I}")) + "<circle cx='12' cy='12' r='3' fill='{R}' stroke='{I}' stroke-width='1.2'/>",
    "autokeyframe_disable_16": (KEY % ("{W}", "{M}")) + "<circle cx='12' cy='12' r='3' fill='{W}' stroke='{M}' stroke-width='1.2'/>",
    "stylesheet/undock": ("<rect x='1.5' y='5.5' width='9' height='9' fill='none' stroke='{M}'/>"
                          "<rect x='5.5' y='1.5' width='9' height='9' fill='{W}' stroke='{M}'/>"
                          "<rect x='5.5' y='1.5' width='9' height='2' fill='{M}'/>"),
    "stylesheet/close": "<path d='M4 4 L12 12 M12 4 L4 12' stroke='{M}' stroke-width='1.6'/>",
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(os.path.join(folder, "stylesheet"), exist_ok=True)
    for name, body in sorted(ICONS.items()):
        render(body, NORMAL, os.path.join(folder, name + "_16.png"))
        render(body, DISABLED, os.path.join(folder, name + "_16_d.png"))
    for name, body in sorted(SINGLE.items()):
        render(body, NORMAL, os.path.join(folder, name + ".png"))
    print(len(ICONS) + len(SINGLE), "icons written to", folder)


if __name__ == "__main__":
    main()
