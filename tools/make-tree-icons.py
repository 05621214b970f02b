#!/usr/bin/env python3
"""Writes the navigator's 187 stock icons as SVG files TVO_0000.svg ... TVO_0186.svg.

Usage: tools/make-tree-icons.py [output folder]   (default: src/display/render/tree_icons)

The set is our own artwork, drawn on a 16 x 16 grid. Its order is fixed, because notes
store an index into it:

    0-7     closed notebook   blue, red, green, grey, purple, gold, magenta, silver
    8-15    open notebook     same colours (the open form is the closed index + 8)
    16-23   page              same colours
    24-31   arrow marker      same colours
    32-186  pictograms (faces, objects, symbols) and folders

Drawing rules, so that the icons stay sharp at 16 px and scale cleanly to 32 and 48 px:
filled areas start and end on whole pixels, 1-px outlines run on half-pixel coordinates
(the centre of a pixel row), and only round shapes are left to anti-aliasing. Each
outline is a darker shade of its fill. Only the Python standard library is used; the
output is deterministic, so re-running the script reproduces the committed files.
"""

import math
import os
import sys

# The eight colours of the notebook, page and arrow rows, in their fixed order.
EIGHT = [
    ("blue", "#2f6fd6"),
    ("red", "#d63a2f"),
    ("green", "#33a03c"),
    ("grey", "#858a90"),
    ("purple", "#8546c0"),
    ("gold", "#e0a818"),
    ("magenta", "#d235a8"),
    ("silver", "#bfc5cd"),
]

INK = "#303438"
WHITE = "#ffffff"
YELLOW = "#f7c823"


def rgb(c):
    return int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)


def hexc(r, g, b):
    return "#%02x%02x%02x" % (round(r), round(g), round(b))


def mix(c, other, t):
    a, b = rgb(c), rgb(other)
    return hexc(*(a[i] + (b[i] - a[i]) * t for i in range(3)))


def dark(c, t=0.45):
    return mix(c, "#000000", t)


def light(c, t=0.5):
    return mix(c, "#ffffff", t)


# --- primitives (pixel coordinates; x, y, w, h cover whole pixels) ---------------------


def px(x, y, w, h, fill):
    return ('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" '
            'shape-rendering="crispEdges"/>' % (x, y, w, h, fill))


def box(x, y, w, h, fill, stroke=None, r=0):
    """A rectangle over pixels x..x+w-1, y..y+h-1 with a 1-px outline inside them."""
    if stroke is None:
        return px(x, y, w, h, fill)
    rr = ' rx="%g"' % r if r else ""
    crisp = "" if r else ' shape-rendering="crispEdges"'
    return ('<rect x="%g" y="%g" width="%g" height="%g"%s fill="%s" stroke="%s"%s/>'
            % (x + 0.5, y + 0.5, w - 1, h - 1, rr, fill, stroke, crisp))


def poly(points, fill, stroke=None, width=1):
    pts = " ".join("%g,%g" % p for p in points)
    s = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (stroke, width) if stroke else ""
    return '<polygon points="%s" fill="%s"%s/>' % (pts, fill, s)


def circle(cx, cy, r, fill, stroke=None, width=1):
    s = ' stroke="%s" stroke-width="%g"' % (stroke, width) if stroke else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s"%s/>' % (cx, cy, r, fill, s)


def ellipse(cx, cy, rx, ry, fill, stroke=None):
    s = ' stroke="%s"' % stroke if stroke else ""
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s/>' % (cx, cy, rx, ry, fill, s)


def path(d, fill="none", stroke=None, width=1, cap="round"):
    s = (' stroke="%s" stroke-width="%g" stroke-linecap="%s" stroke-linejoin="round"'
         % (stroke, width, cap)) if stroke else ""
    return '<path d="%s" fill="%s"%s/>' % (d, fill, s)


def line(x0, y0, x1, y1, stroke, width=1, cap="butt"):
    return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" '
            'stroke-linecap="%s"/>' % (x0, y0, x1, y1, stroke, width, cap))


def hline(x0, x1, y, fill):
    return px(x0, y, x1 - x0 + 1, 1, fill)


def vline(x, y0, y1, fill):
    return px(x, y0, 1, y1 - y0 + 1, fill)


