#!/usr/bin/env python3
"""Writes colours.txt, the colour table text embedded in the module.

One colour a row: red green blue index "name" weight style "tag", CR LF line
ends, ASCII. The loader keeps red, green, blue and the name; the rest is for
people reading the file. Run it from anywhere: it writes beside itself.
"""
import math
import os
from fractions import Fraction as F


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def ramp(names_numbers, first, last):
    lo, hi = names_numbers[0][1], names_numbers[-1][1]
    return [(name, lerp(first, last, F(n - lo, hi - lo))) for name, n in names_numbers]


BASE = [
    ("black", (0, 0, 0)), ("red", (255, 0, 0)), ("green", (0, 255, 0)),
    ("blue", (0, 0, 255)), ("cyan", (0, 255, 255)), ("yellow", (255, 255, 0)),
    ("magenta", (255, 0, 255)), ("white", (255, 255, 255)), ("orange", (255, 165, 0)),
    ("dark_green", (30, 155, 0)), ("purple", (170, 42, 250)), ("dark_red", (210, 20, 0)),
    ("grey", (240, 220, 250)), ("dark_blue", (60, 60, 200)),
    ("off_yellow", (240, 240, 170)), ("brown", (150, 90, 0)),
]


def channel_ramps():
    rows = []
    for word, mask in (("red", (1, 0, 0)), ("green", (0, 1, 0)), ("blue", (0, 0, 1)),
                       ("cyan", (0, 1, 1)), ("magenta", (1, 0, 1))):
        for n in range(32, 249, 8):
            rows.append(("%s_%03d" % (word, n), tuple(n * m for m in mask)))
    for n in range(31, 248, 8):
        rows.append(("yellow_%03d" % n, (n, n, 0)))
    return rows


ORANGE = [13, 18, 22, 27, 31, 36, 40, 45, 50, 54, 59, 63, 68, 72, 77, 81, 86, 90, 95, 99]
PURPLE = [25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93]
GREY = [38, 48, 57, 67, 76, 86, 96, 105, 115, 124, 134, 144, 153, 163, 173, 182, 192, 201,
        211, 221, 230, 240]

MATERIALS = [
    ("grass", (52, 67, 8)), ("grass1", (76, 112, 24)), ("grass2", (98, 140, 40)),
    ("concrete1", (190, 190, 182)), ("concrete2", (168, 166, 158)),
    ("sky", (206, 207, 255)), ("steel", (150, 158, 166)), ("steel blue", (70, 130, 180)),
    ("stone1", (142, 128, 110)), ("stone2", (120, 110, 98)), ("dirt1", (120, 88, 56)),
    ("dirt2", (96, 72, 48)), ("sand1", (220, 200, 150)), ("sand2", (196, 176, 128)),
    ("rock1", (96, 92, 86)), ("rock2", (88, 84, 80)), ("batter", (132, 120, 72)),
    ("concrete", (180, 180, 172)), ("paving", (160, 150, 140)),
    ("rd bitumen", (65, 72, 78)), ("rd asphalt", (44, 49, 53)),
    ("rd shoulder", (146, 162, 175)), ("water1", (11, 145, 234)),
    ("water2", (30, 110, 180)), ("colourbond", (96, 112, 96)),
    ("roof tile grey", (112, 112, 116)), ("roof tile red", (160, 64, 48)),
    ("roof tile green", (64, 96, 72)), ("h dark blue", (24, 40, 88)),
    ("h caramel", (176, 120, 64)), ("h light brown", (170, 130, 90)),
    ("h cream", (240, 230, 200)), ("h beige", (220, 205, 170)),
    ("h dark green", (30, 70, 40)), ("rd asphalt2", (44, 49, 53)),
    ("ballast", (146, 162, 175)),
]


def hue_rgb(hue, saturation, value):
    """Exact HSV to 0..255, rounding down as the public colour index tables do."""
    sextant, rest = divmod(F(hue), 60)
    f = rest / 60
    c = [(1, f, 0), (1 - f, 1, 0), (0, 1, f), (0, 1 - f, 1), (f, 0, 1), (1, 0, 1 - f)][int(sextant)]
    return tuple(math.floor((255 - (255 - F(x) * 255) * saturation) * value) for x in c)


