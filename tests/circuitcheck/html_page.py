#!/usr/bin/env python3
"""The check's HTML report as its readers see it: html5lib for the page (or the DOM a browser
dumps), the PNG of a browser's screenshot read pixel by pixel.

  html_page.py valid PAGE          html5lib in strict mode: silent, or the first error, status 1
  html_page.py pins PAGE           a line per pin: "N X Y marked|plain" (the mark's centre)
  html_page.py text PAGE ID        the text of the element with that id
  html_page.py red PNG PAGE R      a line per pin of PAGE: "N marked|plain SHARE", the share of
                                   red pixels in the disc of radius R around its mark's centre
                                   in percent; then "all - COUNT", the picture's red pixels
"""
import re
import struct
import sys
import zlib

import html5lib


def parse(path, strict=False):
    with open(path, "rb") as page:
        return html5lib.HTMLParser(strict=strict, namespaceHTMLElements=False).parse(page)


def elements(tree):
    yield from tree.iter()


def pin_spots(path):
    """(pin, x, y, marked) for each pin's group of the page."""
    for element in elements(parse(path)):
        found = re.fullmatch(r"pin-(\d+)", element.get("id", ""))
        if not found:
            continue
        x, y = re.fullmatch(r"translate\((-?\d+) (-?\d+)\)", element.get("transform")).groups()
        marked = "marked" in element.get("class", "").split()
        yield int(found.group(1)), int(x), int(y), marked


def pins(path):
    for pin, x, y, marked in pin_spots(path):
        print(pin, x, y, "marked" if marked else "plain")


def text(path, wanted):
    for element in elements(parse(path)):
        if element.get("id") == wanted:
            sys.stdout.write("".join(element.itertext()))
            return
    sys.exit("no element with id " + wanted)


def png_pixels(path):
    """Width, height and rows of (r, g, b) for an 8-bit RGB or RGBA PNG, not interlaced."""
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + " is no PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit("unexpected PNG kind %d/%d/%d" % (depth, colour, interlace))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + guess) & 0xFF
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def is_red(pixel):
    r, g, b = pixel
    return r >= 150 and g <= 80 and b <= 80


def red(path, page, radius):
    width, height, rows = png_pixels(path)
    for pin, cx, cy, marked in pin_spots(page):
        inside = [rows[y][x] for y in range(max(cy - radius, 0), min(cy + radius + 1, height))
                  for x in range(max(cx - radius, 0), min(cx + radius + 1, width))
                  if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2]
        share = 100 * sum(map(is_red, inside)) // max(len(inside), 1)
        print(pin, "marked" if marked else "plain", share)
    print("all", "-", sum(is_red(p) for row in rows for p in row))


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "valid":
        try:
            parse(args[0], strict=True)
        except html5lib.html5parser.ParseError as error:
            sys.exit("html5lib: %s" % error)
    elif command == "pins":
        pins(args[0])
    elif command == "text":
        text(args[0], args[1])
    elif command == "red":
        red(args[0], args[1], int(args[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