# A 3 x 5 pixel font for badges; drawn at twice its size it fills a 16-px icon.
FONT = {
    "0": "111 101 101 101 111", "1": "010 110 010 010 111", "2": "111 001 111 100 111",
    "3": "111 001 111 001 111", "4": "101 101 111 001 001", "5": "111 100 111 001 111",
    "6": "111 100 111 101 111", "7": "111 001 001 010 010", "8": "111 101 111 101 111",
    "9": "111 101 111 001 111", "A": "010 101 111 101 101", "B": "110 101 110 101 110",
    "C": "011 100 100 100 011", "D": "110 101 101 101 110", "E": "111 100 110 100 111",
    "F": "111 100 110 100 100", "G": "011 100 101 101 011", "H": "101 101 111 101 101",
    "I": "111 010 010 010 111", "J": "001 001 001 101 010", "K": "101 101 110 101 101",
    "L": "100 100 100 100 111", "M": "101 111 111 101 101", "N": "110 101 101 101 101",
    "O": "010 101 101 101 010", "P": "110 101 110 100 100", "Q": "010 101 101 110 011",
    "R": "110 101 110 101 101", "S": "011 100 010 001 110", "T": "111 010 010 010 010",
    "U": "101 101 101 101 111", "V": "101 101 101 101 010", "W": "101 101 111 111 101",
    "X": "101 101 010 101 101", "Y": "101 101 010 010 010", "Z": "111 001 010 100 111",
    "?": "111 001 011 000 010", "!": "010 010 010 000 010", "i": "010 000 010 010 010",
}


def glyph(ch, x, y, fill, scale=2):
    out = []
    for row, bits in enumerate(FONT[ch].split()):
        for col, bit in enumerate(bits):
            if bit == "1":
                out.append(px(x + col * scale, y + row * scale, scale, scale, fill))
    return "".join(out)


# --- the notebook, page and arrow rows --------------------------------------------------


def notebook_closed(c):
    return "".join([
        box(3, 1, 11, 14, c, dark(c)),
        px(4, 2, 2, 12, dark(c, 0.2)),
        box(7, 4, 5, 3, WHITE, dark(c)),
        hline(6, 12, 13, light(c, 0.35)),
        *[px(2, y, 3, 1, INK) for y in (3, 6, 9, 12)],
    ])


def notebook_open(c):
    text = light(c, 0.2)
    return "".join([
        box(0, 3, 16, 11, c, dark(c)),
        box(1, 2, 7, 11, WHITE, dark(c, 0.3)),
        box(8, 2, 7, 11, WHITE, dark(c, 0.3)),
        hline(3, 6, 5, text), hline(3, 6, 7, text), hline(3, 5, 9, text),
        hline(10, 13, 5, text), hline(10, 13, 7, text), hline(10, 12, 9, text),
    ])


def page(c):
    return "".join([
        poly([(3.5, 1.5), (10.5, 1.5), (13.5, 4.5), (13.5, 14.5), (3.5, 14.5)],
             light(c, 0.88), dark(c)),
        poly([(10.5, 1.5), (10.5, 4.5), (13.5, 4.5)], light(c, 0.4), dark(c)),
        hline(5, 9, 4, c), hline(5, 11, 7, c), hline(5, 11, 9, c), hline(5, 10, 11, c),
    ])


def arrow(c):
    return poly([(1.5, 5.5), (7.5, 5.5), (7.5, 1.5), (14.5, 8), (7.5, 14.5), (7.5, 10.5),
                 (1.5, 10.5)], c, dark(c))


# --- folders ----------------------------------------------------------------------------


def folder(c):
    return "".join([
        box(1, 2, 6, 4, light(c, 0.25), dark(c)),
        box(1, 4, 14, 10, c, dark(c)),
        hline(2, 13, 5, light(c, 0.45)),
    ])


def folder_open(c):
    return "".join([
        box(1, 2, 6, 4, dark(c, 0.15), dark(c)),
        box(1, 4, 13, 10, dark(c, 0.15), dark(c)),
        box(3, 3, 9, 6, WHITE, "#9aa0a6"),
        poly([(1.5, 13.5), (3.5, 7.5), (15.5, 7.5), (13.5, 13.5)], light(c, 0.3), dark(c)),
    ])


# --- faces ------------------------------------------------------------------------------


def face(kind, c=YELLOW):
    d = dark(c, 0.55)
    eyes = px(5, 5, 2, 2, d) + px(9, 5, 2, 2, d)
    smile = path("M4.5 9.5 Q8 13.5 11.5 9.5", stroke=d)
    parts = [circle(8, 8, 6.5, c, dark(c, 0.35))]
    if kind == "smile":
        parts += [eyes, smile]
    elif kind == "sad":
        parts += [eyes, path("M4.5 12 Q8 8.5 11.5 12", stroke=d)]
    elif kind == "neutral":
        parts += [eyes, hline(5, 10, 10, d)]
    elif kind == "wink":
        parts += [hline(4, 6, 6, d), px(9, 5, 2, 2, d), smile]
    elif kind == "surprised":
        parts += [eyes, circle(8, 10.5, 1.5, dark(c, 0.7))]
    elif kind == "laugh":
        parts += [hline(4, 6, 6, d), hline(9, 11, 6, d),
                  path("M4.5 9 L11.5 9 Q11.5 13.5 8 13.5 Q4.5 13.5 4.5 9 Z", "#8a2a10")]
    elif kind == "cool":
        parts += [px(3, 5, 4, 2, INK), px(9, 5, 4, 2, INK), hline(7, 8, 5, INK), smile]
    elif kind == "angry":
        parts += [line(4, 3.5, 7, 5, d), line(12, 3.5, 9, 5, d), px(5, 6, 2, 1, d),
                  px(9, 6, 2, 1, d), path("M5 12 Q8 9.5 11 12", stroke=d)]
    elif kind == "sleepy":
        parts += [hline(4, 6, 6, d), hline(9, 11, 6, d), circle(8, 11, 1, dark(c, 0.6))]
    return "".join(parts)


