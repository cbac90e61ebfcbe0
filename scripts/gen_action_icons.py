#!/usr/bin/env python3
"""Draws the 16 x 16 icons of the designer's menus and toolbars.

Each icon is a small SVG drawing below, on a 16-unit grid, written with
colour tokens. The script renders every icon twice with rsvg-convert
(Debian package librsvg2-bin): NAME_16.png in the normal colours and
NAME_16_d.png in greys for the disabled look. Icons listed in NO_DISABLED
get no disabled image.

    python3 scripts/gen_action_icons.py src/designer/resources/images
"""
import os
import subprocess
import sys
import tempfile

NORMAL = {"I": "#3b4652", "A": "#2f7fd8", "L": "#d4e6fb", "W": "#ffffff", "R": "#d64541",
          "G": "#2e9d4f", "Y": "#f2b632", "M": "#8a96a3"}
DISABLED = {"I": "#a9b0b8", "A": "#b7bec6", "L": "#eceef1", "W": "#fafafa", "R": "#bcc2c9",
            "G": "#bcc2c9", "Y": "#d3d7dc", "M": "#c9ced4"}

NO_DISABLED = {"search", "zoom_auto_fit", "autokeyframe_off", "text_align_left", "text_align_right",
               "text_align_justify", "text_align_center", "text_bold", "text_italic", "text_underline",
               "text_strike_through", "text_superscript", "text_subscript"}

FONT = "font-family='DejaVu Sans' text-anchor='middle'"


def browser(inner):
    return ("<rect x='1.5' y='2.5' width='13' height='11' rx='1' fill='{W}' stroke='{I}'/>"
            "<rect x='2' y='3' width='12' height='2' fill='{A}'/>" + inner)


def magnifier(inner):
    return ("<line x1='10' y1='10' x2='14.2' y2='14.2' stroke='{I}' stroke-width='2.4' stroke-linecap='round'/>"
            "<circle cx='6.5' cy='6.5' r='4.8' fill='{W}' stroke='{I}' stroke-width='1.4'/>" + inner)


def badge(colour, minus=False):
    mark = "<line x1='9.5' y1='12' x2='14.5' y2='12' stroke='{W}' stroke-width='1.6'/>"
    if not minus:
        mark += "<line x1='12' y1='9.5' x2='12' y2='14.5' stroke='{W}' stroke-width='1.6'/>"
    return "<circle cx='12' cy='12' r='3.8' fill='{%s}'/>" % colour + mark


def group_frame():
    return "<rect x='1.5' y='1.5' width='13' height='13' fill='none' stroke='{I}' stroke-dasharray='2 1.5'/>"


def bars(vertical, positions):
    """Alignment bars: a guide line and two filled bars; positions gives the bars."""
    out = ""
    for x, y, w, h in positions:
        if vertical:
            x, y, w, h = y, x, h, w
        out += "<rect x='%s' y='%s' width='%s' height='%s' fill='{A}' stroke='{I}' stroke-width='0.8'/>" % (x, y, w, h)
    return out


def guide(vertical, at):
    if vertical:
        return "<line x1='1' y1='%s' x2='15' y2='%s' stroke='{I}' stroke-width='1.2'/>" % (at, at)
    return "<line x1='%s' y1='1' x2='%s' y2='15' stroke='{I}' stroke-width='1.2'/>" % (at, at)


def align(edge, vertical=False):
    # Bars drawn as for a vertical guide (left/centre/right); rotated for top/middle/bottom.
    if edge == "start":
        pos = [(3.5, 3.5, 10, 3.5), (3.5, 9, 6, 3.5)]
        line = 1.6
    elif edge == "center":
        pos = [(3, 3.5, 10, 3.5), (5, 9, 6, 3.5)]
        line = 8
    else:
        pos = [(2.5, 3.5, 10, 3.5), (6.5, 9, 6, 3.5)]
        line = 14.4
    return bars(vertical, pos) + guide(vertical, line)


