#!/usr/bin/env python3
"""Draws the icons of the functions panel and the function editor with the
palette and helpers of scripts/gen_action_icons.py, rendered by rsvg-convert
(Debian package librsvg2-bin): the function item, the options and replace
actions at 16 px. The search panel's close button is the timeline's
(scripts/gen_timeline_icons.py).

    python3 scripts/gen_function_icons.py src/designer/resources/images
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import NORMAL  # noqa: E402
from gen_resource_icons import render  # noqa: E402


def gear():
    teeth = "".join(
        "<rect x='7' y='0.8' width='2' height='3' fill='{M}' transform='rotate(%d 8 8)'/>" % a
        for a in range(0, 360, 45))
    return (teeth + "<circle cx='8' cy='8' r='5' fill='{M}'/>"
            "<circle cx='8' cy='8' r='2.2' fill='{W}'/>")


DRAWINGS = {
    # A script tile with a function's "f" on it.
    "javascript": ("<rect x='1.5' y='1.5' width='13' height='13' rx='2' fill='{Y}' stroke='{I}'/>"
                   "<text x='8' y='12.3' font-family='DejaVu Serif' text-anchor='middle' font-size='12' "
                   "font-style='italic' font-weight='bold' fill='{I}'>f</text>"),
    "preferences": gear(),
    "replace": ("<text x='4.5' y='7' font-family='DejaVu Sans' text-anchor='middle' font-size='7' "
                "font-weight='bold' fill='{I}'>a</text>"
                "<text x='11.5' y='14.5' font-family='DejaVu Sans' text-anchor='middle' font-size='7' "
                "font-weight='bold' fill='{A}'>b</text>"
                "<path d='M8 3.5 h3.5 v4' fill='none' stroke='{G}' stroke-width='1.2'/>"
                "<polyline points='9.8,6 11.5,8.2 13.2,6' fill='none' stroke='{G}' stroke-width='1.2'/>"),
}

OUTPUTS = [
    ("javascript", "javascript_16.png"),
    ("preferences", "preferences_16.png"),
    ("replace", "replace_16.png"),
]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, path in OUTPUTS:
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        render(DRAWINGS[name], NORMAL, 16, target)
    print(len(OUTPUTS), "icons written to", folder)


if __name__ == "__main__":
    main()
