#!/usr/bin/env python3
"""Draws the icons of the timeline's layer list that no other panel shares.

Uses the drawing of gen_action_icons.py (rsvg-convert from the Debian
package librsvg2-bin) with a light palette for the dark list: NAME_16.png,
and NAME_16_d.png for the header icons that have a disabled look.

    python3 scripts/gen_layerlist_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import render  # noqa: E402

LIGHT = {"I": "#d8dde3", "A": "#5aa9f0", "L": "#3b4652", "W": "#f1f1f1", "R": "#e0605c",
         "G": "#4fc06f", "Y": "#f7b43c", "M": "#9aa4ae"}
GREY = {"I": "#6f757b", "A": "#6f757b", "L": "#444444", "W": "#7c7c7c", "R": "#6f757b",
        "G": "#6f757b", "Y": "#7c7c7c", "M": "#5c6166"}

EYE = ("<path d='M1.5 8 Q8 1.5 14.5 8 Q8 14.5 1.5 8 Z' fill='none' stroke='{W}' stroke-width='1.3'/>"
       "<circle cx='8' cy='8' r='2.4' fill='{W}'/>")
SHUT = ("<path d='M1.5 7 Q8 12.5 14.5 7' fill='none' stroke='{M}' stroke-width='1.3'/>"
        "<path d='M4 9.6 L3 11.6 M8 10.6 L8 12.8 M12 9.6 L13 11.6' stroke='{M}' stroke-width='1.1'/>")
BODY = "<rect x='3' y='7' width='10' height='7.5' rx='1' fill='{%s}' stroke='{%s}'/>"
SHACKLE_CLOSED = "<path d='M5 7 V5 A3 3 0 0 1 11 5 V7' fill='none' stroke='{%s}' stroke-width='1.5'/>"
SHACKLE_OPEN = "<path d='M5 7 V5 A3 3 0 0 1 11 5 V5.5' fill='none' stroke='{M}' stroke-width='1.5'/>"
EVENTS = ("<rect x='1.5' y='2.5' width='13' height='11' rx='1' fill='none' stroke='{%s}'/>"
          "<polygon points='9,3.8 5.2,8.6 7.8,8.6 6.6,12.2 10.8,7.2 8.2,7.2' fill='{%s}'/>")

ICONS = {
    # Header icons with a disabled look.
    "visible_all": EYE + "<rect x='10' y='10' width='5' height='5' fill='{A}' stroke='{I}' stroke-width='0.8'/>",
    "lock_all": (BODY % ("Y", "I")) + (SHACKLE_CLOSED % "W")
                + "<rect x='10.5' y='10.5' width='4.5' height='4.5' fill='{A}' stroke='{I}' stroke-width='0.8'/>",
}

SINGLE = {
    "show_16": EYE,
    "hide_16": SHUT,
    "lock_16": (BODY % ("Y", "I")) + (SHACKLE_CLOSED % "W"),
    "unlock_16": (BODY % ("L", "M")) + SHACKLE_OPEN,
    "open_actions_hilight_16": EVENTS % ("Y", "Y"),
    "add_playback_16": ("<polygon points='3,2.5 12,8 3,13.5' fill='{G}' stroke='{I}' stroke-width='0.8'/>"
                        "<path d='M12 10 V15 M9.5 12.5 H14.5' stroke='{W}' stroke-width='1.6'/>"),
    "double_down_arrow_16": ("<path d='M4 3.5 L8 7.5 L12 3.5 M4 8.5 L8 12.5 L12 8.5' fill='none' "
                             "stroke='{W}' stroke-width='1.5'/>"),
    "double_up_arrow_16": ("<path d='M4 7.5 L8 3.5 L12 7.5 M4 12.5 L8 8.5 L12 12.5' fill='none' "
                           "stroke='{M}' stroke-width='1.5'/>"),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, body in sorted(ICONS.items()):
        render(body, LIGHT, os.path.join(folder, name + "_16.png"))
        render(body, GREY, os.path.join(folder, name + "_16_d.png"))
    for name, body in sorted(SINGLE.items()):
        render(body, LIGHT, os.path.join(folder, name + ".png"))
    print(len(ICONS) * 2 + len(SINGLE), "icons written to", folder)


if __name__ == "__main__":
    main()