def distribute(kind, vertical=False):
    # Three small boxes of different sizes; the guides mark the edge or
    # centre that is evenly spaced.
    boxes = [(1.5, 3, 3, 4), (6.5, 8, 4, 4), (11.5, 5, 3, 6)]
    out = ""
    guides = []
    for x, y, w, h in boxes:
        guides.append({"start": x, "center": x + w / 2, "end": x + w}[kind])
    for g in guides:
        if vertical:
            out += "<line x1='1' y1='%s' x2='15' y2='%s' stroke='{M}' stroke-width='0.9'/>" % (g, g)
        else:
            out += "<line x1='%s' y1='1' x2='%s' y2='15' stroke='{M}' stroke-width='0.9'/>" % (g, g)
    for x, y, w, h in boxes:
        if vertical:
            x, y, w, h = y, x, h, w
        out += "<rect x='%s' y='%s' width='%s' height='%s' fill='{A}' stroke='{I}' stroke-width='0.8'/>" % (x, y, w, h)
    return out


def space(vertical=False):
    boxes = [(1, 2.5, 3, 8), (6.5, 2.5, 3, 8), (12, 2.5, 3, 8)]
    out = ""
    for x, y, w, h in boxes:
        if vertical:
            x, y, w, h = y, x, h, w
        out += "<rect x='%s' y='%s' width='%s' height='%s' fill='{A}' stroke='{I}' stroke-width='0.8'/>" % (x, y, w, h)
    for a, b in ((4, 6.5), (9.5, 12)):
        if vertical:
            out += ("<line x1='13.5' y1='%s' x2='13.5' y2='%s' stroke='{R}' stroke-width='1.2'/>" % (a + 0.4, b - 0.4))
        else:
            out += ("<line x1='%s' y1='13.5' x2='%s' y2='13.5' stroke='{R}' stroke-width='1.2'/>" % (a + 0.4, b - 0.4))
    return out


def order(front, step):
    """Two overlapping squares; the blue one is the element moved; chevrons show the way."""
    if front:
        body = ("<rect x='1.5' y='4.5' width='8' height='8' fill='{L}' stroke='{M}'/>"
                "<rect x='4.5' y='7.5' width='8' height='7' fill='{A}' stroke='{I}'/>")
        chev = ["<polyline points='11,5 13,3 15,5' fill='none' stroke='{I}' stroke-width='1.3'/>"]
        if step == 2:
            chev.append("<polyline points='11,8 13,6 15,8' fill='none' stroke='{I}' stroke-width='1.3'/>")
    else:
        body = ("<rect x='1.5' y='4.5' width='8' height='8' fill='{A}' stroke='{I}'/>"
                "<rect x='4.5' y='7.5' width='8' height='7' fill='{L}' stroke='{M}'/>")
        chev = ["<polyline points='11,3 13,5 15,3' fill='none' stroke='{I}' stroke-width='1.3'/>"]
        if step == 2:
            chev.append("<polyline points='11,6 13,8 15,6' fill='none' stroke='{I}' stroke-width='1.3'/>")
    return body + "".join(chev)


def arrow_h(y, x0, x1):
    return ("<line x1='%s' y1='%s' x2='%s' y2='%s' stroke='{R}' stroke-width='1.1'/>"
            "<polyline points='%s,%s %s,%s %s,%s' fill='none' stroke='{R}' stroke-width='1.1'/>"
            "<polyline points='%s,%s %s,%s %s,%s' fill='none' stroke='{R}' stroke-width='1.1'/>"
            % (x0, y, x1, y, x0 + 2, y - 2, x0, y, x0 + 2, y + 2, x1 - 2, y - 2, x1, y, x1 - 2, y + 2))


def arrow_v(x, y0, y1):
    return ("<line x1='%s' y1='%s' x2='%s' y2='%s' stroke='{R}' stroke-width='1.1'/>"
            "<polyline points='%s,%s %s,%s %s,%s' fill='none' stroke='{R}' stroke-width='1.1'/>"
            "<polyline points='%s,%s %s,%s %s,%s' fill='none' stroke='{R}' stroke-width='1.1'/>"
            % (x, y0, x, y1, x - 2, y0 + 2, x, y0, x + 2, y0 + 2, x - 2, y1 - 2, x, y1, x + 2, y1 - 2))


