#!/usr/bin/env python3
"""Draws the start-up picture and the icons as 16-colour BMP and ICO files.

Run from this folder; the outputs are committed as source resources:
logo.bmp and vlxw.ico here, frame.ico and sheet.ico in resources/z5wheap/.
"""
import struct

# The 16 colours of the standard VGA palette.
PAL = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, NAVY, TEAL, SILVER, GREY, RED, GREEN, YELLOW, BLUE, CYAN, WHITE = 0, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PAL)


def pack4(pix, w, h):
    """Rows bottom-up, 4 bits per pixel, each row padded to 4 bytes."""
    stride = ((w * 4 + 31) // 32) * 4
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            v = pix[y][x] & 15
            if x % 2 == 0:
                row[x // 2] |= v << 4
            else:
                row[x // 2] |= v
        out += row
    return bytes(out)


def write_bmp(path, pix, w, h):
    bits = pack4(pix, w, h)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    off = 14 + len(info) + 64
    head = struct.pack("<2sIHHI", b"BM", off + len(bits), 0, 0, off)
    with open(path, "wb") as f:
        f.write(head + info + palette_bytes() + bits)


def write_ico(path, pix, mask):
    w = h = 32
    xor = pack4(pix, w, h)
    andbits = bytearray()
    for y in range(h - 1, -1, -1):
        row = 0
        for x in range(w):
            if mask[y][x]:
                row |= 1 << (31 - x)
        andbits += struct.pack(">I", row)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0, len(xor) + len(andbits), 0, 0, 16, 0)
    img = info + palette_bytes() + xor + bytes(andbits)
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(img), 22)
    with open(path, "wb") as f:
        f.write(head + img)


def rect(pix, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(len(pix), y1)):
        for x in range(max(0, x0), min(len(pix[0]), x1)):
            pix[y][x] = c


def logo():
    w, h = 540, 310
    pix = [[WHITE] * w for _ in range(h)]
    # A navy band across the top with a thin teal rule under it.
    rect(pix, 0, 0, w, 118, NAVY)
    rect(pix, 0, 118, w, 122, TEAL)
    # A small sheet on the band: a white grid of cells with a header row.
    gx, gy, cw, ch = 24, 20, 44, 16
    for r in range(5):
        for c in range(4):
            x, y = gx + c * cw, gy + r * ch
            rect(pix, x, y, x + cw - 1, y + ch - 1, SILVER if r == 0 else WHITE)
    rect(pix, gx + cw, gy + 2 * ch, gx + 2 * cw - 1, gy + 3 * ch - 1, YELLOW)
    # A bar chart rising on the right of the band.
    base = 104
    for i, (hgt, col) in enumerate([(30, CYAN), (48, GREEN), (40, YELLOW), (66, RED), (80, CYAN)]):
        x = 330 + i * 38
        rect(pix, x, base - hgt, x + 26, base, col)
        rect(pix, x + 26, base - hgt + 4, x + 30, base, BLACK)
    rect(pix, 320, base, 526, base + 2, WHITE)
    # Light panel for the texts, a rule above the legal notice, a frame.
    rect(pix, 0, 122, w, h, WHITE)
    rect(pix, 15, 228, 525, 229, SILVER)
    # A small line chart in a framed box beside the slogan.
    rect(pix, 300, 138, 526, 214, SILVER)
    rect(pix, 302, 140, 524, 212, WHITE)
    for gy in range(150, 212, 15):
        rect(pix, 306, gy, 520, gy + 1, SILVER)
    pts = [(312, 200), (348, 186), (384, 192), (420, 170), (456, 176), (492, 156), (516, 150)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for t in range(steps + 1):
            x = x0 + (x1 - x0) * t // steps
            y = y0 + (y1 - y0) * t // steps
            rect(pix, x, y, x + 2, y + 2, NAVY)
    for (x, y) in pts:
        rect(pix, x - 2, y - 2, x + 4, y + 4, RED)
    for x in range(w):
        pix[0][x] = pix[h - 1][x] = BLACK
    for y in range(h):
        pix[y][0] = pix[y][w - 1] = BLACK
    return pix, w, h


def icon(kind):
    pix = [[BLACK] * 32 for _ in range(32)]
    mask = [[1] * 32 for _ in range(32)]

    def put(x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                pix[y][x] = c
                mask[y][x] = 0

    put(2, 4, 30, 28, BLACK)
    put(3, 5, 29, 27, WHITE)
    put(3, 5, 29, 9, NAVY if kind != "sheet" else TEAL)
    for x in range(3, 29, 6):
        put(x, 9, x + 1, 27, SILVER)
    for y in range(9, 27, 4):
        put(3, y, 29, y + 1, SILVER)
    if kind != "sheet":
        put(8, 20, 12, 26, BLUE)
        put(14, 15, 18, 26, GREEN)
        put(20, 12, 24, 26, RED)
    return pix, mask


if __name__ == "__main__":
    p, w, h = logo()
    write_bmp("logo.bmp", p, w, h)
    write_ico("vlxw.ico", *icon("app"))
    write_ico("../resources/z5wheap/frame.ico", *icon("app"))
    write_ico("../resources/z5wheap/sheet.ico", *icon("sheet"))
