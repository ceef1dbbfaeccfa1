#!/usr/bin/python3
"""Writes the grey twins 841-863 of the field pictures 801-823.

A field the realm only remembers from an earlier round is drawn with the
picture 40 numbers higher: the same artwork with every colour replaced by
the grey of the same luminance, so the motif stays recognisable but reads
as old news.  Edit the coloured file and run this script again; never edit
a grey file by hand.

    make_grey.py           rewrite the grey files next to this script
    make_grey.py --check   exit 1 if a grey file is missing or out of date
"""

import pathlib
import re
import sys

FIRST, LAST, OFFSET = 801, 823, 40

# Colour-bearing attributes; the pictures use presentation attributes only.
COLOUR_ATTR = re.compile(r'\b(fill|stroke|stop-color|color)="([^"]*)"')
NAMED = {"black": "#000000", "white": "#ffffff"}
PASS_THROUGH = {"none", "currentColor"}


def to_linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(linear):
    c = linear * 12.92 if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return max(0, min(255, round(c * 255)))


def grey_of(value, where):
    """The grey with the relative luminance of a #rgb or #rrggbb colour."""
    value = NAMED.get(value, value)
    m = re.fullmatch(r"#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})", value)
    if not m:
        # An unknown colour syntax would otherwise stay coloured in the grey set.
        raise ValueError(f"{where}: cannot turn colour {value!r} into grey")
    digits = m.group(1)
    if len(digits) == 3:
        digits = "".join(d * 2 for d in digits)
    r, g, b = (int(digits[i:i + 2], 16) for i in (0, 2, 4))
    y = 0.2126 * to_linear(r) + 0.7152 * to_linear(g) + 0.0722 * to_linear(b)
    v = to_srgb(y)
    return f"#{v:02x}{v:02x}{v:02x}"


def grey_svg(text, name):
    def replace(m):
        attr, value = m.group(1), m.group(2)
        if value in PASS_THROUGH or value.startswith("url("):
            return m.group(0)
        return f'{attr}="{grey_of(value, name)}"'

    body = COLOUR_ATTR.sub(replace, text)
    note = f"  <!-- Grey twin of {name}, written by make_grey.py. -->\n"
    head, sep, rest = body.partition(">\n")
    if not sep:
        raise ValueError(f"{name}: expected the <svg> element on a line of its own")
    return head + sep + note + rest


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = pathlib.Path(__file__).resolve().parent
    stale = []
    for number in range(FIRST, LAST + 1):
        source = folder / f"{number}.svg"
        target = folder / f"{number + OFFSET}.svg"
        try:
            wanted = grey_svg(source.read_text(encoding="utf-8"), source.name)
        except (OSError, ValueError) as error:
            print(f"make_grey.py: {error}", file=sys.stderr)
            return 1
        current = target.read_text(encoding="utf-8") if target.exists() else None
        if current == wanted:
            continue
        if check:
            stale.append(target.name)
        else:
            target.write_text(wanted, encoding="utf-8")
            print(f"wrote {target.name}")
    if stale:
        print("out of date (run make_grey.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