def text_lines(widths, anchor):
    out = ""
    for i, w in enumerate(widths):
        y = 3 + i * 3.3
        x = {"left": 1.5, "right": 14.5 - w, "center": 8 - w / 2}[anchor]
        out += "<rect x='%s' y='%s' width='%s' height='1.6' fill='{I}'/>" % (x, y, w)
    return out


def letter(ch, weight="normal", style="normal", size=13, y=13, x=8):
    return ("<text x='%s' y='%s' %s font-size='%s' font-weight='%s' font-style='%s' fill='{I}'>%s</text>"
            % (x, y, FONT, size, weight, style, ch))


STAR = "8,3 9.3,6.4 12.8,6.5 10,8.7 11,12.2 8,10.2 5,12.2 6,8.7 3.2,6.5 6.7,6.4"
BOLT = "9.5,1 3.5,9 7.5,9 6,15 12.5,6.5 8.5,6.5"

ICONS = {
    # File
    "c_preview": browser("<rect x='5' y='7' width='6' height='4.5' fill='{A}' stroke='{I}' stroke-width='0.8'/>"),
    "preview": browser("<polygon points='6,6.5 11,9.25 6,12' fill='{G}'/>"),
    "export": ("<path d='M2.5 1.5 h6 l3 3 v2' fill='none' stroke='{I}'/>"
               "<path d='M11.5 11.5 v3 h-9 v-13' fill='{W}' stroke='{I}'/>"
               "<rect x='3' y='2' width='5.5' height='12' fill='{W}'/>"
               "<path d='M2.5 14.5 v-13 h6 l3 3 v2 M11.5 11.5 v3 h-9' fill='none' stroke='{I}'/>"
               "<line x1='6' y1='9' x2='12.5' y2='9' stroke='{A}' stroke-width='1.8'/>"
               "<polygon points='11.5,5.5 15.5,9 11.5,12.5' fill='{A}'/>"),
    # Edit
    "undo": ("<path d='M4.5 6 h5.5 a3.8 3.8 0 0 1 0 7.6 h-4.5' fill='none' stroke='{A}' stroke-width='1.9'/>"
             "<polygon points='0.8,6 5.5,1.8 5.5,10.2' fill='{A}'/>"),
    "redo": ("<path d='M11.5 6 h-5.5 a3.8 3.8 0 0 0 0 7.6 h4.5' fill='none' stroke='{A}' stroke-width='1.9'/>"
             "<polygon points='15.2,6 10.5,1.8 10.5,10.2' fill='{A}'/>"),
    "cut": ("<line x1='5.6' y1='10.3' x2='11.5' y2='1.5' stroke='{I}' stroke-width='1.4'/>"
            "<line x1='10.4' y1='10.3' x2='4.5' y2='1.5' stroke='{I}' stroke-width='1.4'/>"
            "<circle cx='4.5' cy='12.3' r='2.2' fill='{W}' stroke='{A}' stroke-width='1.4'/>"
            "<circle cx='11.5' cy='12.3' r='2.2' fill='{W}' stroke='{A}' stroke-width='1.4'/>"),
    "copy": ("<rect x='1.5' y='1.5' width='8' height='10' fill='{W}' stroke='{M}'/>"
             "<rect x='6.5' y='4.5' width='8' height='10' fill='{W}' stroke='{I}'/>"
             "<line x1='8.5' y1='7.5' x2='12.5' y2='7.5' stroke='{A}'/>"
             "<line x1='8.5' y1='9.5' x2='12.5' y2='9.5' stroke='{A}'/>"
             "<line x1='8.5' y1='11.5' x2='11' y2='11.5' stroke='{A}'/>"),
    "paste": ("<rect x='1.5' y='2.5' width='10' height='12' rx='1' fill='{Y}' stroke='{I}'/>"
              "<rect x='4' y='1' width='5' height='3' rx='0.8' fill='{M}' stroke='{I}' stroke-width='0.8'/>"
              "<rect x='6.5' y='6.5' width='8' height='8.5' fill='{W}' stroke='{I}'/>"
              "<line x1='8.5' y1='9' x2='12.5' y2='9' stroke='{A}'/>"
              "<line x1='8.5' y1='11' x2='12.5' y2='11' stroke='{A}'/>"
              "<line x1='8.5' y1='13' x2='11' y2='13' stroke='{A}'/>"),
    "delete": ("<line x1='3.5' y1='3.5' x2='12.5' y2='12.5' stroke='{R}' stroke-width='2.6' stroke-linecap='round'/>"
               "<line x1='12.5' y1='3.5' x2='3.5' y2='12.5' stroke='{R}' stroke-width='2.6' stroke-linecap='round'/>"),
    "edit_text": ("<line x1='1.5' y1='4.5' x2='8' y2='4.5' stroke='{M}' stroke-width='1.2'/>"
                  "<line x1='1.5' y1='7.5' x2='6' y2='7.5' stroke='{M}' stroke-width='1.2'/>"
                  "<line x1='1.5' y1='13.5' x2='5' y2='13.5' stroke='{I}' stroke-width='1.2'/>"
                  "<polygon points='12,2.2 14.3,4.5 7.3,11.5 4.5,12.3 5.3,9.5' fill='{Y}' stroke='{I}' "
                  "stroke-width='0.9' stroke-linejoin='round'/>"
                  "<line x1='10.6' y1='3.6' x2='12.9' y2='5.9' stroke='{I}' stroke-width='0.9'/>"),
    "convert_symbol": ("<rect x='1.5' y='1.5' width='6' height='6' fill='{L}' stroke='{I}' stroke-dasharray='1.5 1'/>"
                       "<path d='M5 9.5 v2.5 h2.5' fill='none' stroke='{I}' stroke-width='1.2'/>"
                       "<polygon points='7,10 9.5,12 7,14' fill='{I}'/>"
                       "<rect x='9' y='6' width='6.5' height='6.5' rx='1.3' fill='{A}'/>"
                       "<polygon points='12.25,7.2 13,8.9 14.6,9 13.4,10 13.8,11.6 12.25,10.7 10.7,11.6 "
                       "11.1,10 9.9,9 11.5,8.9' fill='{W}'/>"),
    "group": (group_frame() + "<rect x='3.5' y='3.5' width='5' height='5' fill='{A}' stroke='{I}' stroke-width='0.8'/>"
              "<circle cx='10.5' cy='10.5' r='2.8' fill='{L}' stroke='{I}' stroke-width='0.8'/>"),
    "ungroup": ("<rect x='0.5' y='0.5' width='8' height='8' fill='none' stroke='{M}' stroke-dasharray='1.5 1'/>"
                "<rect x='7.5' y='7.5' width='8' height='8' fill='none' stroke='{M}' stroke-dasharray='1.5 1'/>"
                "<rect x='2.5' y='2.5' width='4' height='4' fill='{A}' stroke='{I}' stroke-width='0.8'/>"
                "<circle cx='11.5' cy='11.5' r='2.3' fill='{L}' stroke='{I}' stroke-width='0.8'/>"),
    "add_to_group": (group_frame() + "<rect x='3.5' y='3.5' width='5' height='5' fill='{A}' stroke='{I}' stroke-width='0.8'/>"
                     + badge("G")),
    "remove_from_group": (group_frame() + "<rect x='3.5' y='3.5' width='5' height='5' fill='{A}' stroke='{I}' "
                          "stroke-width='0.8'/>" + badge("R", minus=True)),
    "layout_group": (group_frame() + "<rect x='3.5' y='3.5' width='9' height='2.2' fill='{A}'/>"
                     "<rect x='3.5' y='6.9' width='9' height='2.2' fill='{A}'/>"
                     "<rect x='3.5' y='10.3' width='9' height='2.2' fill='{A}'/>"),
    "same_width": (arrow_h(2.5, 1.5, 14.5) + "<rect x='1.5' y='5.5' width='13' height='3.5' fill='{A}' stroke='{I}' "
                   "stroke-width='0.8'/><rect x='1.5' y='11' width='13' height='3.5' fill='{L}' stroke='{I}' stroke-width='0.8'/>"),
    "same_height": (arrow_v(2.5, 1.5, 14.5) + "<rect x='5.5' y='1.5' width='3.5' height='13' fill='{A}' stroke='{I}' "
                    "stroke-width='0.8'/><rect x='11' y='1.5' width='3.5' height='13' fill='{L}' stroke='{I}' "
                    "stroke-width='0.8'/>"),
    "same_size": (arrow_h(2.5, 5.5, 14.5) + arrow_v(2.5, 5.5, 14.5)
                  + "<rect x='5.5' y='5.5' width='9' height='9' fill='{A}' stroke='{I}' stroke-width='0.8'/>"),
    "align_left": align("start"),
    "align_hcenter": align("center"),
    "align_right": align("end"),
    "align_top": align("start", True),
    "align_vcenter": align("center", True),
    "align_bottom": align("end", True),
    "align_dist_left_edge": distribute("start"),
    "align_dist_horz_center": distribute("center"),
    "align_dist_right_edge": distribute("end"),
    "align_dist_top_edge": distribute("start", True),
    "align_dist_vert_center": distribute("center", True),
    "align_dist_bottom_edge": distribute("end", True),
    "align_dist_horz_space": space(),
    "align_dist_vert_space": space(True),
    "order_front": order(True, 2),
    "order_forward": order(True, 1),
    "order_back": order(False, 2),
    "order_backward": order(False, 1),
    # View
    "timeline_snap": ("<path d='M3.5 2 v6.5 a4.5 4.5 0 0 0 9 0 v-6.5' fill='none' stroke='{R}' stroke-width='3'/>"
                      "<rect x='2' y='1' width='3' height='3' fill='{M}'/><rect x='11' y='1' width='3' height='3' fill='{M}'/>"),
    "zoom_in": magnifier("<line x1='4' y1='6.5' x2='9' y2='6.5' stroke='{A}' stroke-width='1.6'/>"
                         "<line x1='6.5' y1='4' x2='6.5' y2='9' stroke='{A}' stroke-width='1.6'/>"),
    "search": magnifier(""),
    "zoom_out": magnifier("<line x1='4' y1='6.5' x2='9' y2='6.5' stroke='{A}' stroke-width='1.6'/>"),
    "zoom_auto_fit": ("<path d='M1.5 5 v-3.5 h3.5 M11 1.5 h3.5 v3.5 M14.5 11 v3.5 h-3.5 M5 14.5 h-3.5 v-3.5' "
                      "fill='none' stroke='{I}' stroke-width='1.4'/>"
                      "<rect x='4.5' y='5.5' width='7' height='5' fill='{A}'/>"),
    # Scene and Element
    "insert_blank_scene": ("<rect x='1.5' y='2.5' width='11' height='8' fill='{W}' stroke='{I}'/>"
                           "<rect x='2' y='3' width='10' height='1.5' fill='{L}'/>" + badge("G")),
    "insert_rectangle": "<rect x='1.5' y='3.5' width='13' height='9' fill='{A}' stroke='{I}'/>",
    "insert_roundedrect": "<rect x='1.5' y='3.5' width='13' height='9' rx='3' fill='{A}' stroke='{I}'/>",
    "insert_ellipse": "<ellipse cx='8' cy='8' rx='6.5' ry='5' fill='{A}' stroke='{I}'/>",
    "insert_text": ("<rect x='2.5' y='1.5' width='11' height='2.3' fill='{I}'/>"
                    "<rect x='6.85' y='1.5' width='2.3' height='13' fill='{I}'/>"
                    "<rect x='5' y='13' width='6' height='1.5' fill='{I}'/>"),
    "html": ("<polyline points='5,3.5 1.5,8 5,12.5' fill='none' stroke='{A}' stroke-width='1.7'/>"
             "<polyline points='11,3.5 14.5,8 11,12.5' fill='none' stroke='{A}' stroke-width='1.7'/>"
             "<line x1='9.6' y1='2.5' x2='6.4' y2='13.5' stroke='{I}' stroke-width='1.5'/>"),
    "insert_image": ("<rect x='1.5' y='2.5' width='13' height='11' fill='{L}' stroke='{I}'/>"
                     "<polygon points='2,13 6.5,7 9.5,10.5 11,9 14,13' fill='{G}'/>"
                     "<circle cx='11' cy='5.5' r='1.6' fill='{Y}'/>"),
    "audio": ("<polygon points='1.5,6 4.5,6 8.5,2.5 8.5,13.5 4.5,10 1.5,10' fill='{I}'/>"
              "<path d='M10.5 5.5 a3 3 0 0 1 0 5' fill='none' stroke='{A}' stroke-width='1.4'/>"
              "<path d='M12 3 a6 6 0 0 1 0 10' fill='none' stroke='{A}' stroke-width='1.4'/>"),
    "video": ("<rect x='1.5' y='4' width='9' height='8' rx='1' fill='{A}' stroke='{I}'/>"
              "<polygon points='11,8 15,4.5 15,11.5' fill='{I}'/>"),
    "insert_symbol": ("<rect x='1.5' y='1.5' width='13' height='13' rx='2.5' fill='{A}' stroke='{I}'/>"
                      "<polygon points='%s' fill='{W}'/>" % STAR),
    "insert_shape": ("<circle cx='5' cy='5' r='3.5' fill='{L}' stroke='{I}'/>"
                     "<polygon points='11.5,1.5 15,7.5 8,7.5' fill='{Y}' stroke='{I}' stroke-linejoin='round'/>"
                     "<rect x='4.5' y='9' width='8' height='5.5' fill='{A}' stroke='{I}'/>"),
    # Timeline
    "play_preview": "<polygon points='3.5,2 13.5,8 3.5,14' fill='{G}' stroke='{I}' stroke-linejoin='round'/>",
    "start_preview": ("<rect x='2' y='2.5' width='2' height='11' fill='{I}'/>"
                      "<polygon points='14,2.5 5,8 14,13.5' fill='{A}' stroke='{I}' stroke-linejoin='round'/>"),
    "end_preview": ("<rect x='12' y='2.5' width='2' height='11' fill='{I}'/>"
                    "<polygon points='2,2.5 11,8 2,13.5' fill='{A}' stroke='{I}' stroke-linejoin='round'/>"),
    "loop": ("<path d='M3 9 v-2.5 a3 3 0 0 1 3 -3 h5' fill='none' stroke='{A}' stroke-width='1.7'/>"
             "<polygon points='10.5,0.8 14.3,3.5 10.5,6.2' fill='{A}'/>"
             "<path d='M13 7 v2.5 a3 3 0 0 1 -3 3 h-5' fill='none' stroke='{A}' stroke-width='1.7'/>"
             "<polygon points='5.5,9.8 1.7,12.5 5.5,15.2' fill='{A}'/>"),
    "autokeyframe_off": ("<polygon points='7,1.5 12.5,7 7,12.5 1.5,7' fill='{W}' stroke='{M}' stroke-width='1.4'/>"
                         "<circle cx='12' cy='12' r='3' fill='{W}' stroke='{I}' stroke-width='1.2'/>"),
    "label": ("<line x1='3' y1='1.5' x2='3' y2='15' stroke='{I}' stroke-width='1.4'/>"
              "<polygon points='3.5,2 14,2 11.5,5.5 14,9 3.5,9' fill='{Y}' stroke='{I}' stroke-width='0.9' "
              "stroke-linejoin='round'/>"),
    "action": "<polygon points='%s' fill='{Y}' stroke='{I}' stroke-linejoin='round'/>" % BOLT,
    "open_actions": ("<rect x='1.5' y='2.5' width='13' height='11' rx='1' fill='{W}' stroke='{I}'/>"
                     "<rect x='2' y='3' width='12' height='2' fill='{L}'/>"
                     "<rect x='3.5' y='7' width='4' height='1.3' fill='{M}'/>"
                     "<rect x='3.5' y='10' width='4' height='1.3' fill='{M}'/>"
                     "<polygon points='11.5,6 8.8,10 10.6,10 9.8,13 12.7,9 10.9,9' fill='{Y}' stroke='{I}' "
                     "stroke-width='0.7' stroke-linejoin='round'/>"),
    "timeline_show_animated": ("<line x1='1' y1='3.5' x2='15' y2='3.5' stroke='{M}'/>"
                               "<line x1='1' y1='8' x2='15' y2='8' stroke='{I}' stroke-width='1.2'/>"
                               "<line x1='1' y1='12.5' x2='15' y2='12.5' stroke='{M}'/>"
                               "<polygon points='4,5 7,8 4,11 1,8' fill='{A}' stroke='{I}' stroke-width='0.8'/>"
                               "<polygon points='12,5 15,8 12,11 9,8' fill='{A}' stroke='{I}' stroke-width='0.8'/>"),
    "timeline_show_grid": ("<rect x='1.5' y='1.5' width='13' height='13' fill='{W}' stroke='{I}'/>"
                           "<path d='M5.83 1.5 v13 M10.17 1.5 v13 M1.5 5.83 h13 M1.5 10.17 h13' stroke='{A}'/>"),
    "timeline_zoom_fit": ("<rect x='1' y='3' width='1.6' height='10' fill='{I}'/>"
                          "<rect x='13.4' y='3' width='1.6' height='10' fill='{I}'/>"
                          "<line x1='4' y1='8' x2='12' y2='8' stroke='{A}' stroke-width='1.5'/>"
                          "<polygon points='3.5,8 6.5,5 6.5,11' fill='{A}'/>"
                          "<polygon points='12.5,8 9.5,5 9.5,11' fill='{A}'/>"),
    "expand_all": ("<rect x='2' y='7.3' width='12' height='1.4' fill='{I}'/>"
                   "<polyline points='4.5,4.5 8,1.5 11.5,4.5' fill='none' stroke='{A}' stroke-width='1.7'/>"
                   "<polyline points='4.5,11.5 8,14.5 11.5,11.5' fill='none' stroke='{A}' stroke-width='1.7'/>"),
    # Text formatting
    "text_align_left": text_lines([13, 9, 13, 7], "left"),
    "text_align_right": text_lines([13, 9, 13, 7], "right"),
    "text_align_center": text_lines([13, 9, 13, 7], "center"),
    "text_align_justify": text_lines([13, 13, 13, 13], "left"),
    "text_bold": letter("B", weight="bold"),
    "text_italic": letter("I", style="italic", weight="bold", x=8.5),
    "text_underline": letter("U", size=12, y=11.5) + "<rect x='3' y='13.3' width='10' height='1.4' fill='{A}'/>",
    "text_strike_through": letter("S") + "<rect x='1.5' y='8' width='13' height='1.4' fill='{R}'/>",
    "text_superscript": (letter("x", size=12, y=14, x=6)
                         + "<text x='12.5' y='7' %s font-size='7.5' font-weight='bold' fill='{A}'>2</text>" % FONT),
    "text_subscript": (letter("x", size=12, y=11, x=6)
                       + "<text x='12.5' y='15.5' %s font-size='7.5' font-weight='bold' fill='{A}'>2</text>" % FONT),
}


def svg(body, palette):
    for key, colour in palette.items():
        body = body.replace("{%s}" % key, colour)
    return ("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
            + body + "</svg>")


def render(body, palette, path):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as src:
        src.write(svg(body, palette))
    try:
        subprocess.run(["rsvg-convert", "-w", "16", "-h", "16", "-o", path, src.name], check=True)
    finally:
        os.unlink(src.name)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, body in sorted(ICONS.items()):
        render(body, NORMAL, os.path.join(folder, name + "_16.png"))
        if name not in NO_DISABLED:
            render(body, DISABLED, os.path.join(folder, name + "_16_d.png"))
    print(len(ICONS), "icons written to", folder)


if __name__ == "__main__":
    main()
