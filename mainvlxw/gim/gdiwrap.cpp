// GDI and resource wrappers that answer a stock object when the system
// cannot make one, so that callers can use the answer without a test; and
// packing a bitmap as a device-independent bitmap for the clipboard.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>

#include "ifstart.h"

// Wraps GDI and resource calls so that most creators fall back to a stock object or a second load,
// and turns a bitmap into one global block of header, colour table and image bits. The creators
// that take a pointer or a bitmap treat null like a failed creation. BitmapToDib sizes its table
// with the same DibColorTableSize that works on any packed bitmap, and ImageSize steps in where
// GetDIBits reports no image size.
HBRUSH BrushIndirectCreate(const LOGBRUSH* brush) {
  HBRUSH b = brush ? CreateBrushIndirect(brush) : HBRUSH(0);
  return b ? b : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
}

// Unlike FontCreateIndirect, this passes CreateFont's answer on as it is, so a caller can receive
// a zero handle.
HFONT FontCreate(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR face) {
  return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                    outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

HFONT FontCreateIndirect(const LOGFONT* font) {
  HFONT f = font ? CreateFontIndirect(font) : HFONT(0);
  return f ? f : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

HPALETTE PaletteCreate(const LOGPALETTE* palette) {
  HPALETTE p = palette ? CreatePalette(palette) : HPALETTE(0);
  return p ? p : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

HBRUSH PatternBrushFromBitmap(HBITMAP bitmap) {
  HBRUSH b = bitmap ? CreatePatternBrush(bitmap) : HBRUSH(0);
  return b ? b : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
}

HPEN PenCreate(int style, int width, COLORREF colour) {
  HPEN p = CreatePen(style, width, colour);
  return p ? p : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

HPEN PenIndirectCreate(const LOGPEN* pen) {
  HPEN p = pen ? CreatePenIndirect(pen) : HPEN(0);
  return p ? p : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

HBRUSH SolidBrushCreate(COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  return b ? b : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
}

HCURSOR CursorLoad(HINSTANCE instance, LPCSTR name) {
  HCURSOR c = LoadCursor(instance, name);
  return c ? c : LoadCursor(instance, IDC_ARROW);
}

constexpr WORD kIconFallback = 0x7F01;

HICON IconLoad(HINSTANCE instance, LPCSTR name) {
  HICON i = LoadIcon(instance, name);
  return i ? i : LoadIcon(instance, MAKEINTRESOURCE(kIconFallback));
}

// Answers the length copied. A failed load leaves an empty string in the buffer, but a null buffer
// or a size of zero or less returns before anything is written.
int StringResLoad(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const int n = LoadString(instance, id, buffer, size);
  if (n <= 0) buffer[0] = 0;
  return n > 0 ? n : 0;
}

int RegionCombine(HRGN destination, HRGN source1, HRGN source2, int mode) {
  return CombineRgn(destination, source1, source2, mode);
}

// ---------------------------------------------------------------- packed bitmaps

int DibColorCount(const void* packed) {
  if (packed == nullptr) return 0;
  DWORD size;
  // The leading size field tells the two header layouts apart. The fields are copied out with
  // memcpy, so the packed block needs no particular alignment.
  std::memcpy(&size, packed, sizeof size);
  WORD bits;
  if (size == sizeof(BITMAPCOREHEADER)) {
    std::memcpy(&bits, static_cast<const uint8_t*>(packed) + offsetof(BITMAPCOREHEADER, bcBitCount), sizeof bits);
  } else {
    DWORD used;
    std::memcpy(&used, static_cast<const uint8_t*>(packed) + offsetof(BITMAPINFOHEADER, biClrUsed), sizeof used);
    // A stated colour count wins over the bit depth: an 8-bit bitmap with biClrUsed 16 has 16
    // entries, and with 0 it has 256. Depths other than 1, 4 and 8 have no table unless the header
    // states a count.
    if (used != 0) return static_cast<int>(used);
    std::memcpy(&bits, static_cast<const uint8_t*>(packed) + offsetof(BITMAPINFOHEADER, biBitCount), sizeof bits);
  }
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int DibColorTableSize(const void* packed) {
  if (packed == nullptr) return 0;
  DWORD size;
  std::memcpy(&size, packed, sizeof size);
  // Core headers are followed by three-byte entries, the others by four-byte ones, so 256 colours
  // take 768 or 1024 bytes.
  return DibColorCount(packed) * (size == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

namespace {

constexpr int kPaletteScratch = 2000;

DWORD ImageSize(const BITMAPINFOHEADER& h) {
  // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32
  // * 4 gives 32 bytes. A negative height counts by its absolute value, and compressed images get
  // half as much again as room.
  const DWORD row = (static_cast<DWORD>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  DWORD size = row * static_cast<DWORD>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  if (h.biCompression != 0) size = size * 3 / 2;
  return size;
}

}  // namespace

// Calls GetDIBits twice: once without a buffer to learn the image size, then again into the
// enlarged block. A bitsPerPixel of 0 takes the bitmap's own depth. On success the caller owns the
// returned handle, which is unlocked; every failure answers 0 with the block freed and the screen
// context released.
HGLOBAL BitmapToDib(HBITMAP bitmap, DWORD compression, WORD bitsPerPixel, int clipboardPalette) {
  if (bitmap == 0) return 0;
  BITMAP bm{};
  if (GetObject(bitmap, sizeof bm, &bm) == 0) return 0;
  if (bitsPerPixel == 0) bitsPerPixel = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  BITMAPINFOHEADER head{};
  head.biSize = sizeof(BITMAPINFOHEADER);
  head.biWidth = bm.bmWidth;
  head.biHeight = bm.bmHeight;
  head.biPlanes = 1;
  head.biBitCount = bitsPerPixel;
  head.biCompression = compression;
  const int table = DibColorTableSize(&head);
  HDC dc = GetDC(0);
  if (dc == 0) return 0;
  HGLOBAL block = GlobalAlloc(GHND, sizeof head + table);
  if (block == 0) {
    ReleaseDC(0, dc);
    return 0;
  }
  // Only for exits before a palette is selected into the context, since it does not put one back.
  // The block must already be unlocked.
  auto fail = [&]() -> HGLOBAL {
    GlobalFree(block);
    ReleaseDC(0, dc);
    return 0;
  };
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
  info->bmiHeader = head;
  auto* colours = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(info) + sizeof head);
  const int count = table / 4;
  HPALETTE previous = 0;
  if (clipboardPalette) {
    HGLOBAL scratch = GlobalAlloc(GHND, kPaletteScratch);
    if (scratch == 0) {
      GlobalUnlock(block);
      return fail();
    }
    auto* entries = static_cast<PALETTEENTRY*>(GlobalLock(scratch));
    // The scratch block holds 500 four-byte entries, which caps what is asked of the palette.
    const int room = kPaletteScratch / static_cast<int>(sizeof(PALETTEENTRY));
    const int want = count < room ? count : room;
    HPALETTE clip = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    int got = 0;
    if (clip != 0 && bitsPerPixel > 4) {
      got = static_cast<int>(GetPaletteEntries(clip, 0, static_cast<UINT>(want), entries));
      previous = SelectPalette(dc, clip, FALSE);
      RealizePalette(dc);
    } else if (bitsPerPixel > 8 && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) == 0) {
      GlobalUnlock(scratch);
      GlobalFree(scratch);
      GlobalUnlock(block);
      return fail();
    } else {
      // At 4 bits this asks for 16 system entries; from 16 bits on it asks for none.
      const int system = bitsPerPixel < 16 ? (1 << bitsPerPixel) : 0;
      got = static_cast<int>(GetSystemPaletteEntries(dc, 0, static_cast<UINT>(system < want ? system : want), entries));
    }
    // Palette entries run red, green, blue while the table runs blue, green, red, so each is
    // rebuilt. The test against count keeps the writes inside the table whatever number the
    // palette call reported.
    for (int i = 0; i < got && i < count; ++i)
      colours[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    GlobalUnlock(scratch);
    GlobalFree(scratch);
  } else {
    previous = SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(dc);
  }
  // With no bits buffer, GetDIBits only fills in the header, from which the image size is taken.
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(head.biHeight), nullptr, info, DIB_RGB_COLORS);
  if (info->bmiHeader.biSizeImage == 0) info->bmiHeader.biSizeImage = ImageSize(info->bmiHeader);
  const DWORD image = info->bmiHeader.biSizeImage;
  GlobalUnlock(block);
  // The block is unlocked before it grows because it may move; info is stale from here until the
  // block is locked again. When growing fails the old block is still valid and has to be freed.
  HGLOBAL grown = GlobalReAlloc(block, sizeof head + table + image, GMEM_MOVEABLE);
  auto restore = [&]() {
    if (previous != 0) SelectPalette(dc, previous, FALSE);
    ReleaseDC(0, dc);
  };
  if (grown == 0) {
    GlobalFree(block);
    restore();
    return 0;
  }
  block = grown;
  info = static_cast<BITMAPINFO*>(GlobalLock(block));
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(head.biHeight),
                              reinterpret_cast<uint8_t*>(info) + sizeof head + table, info, DIB_RGB_COLORS);
  if (lines == 0) {
    GlobalUnlock(block);
    GlobalFree(block);
    restore();
    return 0;
  }
  // The second call rewrites the header too, so the size is checked once more before the block is
  // handed out.
  if (info->bmiHeader.biSizeImage == 0) info->bmiHeader.biSizeImage = ImageSize(info->bmiHeader);
  GlobalUnlock(block);
  restore();
  return block;
}