# --- objects and symbols ----------------------------------------------------------------


def star(c, cx=8, cy=8.5, ro=7, ri=2.9):
    pts = []
    for k in range(10):
        r = ro if k % 2 == 0 else ri
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return poly(pts, c, dark(c))


def heart(c):
    return path("M8 14 L2.2 8 A3.3 3.3 0 0 1 8 3.8 A3.3 3.3 0 0 1 13.8 8 Z", c, dark(c))


def flag(c):
    return "".join([
        vline(3, 1, 14, INK),
        poly([(4, 2), (14, 2), (11.5, 5.5), (14, 9), (4, 9)], c),
        path("M4 2.5 H13 M4 8.5 H13", stroke=dark(c), width=1, cap="butt"),
    ])


def bullet(c):
    return circle(8, 8, 5, c, dark(c)) + circle(6.5, 6.5, 1.5, light(c, 0.6))


def badge(ch, c):
    return box(1, 1, 14, 14, c, dark(c), r=2) + glyph(ch, 5, 3, WHITE)


def round_badge(ch, c):
    return circle(8, 8, 6.5, c, dark(c)) + glyph(ch, 5, 3, WHITE)


def check():
    return path("M2.5 8.5 L6 12 L13.5 3.5", stroke="#2a9a34", width=2.5)


def cross():
    return path("M3.5 3.5 L12.5 12.5 M12.5 3.5 L3.5 12.5", stroke="#d0302a", width=2.5)


def plus_circle():
    c = "#33a03c"
    return circle(8, 8, 6.5, c, dark(c)) + px(7, 4, 2, 8, WHITE) + px(4, 7, 8, 2, WHITE)


def minus_circle():
    c = "#d63a2f"
    return circle(8, 8, 6.5, c, dark(c)) + px(4, 7, 8, 2, WHITE)


def warning():
    c = "#f3c21b"
    return (poly([(8, 1.2), (15.2, 14.5), (0.8, 14.5)], c, dark(c, 0.5)) + px(7, 5, 2, 5, INK)
            + px(7, 11, 2, 2, INK))


def stop_sign():
    c = "#d8302a"
    pts = [(5.5, 1.5), (10.5, 1.5), (14.5, 5.5), (14.5, 10.5), (10.5, 14.5), (5.5, 14.5),
           (1.5, 10.5), (1.5, 5.5)]
    return poly(pts, c, dark(c)) + px(4, 7, 8, 2, WHITE)


def forbidden():
    c = "#d8302a"
    return circle(8, 8, 5.5, WHITE, c, 2) + line(4.2, 11.8, 11.8, 4.2, c, 2)


def bell():
    c = "#e8b020"
    return (path("M3.5 12.5 Q4.5 11 4.5 7 Q4.5 2.5 8 2.5 Q11.5 2.5 11.5 7 Q11.5 11 12.5 12.5 Z",
                 c, dark(c)) + circle(8, 14, 1.5, dark(c)) + px(7, 1, 2, 1, dark(c)))


def key():
    c = "#e0a818"
    return (circle(5, 5.5, 3.5, c, dark(c)) + circle(5, 5.5, 1, WHITE)
            + path("M7.5 8 L13.5 14 M10.5 11 L12 9.5 M12.5 13 L14 11.5", stroke=dark(c), width=1.6))


def lock(open_=False):
    c = "#e0a818"
    shackle = ("M5.5 8 V5 Q5.5 2 8.5 2 Q11.5 2 11.5 5 V5.5" if open_
               else "M5 8 V5 Q5 2 8 2 Q11 2 11 5 V8")
    return (path(shackle, stroke="#7a7f86", width=1.6, cap="butt")
            + box(3, 7, 10, 8, c, dark(c)) + px(7, 9, 2, 3, dark(c)))


def clock():
    return (circle(8, 8, 6.5, WHITE, "#3a6fc4", 1.4) + path("M8 4 V8 H11", stroke=INK, width=1.2)
            + px(7.5, 7.5, 1, 1, INK))


def bulb():
    c = "#f7d232"
    return (circle(8, 6, 4.5, c, dark(c, 0.5)) + box(6, 10, 4, 2, c, dark(c, 0.5))
            + box(6, 12, 4, 3, "#9aa0a6", "#5c6066") + path("M7 8 L8 6 L9 8", stroke=dark(c, 0.4)))


def envelope():
    return (box(1, 3, 14, 10, WHITE, "#5b6b80")
            + path("M1.5 3.5 L8 9 L14.5 3.5", stroke="#5b6b80", cap="butt"))


