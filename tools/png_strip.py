#!/usr/bin/env python3
"""Sets indexed PNG frames (as `somnara record` writes them) side by side, 2 pixels apart, in one
RGB PNG: python3 png_strip.py OUT.png FRAME.png...

Each frame keeps its own palette, which is why the strip is RGB. Only the standard library is
used, so the pictures can be made again on any machine that builds the project."""

import struct
import sys
import zlib

GAP = 2  # pixels of black between two frames


def chunks(data):
    position = 8  # past the signature
    while position < len(data):
        (length,) = struct.unpack(">I", data[position : position + 4])
        kind = data[position + 4 : position + 8]
        yield kind, data[position + 8 : position + 8 + length]
        position += 12 + length


def unfilter(raw, width, height):
    """The rows of an 8-bit, one-byte-per-pixel image, with PNG's five row filters undone."""
    rows, previous, position = [], bytearray(width), 0
    for _ in range(height):
        kind, row = raw[position], bytearray(raw[position + 1 : position + 1 + width])
        position += 1 + width
        for x in range(width):
            left = row[x - 1] if x else 0
            up = previous[x]
            corner = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                a, b, c = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                best = left if a <= b and a <= c else up if b <= c else corner
                row[x] = (row[x] + best) & 255
        rows.append(row)
        previous = row
    return rows


def read_indexed(path):
    with open(path, "rb") as file:
        data = file.read()
    header, palette, compressed = None, b"", b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 3 or interlace != 0:
        sys.exit(f"png_strip: {path}: not an 8-bit indexed PNG without interlacing")
    rows = unfilter(zlib.decompress(compressed), width, height)
    return width, height, [b"".join(palette[3 * i : 3 * i + 3] for i in row) for row in rows]


def write_rgb(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        file.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    frames = [read_indexed(path) for path in sys.argv[2:]]
    height = max(frame[1] for frame in frames)
    width = sum(frame[0] for frame in frames) + GAP * (len(frames) - 1)
    rows = []
    for y in range(height):
        parts = []
        for index, (frame_width, frame_height, frame_rows) in enumerate(frames):
            if index:
                parts.append(b"\x00\x00\x00" * GAP)
            parts.append(frame_rows[y] if y < frame_height else b"\x00\x00\x00" * frame_width)
        rows.append(b"".join(parts))
    write_rgb(sys.argv[1], width, height, rows)


main()
