#!/usr/bin/env python3
"""Draws the icons of the resources panel with the palette and helpers of
scripts/gen_action_icons.py, rendered by rsvg-convert (Debian package
librsvg2-bin): toolbar and filter icons at 16 px (with the disabled look),
the preview action at 24 px and the list's type pictures at 32 px.

    python3 scripts/gen_resource_icons.py src/designer/resources/images
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import DISABLED, FONT, ICONS, NORMAL, svg  # noqa: E402


def page(inner, fold="{W}"):
    """A sheet with a folded corner and something written on it."""
    return ("<path d='M3 1.5 h6.5 l3.5 3.5 v9.5 h-10 z' fill='%s' stroke='{I}'/>"
            "<path d='M9.5 1.5 v3.5 h3.5' fill='none' stroke='{I}'/>" % fold + inner)


def tag(text, colour):
    return ("<rect x='1' y='8.5' width='11' height='6' rx='1' fill='{%s}'/>"
            "<text x='6.5' y='13.6' %s font-size='5.2' font-weight='bold' fill='{W}'>%s</text>"
            % (colour, FONT, text))


DRAWINGS = {
    "symbol": ICONS["insert_symbol"],
    "js": page(tag("JS", "Y")),
    "css": page(tag("CSS", "A")),
    "font": ("<text x='8' y='13' %s font-size='13' font-weight='bold' fill='{I}'>A</text>"
             "<line x1='2' y1='14.5' x2='14' y2='14.5' stroke='{A}' stroke-width='1.2'/>" % FONT),
    "font_preview": ("<rect x='1.5' y='1.5' width='13' height='13' rx='1.5' fill='{W}' stroke='{I}'/>"
                     "<text x='8' y='12' %s font-size='9' font-weight='bold' fill='{I}'>Aa</text>" % FONT),
    "misc": page("<line x1='5' y1='8' x2='11' y2='8' stroke='{M}'/>"
                 "<line x1='5' y1='10.5' x2='11' y2='10.5' stroke='{M}'/>"
                 "<line x1='5' y1='13' x2='9' y2='13' stroke='{M}'/>"),
    "html_page": page(tag("HTML", "R")),
    "select_unused": ("<rect x='1.5' y='1.5' width='13' height='13' fill='none' stroke='{I}' stroke-dasharray='2 1.5'/>"
                      "<rect x='4.5' y='4.5' width='7' height='7' fill='{L}' stroke='{A}'/>"
                      "<line x1='4.5' y1='11.5' x2='11.5' y2='4.5' stroke='{R}' stroke-width='1.3'/>"),
    "export_resource": ICONS["export"],
    "order_resources": ("<rect x='1.5' y='2' width='8' height='3' fill='{Y}' stroke='{I}' stroke-width='0.8'/>"
                        "<rect x='1.5' y='6.5' width='8' height='3' fill='{A}' stroke='{I}' stroke-width='0.8'/>"
                        "<rect x='1.5' y='11' width='8' height='3' fill='{L}' stroke='{I}' stroke-width='0.8'/>"
                        "<line x1='12.5' y1='2.5' x2='12.5' y2='13' stroke='{G}' stroke-width='1.4'/>"
                        "<polyline points='10.5,11 12.5,13.5 14.5,11' fill='none' stroke='{G}' stroke-width='1.4'/>"),
    "view_list": "".join("<rect x='1.5' y='%s' width='2.5' height='2.5' fill='{A}'/>"
                         "<line x1='5.5' y1='%s' x2='14.5' y2='%s' stroke='{I}' stroke-width='1.4'/>"
                         % (y, y + 1.25, y + 1.25) for y in (2, 6.75, 11.5)),
    "view_small_icon": "".join("<rect x='%s' y='%s' width='5' height='5' fill='{L}' stroke='{I}'/>" % (x, y)
                               for x in (1.5, 9.5) for y in (1.5, 9.5)),
    "view_medium_icon": ("<rect x='1.5' y='1.5' width='13' height='9' fill='{L}' stroke='{I}'/>"
                         "<polygon points='2,10 6,5.5 9,8.5 10.5,7 14,10' fill='{G}'/>"
                         "<line x1='3' y1='13.5' x2='13' y2='13.5' stroke='{I}' stroke-width='1.4'/>"),
}

# (name, drawing, size, with disabled look)
OUTPUTS = [
    ("symbol", "symbol", 16, True), ("js", "js", 16, True), ("css", "css", 16, True),
    ("font", "font", 16, True), ("select_unused", "select_unused", 16, True),
    ("export_resource", "export_resource", 16, True), ("order_resources", "order_resources", 16, True),
    ("view_list", "view_list", 16, True), ("view_small_icon", "view_small_icon", 16, True),
    ("view_medium_icon", "view_medium_icon", 16, True),
    ("play_preview", None, 24, False),
    ("symbol", "symbol", 32, False), ("js", "js", 32, False), ("css", "css", 32, False),
    ("html", "html_page", 32, False), ("font_preview", "font_preview", 32, False), ("misc", "misc", 32, False),
]


def render(body, palette, size, path):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as src:
        src.write(svg(body, palette))
    try:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", path, src.name], check=True)
    finally:
        os.unlink(src.name)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, drawing, size, disabled in OUTPUTS:
        body = DRAWINGS[drawing] if drawing else ICONS[name]
        render(body, NORMAL, size, os.path.join(folder, "%s_%d.png" % (name, size)))
        if disabled:
            render(body, DISABLED, size, os.path.join(folder, "%s_%d_d.png" % (name, size)))
    print(len(OUTPUTS), "icons written to", folder)


if __name__ == "__main__":
    main()