def camera():
    c = "#4b5563"
    return (box(5, 2, 5, 3, c, dark(c)) + box(1, 4, 14, 10, c, dark(c))
            + circle(8, 9, 3.5, "#9cc8f0", "#1e2430") + px(12, 6, 2, 1, "#f7c823"))


def music_note():
    c = "#5a3fc0"
    return (ellipse(4.5, 12.5, 2.5, 2, c) + ellipse(11.5, 11, 2.5, 2, c)
            + px(6, 3, 1, 10, c) + px(13, 2, 1, 9, c) + poly([(6, 3), (14, 1), (14, 4), (6, 6)], c))


def pencil():
    return (poly([(2, 14), (3, 10.5), (11, 2.5), (13.5, 5), (5.5, 13)], "#f0b030", "#8a5a10")
            + poly([(2, 14), (3, 10.5), (5.5, 13)], "#f3d9b0", "#8a5a10")
            + path("M10 3.5 L12.5 6", stroke="#d04a4a", width=1.5))


def magnifier():
    return (line(10, 10, 14.5, 14.5, "#5c4632", 2.5, "round")
            + circle(6.5, 6.5, 4.5, "#cfe8ff", "#3b5f8a", 1.5))


def gear(c="#7a8590"):
    pts = []
    for k in range(16):
        r = 7.2 if k % 2 == 0 else 5.2
        a = k * math.pi / 8 + math.pi / 16
        pts.append((round(8 + r * math.cos(a), 2), round(8 + r * math.sin(a), 2)))
    return poly(pts, c, dark(c)) + circle(8, 8, 2, WHITE, dark(c))


def house():
    return (box(3, 7, 10, 8, "#f2e6c8", "#7a6040") + box(7, 10, 3, 5, "#a0522d")
            + poly([(0.5, 8.5), (8, 1.5), (15.5, 8.5)], "#c8402a", dark("#c8402a")))


def calendar():
    return (box(1, 2, 14, 13, WHITE, "#5b6b80") + px(2, 3, 12, 3, "#d63a2f")
            + "".join(px(3 + 3 * i, 8 + 3 * j, 2, 2, "#5b6b80") for i in range(4) for j in range(2))
            + px(4, 1, 1, 3, INK) + px(11, 1, 1, 3, INK))


def pushpin(c="#d63a2f"):
    return (line(8, 9, 8, 15, "#6b7078", 1.4) + ellipse(8, 9.5, 5, 1.5, c, dark(c))
            + box(5, 2, 6, 7, c, dark(c), 1.5))


def paperclip():
    return path("M10.5 5 V11.5 Q10.5 14.5 7.5 14.5 Q4.5 14.5 4.5 11.5 V3.5 Q4.5 1.5 6.5 1.5 "
                "Q8.5 1.5 8.5 3.5 V11", stroke="#6f7782", width=1.3)


def bookmark(c="#d63a2f"):
    return poly([(3.5, 1.5), (12.5, 1.5), (12.5, 14.5), (8, 10.5), (3.5, 14.5)], c, dark(c))


def trophy():
    c = "#e6b417"
    return (path("M4 3 H12 V6 Q12 10 8 10 Q4 10 4 6 Z", c, dark(c))
            + path("M4 4 H2 Q2 7.5 5 8 M12 4 H14 Q14 7.5 11 8", stroke=dark(c))
            + px(7, 10, 2, 3, c) + box(4, 12, 8, 3, dark(c, 0.2), dark(c)))


def cup():
    return (path("M2.5 5.5 H11.5 V11 Q11.5 13.5 9 13.5 H5 Q2.5 13.5 2.5 11 Z", WHITE, "#6b4a2a")
            + path("M11.5 7 H13 Q14.5 7 14.5 8.5 Q14.5 10 13 10 H11.5", stroke="#6b4a2a")
            + px(3, 6, 8, 2, "#8a5a32") + path("M5 1.5 Q6 3 5 4 M8 1.5 Q9 3 8 4", stroke="#a0a6ad"))


def globe():
    c = "#3a8ad8"
    return (circle(8, 8, 6.5, c, dark(c))
            + path("M2 8 H14 M8 1.5 Q3.5 8 8 14.5 M8 1.5 Q12.5 8 8 14.5 M3 4.5 H13 M3 11.5 H13",
                   stroke=light(c, 0.6), width=0.9)
            + path("M5 4 Q7 6 5.5 8 Q4 9 5 11 L3.5 10 Q2.5 6 5 4 Z", "#4caf50"))


def tag(c="#e8a030"):
    return (poly([(1.5, 1.5), (8.5, 1.5), (14.5, 7.5), (7.5, 14.5), (1.5, 8.5)], c, dark(c))
            + circle(5, 5, 1.5, WHITE, dark(c)))


