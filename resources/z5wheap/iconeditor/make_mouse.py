# Writes mouse.bmp, the icon editor's picture of a mouse whose two buttons
# the editor fills with the colours they paint (run by hand when it changes).
import struct, os
OUT = os.path.dirname(os.path.abspath(__file__))
PALETTE = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
           (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
BLACK, GREY, LIGHT, WHITE = 0, 8, 7, 15
W, H = 38, 40
img = [[LIGHT] * W for _ in range(H)]
# The body, rounded at the top, and the cable.
for y in range(8, 38):
    for x in range(6, 32):
        top = y < 12 and (x < 6 + (12 - y) or x > 31 - (12 - y))
        if not top:
            img[y][x] = WHITE
for x in range(6, 32):
    img[37][x] = BLACK
for y in range(12, 38):
    img[y][6] = img[y][31] = BLACK
for i in range(4):
    img[8 + i][10 - i] = BLACK
    img[8 + i][27 + i] = BLACK
for x in range(10, 28):
    img[8][x] = BLACK
for y in range(2, 8):
    img[y][19] = BLACK
# The buttons' frames and the line between them.
for x in range(7, 31):
    img[19][x] = BLACK
for y in range(9, 20):
    img[y][19] = BLACK
row = (W * 4 + 31) // 32 * 4
bits = b''
for y in reversed(range(H)):
    line = bytearray(row)
    for x in range(W):
        v = img[y][x]
        line[x // 2] |= v << 4 if x % 2 == 0 else v
    bits += bytes(line)
colours = b''.join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, len(bits), 0, 0, 16, 0)
head = struct.pack('<2sIHHI', b'BM', 14 + 40 + 64 + len(bits), 0, 0, 14 + 40 + 64)
open(os.path.join(OUT, 'mouse.bmp'), 'wb').write(head + info + colours + bits)