def colour_index(i):
    """The public 256-entry colour index palette: nine fixed colours, then 24 hues in
    groups of ten (full and half saturation over five falling brightnesses), then
    six greys."""
    fixed = [(0, 0, 0), (255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (0, 0, 255),
             (255, 0, 255), (255, 255, 255), (128, 128, 128), (192, 192, 192)]
    if i < 10:
        return fixed[i]
    if i >= 250:
        g = [51, 91, 132, 173, 214, 255][i - 250]
        return (g, g, g)
    k = i % 10
    value = [F(1), F(4, 5), F(3, 5), F(1, 2), F(3, 10)][k // 2]
    saturation = F(1, 2) if k % 2 else F(1)
    return hue_rgb((i - 10) // 10 * 15, saturation, value)


HUE_WORDS = [(15, "red"), (40, "amber"), (70, "yellow"), (100, "lime"), (150, "green"),
             (170, "sea green"), (200, "cyan"), (230, "sky blue"), (255, "blue"),
             (285, "violet"), (320, "magenta"), (345, "pink"), (360, "red")]


def second_palette():
    """The second 256-colour palette: twelve fixed colours, 22 hues in eleven shades
    each (full and pale saturation over falling brightness), then light grey and
    black."""
    fixed = [((255, 255, 255), "white"), ((0, 0, 255), "blue"), ((0, 255, 0), "green"),
             ((255, 0, 0), "red"), ((255, 255, 0), "yellow"), ((255, 0, 255), "magenta"),
             ((255, 127, 0), "orange"), ((0, 255, 255), "cyan"),
             ((64, 64, 64), "dim grey"), ((192, 192, 192), "light grey"),
             ((254, 0, 96), "rose"), ((160, 224, 0), "yellow green")]
    rows = list(fixed)
    for k in range(242):
        shade, step = divmod(k, 22)
        hue = F(step * 360, 22)
        saturation = F(2, 3) if shade % 2 else F(1)
        value = 1 - F(shade * 8, 125)
        word = next(w for limit, w in HUE_WORDS if hue < limit)
        if saturation < 1:
            word = "pale " + word
        if shade >= 7:
            word = "dark " + word
        elif shade <= 1:
            word = "bright " + word
        rows.append((hue_rgb(hue, saturation, value), word))
    rows.append(((192, 192, 192), "light grey"))
    rows.append(((0, 0, 0), "black"))
    return rows


def main():
    plain = BASE + channel_ramps()
    plain += ramp([("orange_%d" % n, n) for n in ORANGE], (34, 22, 0), (254, 164, 0))
    plain += ramp([("purple_%d" % n, n) for n in PURPLE], (42, 10, 62), (159, 39, 234))
    plain += ramp([("grey_%03d" % n, n) for n in GREY], (36, 33, 38), (230, 211, 240))

    # Indices: the base colours from 0, each further group from its own hundred.
    groups = [len(BASE)] + [28] * 6 + [len(ORANGE), len(PURPLE), len(GREY)]
    indices = []
    for number, size in enumerate(groups):
        indices += [100 * number + i for i in range(size)]
    lines = []
    for index, (name, (r, g, b)) in zip(indices, plain):
        lines.append('%d %d %d %d "%s" 0 0 ""' % (r, g, b, index, name))

    aligned = [(1000 + i, name, rgb, 1, 0, "mat", None) for i, (name, rgb) in enumerate(MATERIALS)]
    aligned += [(2000 + i, "acad %03d" % i, colour_index(i), 1, 0, "aci", None)
                for i in range(256)]
    aligned += [(3000 + i, "mstn %03d" % i, rgb, 1, 0, "tbl", words)
                for i, (rgb, words) in enumerate(second_palette())]
    for index, name, (r, g, b), weight, style, tag, words in aligned:
        line = '%3d %3d %3d  %5d  %-19s %2d %2d  %-5s' % (r, g, b, index, '"%s"' % name,
                                                            weight, style, '"%s"' % tag)
        if words:
            line += '  // ' + words
        lines.append(line.rstrip(' '))

    text = ''.join(line + '\r\n' for line in lines)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'colours.txt'), 'wb') as f:
        f.write(text.encode('ascii'))


if __name__ == '__main__':
    main()