def gem():
    c = "#38c0d8"
    return (poly([(1.5, 6), (4.5, 2.5), (11.5, 2.5), (14.5, 6), (8, 14)], c, dark(c))
            + path("M1.5 6 H14.5 M5 6 L8 14 L11 6 M4.5 2.5 L6 6 L8 2.5 L10 6 L11.5 2.5",
                   stroke=dark(c, 0.25), width=0.8))


def moon():
    c = "#f2c42c"
    return path("M10 1.5 A6.5 6.5 0 1 0 14.5 11 A5.5 5.5 0 0 1 10 1.5 Z", c, dark(c, 0.4))


def sun():
    c = "#f7b51a"
    rays = "".join("M%g %g L%g %g " % (8 + 5 * math.cos(a), 8 + 5 * math.sin(a),
                                        8 + 7.3 * math.cos(a), 8 + 7.3 * math.sin(a))
                   for a in [k * math.pi / 4 for k in range(8)])
    return path(rays, stroke=dark(c, 0.2), width=1.4) + circle(8, 8, 3.5, c, dark(c, 0.35))


def cloud(c="#e8eef5"):
    return path("M4 13.5 Q1 13.5 1 10.5 Q1 7.5 4 7.5 Q5 3.5 9 3.5 Q13 3.5 13 7.5 Q15.5 8 15.5 10.5 "
                "Q15.5 13.5 12.5 13.5 Z", c, "#7d8a99")


def lightning():
    c = "#f7d020"
    return poly([(9.5, 0.5), (3, 9), (7.5, 9), (6, 15.5), (13, 6.5), (8.5, 6.5)], c, dark(c, 0.5))


def drop():
    c = "#2e8ae6"
    return (path("M8 1 Q13 7.5 13 10 A5 5 0 0 1 3 10 Q3 7.5 8 1 Z", c, dark(c))
            + path("M5.5 10 Q5.5 12 7 12.5", stroke=light(c, 0.6), width=1.2))


def tree():
    return (px(7, 10, 2, 5, "#7a4a24") + circle(8, 6.5, 5.5, "#3fa34a", "#22682a"))


def flower():
    petals = "".join(circle(8 + 3.6 * math.cos(a), 8 + 3.6 * math.sin(a), 2.6, "#f06292", "#a8325c")
                     for a in [k * 2 * math.pi / 5 - math.pi / 2 for k in range(5)])
    return petals + circle(8, 8, 2.2, "#f7c823", "#a07800")


def person(c="#3a6fc4", dx=0, head="#f0c8a0"):
    return (path("M%g 15.5 V12.5 Q%g 9 %g 9 Q%g 9 %g 12.5 V15.5 Z"
                 % (2.5 + dx, 2.5 + dx, 8 + dx, 13.5 + dx, 13.5 + dx), c, dark(c))
            + circle(8 + dx, 5, 3, head, "#8a6040"))


def people():
    return (path("M8.5 15 V12.5 Q8.5 9.5 11.5 9.5 Q14.5 9.5 14.5 12.5 V15 Z", "#33a03c", "#1f6426")
            + circle(11.5, 6, 2.5, "#f0c8a0", "#8a6040")
            + path("M1.5 15.5 V12.5 Q1.5 9 5.5 9 Q9.5 9 9.5 12.5 V15.5 Z", "#3a6fc4", "#1f3f78")
            + circle(5.5, 5, 3, "#f0c8a0", "#8a6040"))


def bar_chart():
    return (box(2, 8, 3, 7, "#d63a2f", dark("#d63a2f")) + box(6, 4, 3, 11, "#2f6fd6", dark("#2f6fd6"))
            + box(10, 1, 3, 14, "#33a03c", dark("#33a03c")) + hline(0, 15, 15, INK))


def pie_chart():
    return (circle(8, 8, 6.5, "#2f6fd6", dark("#2f6fd6"))
            + path("M8 8 V1.5 A6.5 6.5 0 0 1 14.5 8 Z", "#f7c823", "#a07800")
            + path("M8 8 H14.5 A6.5 6.5 0 0 1 5 13.8 Z", "#d63a2f", dark("#d63a2f")))


def database():
    c = "#6f8fb0"
    return (path("M2.5 3.5 V12.5 A5.5 2 0 0 0 13.5 12.5 V3.5", c, dark(c))
            + ellipse(8, 3.5, 5.5, 2, light(c, 0.4), dark(c))
            + path("M2.5 6.5 A5.5 2 0 0 0 13.5 6.5 M2.5 9.5 A5.5 2 0 0 0 13.5 9.5", stroke=dark(c)))


def floppy():
    c = "#3555a0"
    return (poly([(1.5, 1.5), (12.5, 1.5), (14.5, 3.5), (14.5, 14.5), (1.5, 14.5)], c, dark(c))
            + box(4, 2, 8, 5, "#dfe4ea") + px(9, 3, 2, 3, c) + box(3, 9, 10, 6, WHITE, dark(c, 0.2)))


def monitor():
    return (box(1, 1, 14, 10, "#4a5260", "#2a2f38") + px(2, 2, 12, 8, "#5fa8e8")
            + px(7, 11, 2, 2, "#6b7078") + px(4, 13, 8, 2, "#4a5260"))


