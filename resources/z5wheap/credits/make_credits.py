# Writes the sprite strips of the credits window (bars.bmp, at.bmp) into
# this folder and its scrambled texts into ../credits_text.rc (run by hand
# when they change). A text is stored as the marker byte, its bytes each
# combined with the mask, and the marker again.
import struct, os
OUT = os.path.dirname(os.path.abspath(__file__))
MARKER, MASK = 0x7F, 0xA5

# The sixteen colours of the strips.
PALETTE = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
           (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
BLACK, GREEN, NAVY, GREY, RED, YELLOW, BLUE, WHITE, LIGHT = 0, 2, 4, 8, 9, 11, 12, 15, 7

def strip(w, h, frames):
    return [[WHITE] * w for _ in range(h * frames)]

def rect(img, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = c

def write_bmp(name, img):
    h, w = len(img), len(img[0])
    row = (w * 4 + 31) // 32 * 4
    bits = b''
    for y in reversed(range(h)):
        line = bytearray(row)
        for x in range(w):
            v = img[y][x]
            line[x // 2] |= v << 4 if x % 2 == 0 else v
        bits += bytes(line)
    colours = b''.join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(bits), 0, 0, 16, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(colours) + len(bits), 0, 0, 14 + 40 + 64)
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(head + info + colours + bits)

# A little bar chart on a sheet whose bars grow and shrink: 4 frames of
# 32 x 32, one above the other.
def bars():
    img = strip(32, 32, 4)
    heights = [(8, 14, 20), (12, 20, 10), (18, 10, 14), (14, 16, 22)]
    for f, hs in enumerate(heights):
        top = f * 32
        rect(img, 1, top + 1, 30, top + 30, LIGHT)
        for x in range(1, 31):
            img[top + 1][x] = img[top + 30][x] = BLACK
        for y in range(top + 1, top + 31):
            img[y][1] = img[y][30] = BLACK
        for i, (hh, c) in enumerate(zip(hs, (RED, GREEN, BLUE))):
            x0 = 5 + i * 8
            rect(img, x0, top + 27 - hh, x0 + 5, top + 27, c)
        for x in range(3, 29):
            img[top + 28][x] = BLACK
    return img

# An "@" that blinks between two colours: 2 frames of 24 x 24.
AT = ["..######..",
      ".#......#.",
      "#..####..#",
      "#.#...#..#",
      "#.#...#..#",
      "#.#...#..#",
      "#..###.##.",
      ".#........",
      "..######.."]
def at():
    img = strip(24, 24, 2)
    for f, c in enumerate((NAVY, RED)):
        for j, line in enumerate(AT):
            for i, ch in enumerate(line):
                if ch == '#':
                    rect(img, 2 + 2 * i, f * 24 + 3 + 2 * j, 3 + 2 * i, f * 24 + 4 + 2 * j, c)
    return img

# The texts: 1 the paragraphs of the title pane, 2 the scrolling lines.
TEXTS = {
    1: ["VLXW Spreadsheet",
        "256 sheets of 256 columns by 8,192 rows, recalculated while you wait for nothing.",
        "Made by a small team, one subsystem at a time.",
        "Thank you for using it."],
    2: ["The shell and its scheduler", "The worksheet engine", "The @functions",
        "The command engine and the macros", "The windows and the cell painter",
        "The dialog manager and the chrome", "The sheet and data commands", "The files",
        "Printing", "Charts and drawings", "Queries", "Data exchange", "The add-in host",
        "", ],
}

def scramble(lines):
    plain = b''.join(l.encode('cp1252') + b'\0' for l in lines)
    if not plain.endswith(b'\0\0'):
        plain += b'\0'
    out = bytes(b ^ MASK for b in plain)
    assert MARKER not in out, 'a text byte would read as the closing marker'
    return bytes((MARKER,)) + out + bytes((MARKER,))

def write_texts():
    lines = ['// The scrambled texts of the credits window, written by credits/make_credits.py.']
    for k, v in TEXTS.items():
        data = scramble(v)
        lines.append('%d CREDTEXT' % k)
        lines.append('BEGIN')
        for i in range(0, len(data), 16):
            lines.append('  ' + ' '.join('BYTE 0x%02X' % b for b in data[i:i + 16]))
        lines.append('END')
    with open(os.path.join(OUT, '..', 'credits_text.rc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')

write_bmp('bars.bmp', bars())
write_bmp('at.bmp', at())
write_texts()
