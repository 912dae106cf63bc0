#!/usr/bin/env python3
"""Draws the version manager's pictures: button faces, list markers, icons
and cursors, as 16-colour Windows bitmaps, icons and cursors. Run it here to
redraw them; the files it writes are kept beside it."""
import struct

# The 16 colours of the standard palette, as (r, g, b).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, NAVY, GREY, DARK, RED, BLUE, YELLOW, WHITE, GREEN = 0, 4, 7, 8, 9, 12, 11, 15, 2

# A 5 x 7 pixel font for the pictograms.
FONT = {
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'W': ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    '+': ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    '-': ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    '>': ["10000", "01000", "00100", "00010", "00100", "01000", "10000"],
    '<': ["00001", "00010", "00100", "01000", "00100", "00010", "00001"],
    '?': ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    '!': ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    '*': ["00000", "10101", "01110", "11111", "01110", "10101", "00000"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
}


class Picture:
    def __init__(self, w, h, fill=GREY):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, filled=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if filled or x in (x0, x1) or y in (y0, y1):
                    self.put(x, y, c)

    def glyph(self, ch, x, y, c, scale=1):
        for r, row in enumerate(FONT[ch]):
            for k, bit in enumerate(row):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            self.put(x + k * scale + dx, y + r * scale + dy, c)

    def text(self, s, c, scale=1):
        width = len(s) * 6 * scale - scale
        x = (self.w - width) // 2
        y = (self.h - 7 * scale) // 2
        for ch in s:
            self.glyph(ch, x, y, c, scale)
            x += 6 * scale

    def rows4(self):
        """4-bit rows, bottom-up, each padded to 4 bytes."""
        out = b''
        stride = ((self.w * 4 + 31) // 32) * 4
        for y in range(self.h - 1, -1, -1):
            row = bytearray(stride)
            for x in range(self.w):
                row[x // 2] |= self.px[y][x] << (4 if x % 2 == 0 else 0)
            out += bytes(row)
        return out

    def mask(self, transparent):
        """The AND mask: 1 where the picture is transparent."""
        out = b''
        stride = ((self.w + 31) // 32) * 4
        for y in range(self.h - 1, -1, -1):
            row = bytearray(stride)
            for x in range(self.w):
                if self.px[y][x] == transparent:
                    row[x // 8] |= 0x80 >> (x % 8)
            out += bytes(row)
        return out


def palette_bytes():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)


def info_header(w, h, image_bytes):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, image_bytes, 0, 0, 16, 0)


def write_bmp(path, pic):
    bits = pic.rows4()
    header = info_header(pic.w, pic.h, len(bits)) + palette_bytes()
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(header) + len(bits), 0, 0, 14 + len(header)))
        f.write(header + bits)


def write_icon(path, pic, cursor=False, hotspot=(0, 0)):
    xor, andm = pic.rows4(), pic.mask(GREY if not cursor else DARK)
    image = info_header(pic.w, pic.h * 2, len(xor) + len(andm)) + palette_bytes() + xor + andm
    kind = 2 if cursor else 1
    a, b = (hotspot if cursor else (1, 4))
    entry = struct.pack('<BBBBHHII', pic.w, pic.h, 16, 0, a, b, len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, kind, 1) + entry + image)


def face(label, colour=NAVY, down=False, w=24, h=22):
    p = Picture(w, h)
    if down:
        p.rect(3, 3, w - 4, h - 4, WHITE, filled=True)
    p.text(label, colour)
    return p


# Button pictures: (first picture, label, colour, second picture's label or
# None for a push button's pressed face).
BUTTONS = {
    323: 'C', 325: 'U', 327: 'X', 329: 'K', 331: 'H', 333: 'I', 335: 'I', 337: 'M', 339: 'W', 341: 'S',
    343: 'P', 345: 'P', 347: 'M', 349: 'I', 351: 'I', 353: 'E', 355: 'E', 357: 'X', 359: 'X', 361: '',
    362: '+', 363: '-', 364: 'R', 365: 'R', 366: 'O', 367: 'O', 368: 'N', 369: 'N', 370: 'E', 371: 'E',
    372: 'F', 373: 'F', 374: '<', 375: '>', 376: 'A', 377: 'A', 378: '?',
}


def main():
    for n in range(323, 379):
        label = BUTTONS.get(n)
        down = False
        if label is None:  # the pressed face of the push button before it
            label = BUTTONS.get(n - 1, '?')
            down = True
        colour = {'X': RED, 'F': GREEN, 'N': BLUE}.get(label, NAVY)
        if n in (330, 332, 363, 365, 367, 369, 371, 373):
            down = True  # a toggle's second state
        write_bmp('button%d.bmp' % n, face(label, colour, down))
    # List markers: current, changed since shown, unread; and the others.
    markers = {500: ('>', BLUE), 501: ('.', DARK), 502: ('*', GREEN), 503: ('!', RED), 504: ('.', NAVY)}
    for n, (label, colour) in markers.items():
        p = Picture(12, 12)
        p.text(label, colour)
        write_bmp('marker%d.bmp' % n, p)
    splash = Picture(64, 32)
    splash.rect(0, 0, 63, 31, NAVY)
    splash.text('VM', NAVY, scale=2)
    write_bmp('picture4000.bmp', splash)
    for name, label, colour in (('vm', 'V', NAVY), ('question', '?', BLUE), ('exclam', '!', RED)):
        p = Picture(32, 32)
        p.rect(4, 4, 27, 27, WHITE, filled=True)
        p.rect(4, 4, 27, 27, colour)
        p.text(label, colour, scale=3)
        write_icon('%s.ico' % name, p)
    busy = Picture(32, 32, DARK)
    busy.rect(8, 2, 23, 29, BLACK)
    busy.rect(9, 3, 22, 8, WHITE, filled=True)
    busy.rect(12, 22, 19, 28, WHITE, filled=True)
    for k in range(6):
        busy.put(10 + k, 9 + k, BLACK)
        busy.put(21 - k, 9 + k, BLACK)
        busy.put(10 + k, 21 - k, BLACK)
        busy.put(21 - k, 21 - k, BLACK)
    write_icon('busy.cur', busy, cursor=True, hotspot=(15, 15))
    hand = Picture(32, 32, DARK)
    for y in range(16):
        for x in range(y // 2 + 1):
            hand.put(x, y, BLACK if x == 0 or x == y // 2 or y == 15 else WHITE)
    write_icon('pointer.cur', hand, cursor=True, hotspot=(0, 0))


if __name__ == '__main__':
    main()