def film():
    return (box(1, 2, 14, 12, "#2a2f38") + "".join(px(2, y, 2, 2, WHITE) for y in (3, 7, 11))
            + "".join(px(12, y, 2, 2, WHITE) for y in (3, 7, 11)) + px(5, 3, 6, 4, "#8ab8e8")
            + px(5, 8, 6, 5, "#e8b868"))


def picture():
    return (box(1, 2, 14, 12, "#bfe0ff", "#5b6b80")
            + poly([(2, 13), (6, 7), (9, 11), (11, 9), (14, 13)], "#3fa34a")
            + circle(11, 5.5, 1.8, "#f7c823"))


def speech():
    c = "#ffffff"
    return (path("M3.5 1.5 H12.5 Q14.5 1.5 14.5 3.5 V8.5 Q14.5 10.5 12.5 10.5 H7 L3.5 14 V10.5 "
                 "Q1.5 10.5 1.5 8.5 V3.5 Q1.5 1.5 3.5 1.5 Z", c, "#4a6fa5")
            + hline(4, 11, 4, "#4a6fa5") + hline(4, 9, 7, "#4a6fa5"))


def battery():
    return (box(1, 4, 13, 8, WHITE, INK) + px(14, 6, 1, 4, INK) + px(2, 5, 8, 6, "#33a03c"))


def shield():
    c = "#2f6fd6"
    return (path("M8 1 L14 3 V8 Q14 12.5 8 15 Q2 12.5 2 8 V3 Z", c, dark(c))
            + path("M8 2.5 V13.5 Q12.5 11.5 12.5 8 V4 Z", light(c, 0.35)))


def target():
    return (circle(8, 8, 6.5, WHITE, "#d63a2f", 2) + circle(8, 8, 3, WHITE, "#d63a2f", 2)
            + circle(8, 8, 1, "#d63a2f"))


def hourglass():
    return (px(3, 1, 10, 1, "#7a4a24") + px(3, 14, 10, 1, "#7a4a24")
            + path("M4.5 2 Q4.5 6 8 8 Q11.5 6 11.5 2 M4.5 14 Q4.5 10 8 8 Q11.5 10 11.5 14",
                   "#e8f2fa", "#5b6b80")
            + poly([(6, 13.5), (8, 10.5), (10, 13.5)], "#e0b050"))


def bomb():
    return (circle(7, 10, 5, "#2a2f38") + circle(5.5, 8.5, 1.2, "#6b7078")
            + path("M10 6 Q11 3 13 3", stroke="#8a5a32", width=1.2) + star("#f7a01a", 13.5, 2.5, 2.5, 1))


def flame():
    return (path("M8 15 Q2.5 15 2.5 10 Q2.5 6 6 1.5 Q6.5 5 8.5 6 Q9 3.5 10.5 3 Q13.5 7 13.5 10 "
                 "Q13.5 15 8 15 Z", "#f0641e", "#a8380c")
            + path("M8 14.5 Q5.5 14.5 5.5 12 Q5.5 10 8 8 Q10.5 10 10.5 12 Q10.5 14.5 8 14.5 Z",
                   "#f7c823"))


def snowflake():
    c = "#3a8ad8"
    d = ""
    for k in range(3):
        a = k * math.pi / 3 + math.pi / 2
        x, y = 6.5 * math.cos(a), 6.5 * math.sin(a)
        d += "M%g %g L%g %g " % (8 - x, 8 - y, 8 + x, 8 + y)
    return path(d, stroke=c, width=1.5) + circle(8, 8, 1.5, WHITE, c)


def umbrella():
    c = "#8546c0"
    return (path("M1 8 Q1 1.5 8 1.5 Q15 1.5 15 8 Q13 6.5 11.5 8 Q10 6.5 8 8 Q6 6.5 4.5 8 Q3 6.5 1 8 Z",
                 c, dark(c))
            + path("M8 8 V13 Q8 14.5 6.5 14.5 Q5 14.5 5 13", stroke=INK, width=1.2))


def sticky():
    c = "#f7e25a"
    return (poly([(1.5, 1.5), (14.5, 1.5), (14.5, 10.5), (10.5, 14.5), (1.5, 14.5)], c, "#a08a10")
            + poly([(10.5, 14.5), (10.5, 10.5), (14.5, 10.5)], "#e0c830", "#a08a10")
            + hline(4, 11, 5, "#a08a10") + hline(4, 11, 8, "#a08a10"))


def checkbox(on):
    inside = path("M4.5 8 L7 10.5 L11.5 5", stroke="#2a9a34", width=2) if on else ""
    return box(2, 2, 12, 12, WHITE, "#4a5a70") + inside


def map_pin():
    c = "#d63a2f"
    return path("M8 15 Q3 9 3 6 A5 5 0 0 1 13 6 Q13 9 8 15 Z", c, dark(c)) + circle(8, 6, 2, WHITE)


