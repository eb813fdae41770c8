#!/usr/bin/env python3
"""Draw the launcher proxy icon and write it as a multi-size .ico.

Design: a rounded-square badge with a deep teal-to-blue vertical gradient and
a bold white chevron pointing right ("launch"). Every size is drawn from the
same vector geometry, anti-aliased by supersampling. Standard library only;
the output is byte-for-byte deterministic.

Usage: python3 make_icon.py [OUTPUT.ico] [--png-dir DIR]
"""
import argparse
import math
import os
import struct
import zlib

SIZES = (256, 48, 32, 16)  # 256 is stored as PNG, the rest as 32-bit DIBs
TOP = (0x1C, 0x8C, 0x9E)     # badge gradient, top
BOTTOM = (0x0B, 0x3D, 0x66)  # badge gradient, bottom
WHITE = (0xFF, 0xFF, 0xFF)
# Chevron polyline in unit coordinates (y grows downwards).
CHEVRON = ((0.40, 0.27), (0.63, 0.50), (0.40, 0.73))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    ex, ey = px - ax - t * dx, py - ay - t * dy
    return math.sqrt(ex * ex + ey * ey)


def geometry(size):
    # The margin is snapped to whole pixels so the badge edges stay crisp, and
    # small sizes get a relatively heavier stroke to stay legible at 16 px.
    margin = round(0.03 * size) / size
    stroke = max(0.15, 2.4 / size)
    return margin, 0.21, stroke / 2


def render(size):
    """Return straight-alpha RGBA rows, top row first, as a bytearray."""
    margin, radius, half = geometry(size)
    ss = 4 if size >= 128 else 8
    segs = list(zip(CHEVRON, CHEVRON[1:]))
    lo, hi = margin + radius, 1.0 - margin - radius
    out = bytearray()
    for y in range(size):
        for x in range(size):
            r = g = b = a = 0.0
            for sy in range(ss):
                v = (y + (sy + 0.5) / ss) / size
                for sx in range(ss):
                    u = (x + (sx + 0.5) / ss) / size
                    # Rounded square: distance from the inner core rectangle.
                    qx = max(lo - u, 0.0, u - hi)
                    qy = max(lo - v, 0.0, v - hi)
                    if qx * qx + qy * qy > radius * radius:
                        continue
                    if any(seg_dist(u, v, *p, *q) <= half for p, q in segs):
                        c = WHITE
                    else:
                        t = (v - margin) / (1.0 - 2 * margin)
                        c = [TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3)]
                    r += c[0]
                    g += c[1]
                    b += c[2]
                    a += 1.0
            if a:
                out += bytes((round(r / a), round(g / a), round(b / a),
                              round(255 * a / (ss * ss))))
            else:
                out += b"\0\0\0\0"
    return out


def png(size, rgba):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    stride = size * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(size))
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(size, rgba):
    """Classic icon DIB: header, bottom-up BGRA, then 1-bpp AND mask."""
    stride = size * 4
    mask_stride = (size + 31) // 32 * 4
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(size)):
        row = rgba[y * stride:(y + 1) * stride]
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico(images):
    """images: list of (size, payload) in directory order."""
    offset = 6 + 16 * len(images)
    head = struct.pack("<HHH", 0, 1, len(images))
    body = b""
    for size, data in images:
        head += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                            len(data), offset)
        offset += len(data)
        body += data
    return head + body


def main():
    default = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "proxy.ico")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("output", nargs="?", default=default)
    ap.add_argument("--png-dir", help="also write each size as icon-<N>.png here")
    args = ap.parse_args()

    images = []
    for size in SIZES:
        rgba = render(size)
        if args.png_dir:
            os.makedirs(args.png_dir, exist_ok=True)
            with open(os.path.join(args.png_dir, "icon-%d.png" % size), "wb") as f:
                f.write(png(size, rgba))
        images.append((size, png(size, rgba) if size >= 256 else dib(size, rgba)))
    with open(args.output, "wb") as f:
        f.write(ico(images))
    print("wrote", args.output)


if __name__ == "__main__":
    main()