def eye():
    return (path("M1 8 Q8 1 15 8 Q8 15 1 8 Z", WHITE, "#3a4a5e") + circle(8, 8, 3, "#3a8ad8")
            + circle(8, 8, 1.3, INK))


def crown():
    c = "#e6b417"
    return (poly([(1.5, 4.5), (5, 8), (8, 2.5), (11, 8), (14.5, 4.5), (13.5, 13.5), (2.5, 13.5)],
                 c, dark(c)) + px(3, 11, 10, 1, dark(c, 0.25)))


def coin():
    c = "#e6b417"
    return (circle(8, 8, 6.5, c, dark(c)) + circle(8, 8, 4.5, "none", dark(c, 0.2))
            + glyph("S", 7, 5, dark(c, 0.35), 1) + vline(8, 4, 11, dark(c, 0.35)))


def gift():
    return (box(2, 6, 12, 9, "#d63a2f", dark("#d63a2f")) + box(1, 4, 14, 3, "#e05a4a", dark("#d63a2f"))
            + px(7, 4, 2, 11, "#f7c823") + path("M8 4 Q5 0.5 4 3 Q4 4 8 4 Q11 0.5 12 3 Q12 4 8 4",
                                                  stroke="#c09010"))


def arrow_dir(direction, c="#2f6fd6"):
    base = [(8, 1.5), (14.5, 8), (10.5, 8), (10.5, 14.5), (5.5, 14.5), (5.5, 8), (1.5, 8)]
    turns = {"up": 0, "right": 1, "down": 2, "left": 3}[direction]
    pts = base
    for _ in range(turns):
        pts = [(16 - y, x) for (x, y) in pts]
    return poly(pts, c, dark(c))


def book_stack():
    return (box(2, 11, 12, 4, "#2f6fd6", dark("#2f6fd6")) + box(3, 7, 11, 4, "#33a03c", dark("#33a03c"))
            + box(1, 3, 12, 4, "#d63a2f", dark("#d63a2f")) + hline(2, 11, 5, WHITE))


def phone():
    c = "#3a4a5e"
    return (box(4, 1, 8, 14, c, dark(c), 1.5) + px(5, 3, 6, 8, "#8fc4f0") + px(7, 12, 2, 1, WHITE))


def printer():
    return (box(4, 1, 8, 5, WHITE, "#6b7078") + box(1, 5, 14, 7, "#8a929c", "#4a5260")
            + box(4, 10, 8, 5, WHITE, "#6b7078") + px(12, 7, 2, 1, "#33a03c"))


def link():
    c = "#5b6b80"
    return (path("M6 5.5 H4 A2.5 2.5 0 0 0 4 10.5 H7 A2.5 2.5 0 0 0 9.5 8", stroke=c, width=1.6)
            + path("M10 10.5 H12 A2.5 2.5 0 0 0 12 5.5 H9 A2.5 2.5 0 0 0 6.5 8", stroke=c, width=1.6))


def wrench():
    c = "#7a8590"
    return (path("M3 13 L9 7", stroke=c, width=2.6) + circle(10.5, 5.5, 3.5, c)
            + circle(11.5, 4.5, 1.6, WHITE))


def scissors():
    c = "#d63a2f"
    return (path("M5 11 L12.5 1.5 M11 11 L3.5 1.5", stroke="#6b7078", width=1.4)
            + circle(4.5, 12.5, 2, WHITE, c, 1.4) + circle(11.5, 12.5, 2, WHITE, c, 1.4))


def ghost():
    return (path("M2.5 15 V7 A5.5 5.5 0 0 1 13.5 7 V15 L11.5 13 L9.5 15 L8 13 L6.5 15 L4.5 13 Z",
                 WHITE, "#6b7078") + px(5, 6, 2, 2, INK) + px(9, 6, 2, 2, INK))


def bug():
    c = "#4a3a2a"
    return (path("M2 5 L5 7 M14 5 L11 7 M1.5 10 H4.5 M14.5 10 H11.5 M2 15 L5 12.5 M14 15 L11 12.5 "
                 "M6.5 3 L5 1 M9.5 3 L11 1", stroke=c, width=1)
            + ellipse(8, 10, 3.5, 5, "#d63a2f", c) + circle(8, 4.5, 2.5, c)
            + line(8, 5.5, 8, 15, c, 1))


def anchor():
    c = "#3a4a5e"
    return (circle(8, 3, 1.7, "none", c, 1.3) + path("M8 4.5 V14.5 M5 7 H11 M2.5 9.5 Q3 14.5 8 14.5 "
                                                     "Q13 14.5 13.5 9.5", stroke=c, width=1.5))


def headphones():
    c = "#3a4a5e"
    return (path("M2.5 11 V8 A5.5 5.5 0 0 1 13.5 8 V11", stroke=c, width=1.5)
            + box(1, 9, 4, 6, "#d63a2f", dark("#d63a2f"), 1) + box(11, 9, 4, 6, "#d63a2f", dark("#d63a2f"), 1))


def bars_list():
    c = "#3a4a5e"
    return "".join(px(1, y, 3, 3, "#2f6fd6") + px(5, y + 1, 10, 1, c) for y in (2, 7, 12))


def pages_stack():
    return (box(5, 1, 10, 12, light("#858a90", 0.7), "#858a90")
            + '<g transform="translate(-2 1)">' + page("#2f6fd6") + "</g>")


def package():
    c = "#c08850"
    return (poly([(1.5, 5.5), (8, 2.5), (14.5, 5.5), (14.5, 12.5), (8, 15), (1.5, 12.5)], c, dark(c))
            + path("M1.5 5.5 L8 8.5 L14.5 5.5 M8 8.5 V15", stroke=dark(c))
            + path("M4.5 4 L11 7", stroke=light(c, 0.6), width=1.5))


def ruler():
    c = "#e8c050"
    return (poly([(1, 11), (11, 1), (15, 5), (5, 15)], c, dark(c))
            + path("M4 10 L5.5 11.5 M6 8 L7 9 M8 6 L9.5 7.5 M10 4 L11 5", stroke=dark(c)))


def pictograms():
    """The 155 icons from index 32 on, in their fixed order."""
    out = []
    out += [folder(c) for _, c in EIGHT]
    out += [folder_open(c) for _, c in EIGHT]
    out += [face(k) for k in ("smile", "sad", "neutral", "wink", "surprised", "laugh", "cool",
                              "angry", "sleepy")]
    out += [face("smile", "#8fd460"), face("sad", "#f08a5a")]
    out += [star(c) for c in ("#f7c823", "#d63a2f", "#2f6fd6", "#33a03c")]
    out += [heart(c) for c in ("#e0303a", "#f080b0", "#8546c0")]
    out += [flag(c) for c in ("#d63a2f", "#33a03c", "#2f6fd6", "#f7c823", "#2a2f38", "#f08a1a")]
    out += [check(), cross(), plus_circle(), minus_circle(), warning(),
            round_badge("?", "#2f6fd6"), round_badge("i", "#2f6fd6"), round_badge("!", "#d63a2f"),
            stop_sign(), forbidden()]
    out += [bell(), key(), lock(), lock(open_=True), clock(), bulb(), envelope(), camera(),
            music_note(), pencil(), magnifier(), gear(), house(), calendar(), pushpin(),
            pushpin("#2f6fd6"), paperclip(), bookmark(), bookmark("#2f6fd6"), trophy(), cup(),
            globe(), tag(), tag("#33a03c"), gem(), moon(), sun(), cloud(), lightning(), drop(),
            tree(), flower(), person(), person("#d63a2f"), people(), bar_chart(), pie_chart(),
            database(), floppy(), monitor(), film(), picture(), speech(), battery(), shield(),
            target(), hourglass(), bomb(), flame(), snowflake(), umbrella(), sticky(),
            checkbox(True), checkbox(False), map_pin(), eye(), crown(), coin(), gift(),
            arrow_dir("up"), arrow_dir("down"), arrow_dir("left"),
            arrow_dir("up", "#33a03c"), arrow_dir("down", "#d63a2f"), book_stack(), phone(),
            printer(), link(), wrench(), scissors(), ghost(), bug(), anchor(), headphones(),
            bars_list(), pages_stack(), gear("#c08a30"), package(), ruler()]
    out += [bullet(c) for _, c in EIGHT]
    out += [badge(d, "#2f6fd6") for d in "123456789"]
    out += [badge(d, "#d63a2f") for d in "123456789"]
    return out


def all_icons():
    icons = [notebook_closed(c) for _, c in EIGHT]
    icons += [notebook_open(c) for _, c in EIGHT]
    icons += [page(c) for _, c in EIGHT]
    icons += [arrow(c) for _, c in EIGHT]
    icons += pictograms()
    return icons


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder_out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "src", "display", "render", "tree_icons")
    icons = all_icons()
    if len(icons) != 187:
        sys.exit("expected 187 icons, made %d" % len(icons))
    os.makedirs(folder_out, exist_ok=True)
    for i, body in enumerate(icons):
        with open(os.path.join(folder_out, "TVO_%04d.svg" % i), "w", encoding="ascii") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" '
                    'viewBox="0 0 16 16">\n%s\n</svg>\n' % body.replace("/><", "/>\n<"))
    qrc = os.path.join(folder_out, "..", "tree_icons.qrc")
    with open(qrc, "w", encoding="ascii") as f:
        f.write("<!DOCTYPE RCC>\n<!-- Written by tools/make-tree-icons.py -->\n"
                '<RCC version="1.0">\n<qresource prefix="/tree_icons">\n')
        for i in range(len(icons)):
            f.write('    <file alias="TVO_%04d">tree_icons/TVO_%04d.svg</file>\n' % (i, i))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
