// DIBs in the Windows bitmap layouts: written and read back byte for byte
// at 1, 4, 8 and 24 bits, RLE and core headers read, damaged files refused.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <cstring>
#include <vector>

#include "golden.h"

namespace {

// Reads byte by byte, low byte first, so fields at odd alignments such as offset 10 work whatever
// the host's rules are.
uint16_t w16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t w32(const std::vector<uint8_t>& b, size_t at) { return w16(b, at) | (uint32_t(w16(b, at + 2)) << 16); }

// The first call, without a buffer, returns the size needed; the second must fill exactly that
// much.
std::vector<uint8_t> write_bmp(HBITMAP bm, int bits) {
  std::vector<uint8_t> b(GdiWriteBmpFile(bm, bits, nullptr, 0));
  EXPECT_EQ(GdiWriteBmpFile(bm, bits, b.data(), b.size()), b.size());
  return b;
}

// A 13 x 5 picture in colours every depth holds exactly (black, white and VGA colours).
HBITMAP test_picture(bool mono) {
  // The monochrome picture uses only the first two entries. The colour one reaches all six,
  // because each row alternates between two of them and the pair shifts with y.
  const COLORREF vga[6] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
  HBITMAP bm = CreateBitmap(13, 5, 1, mono ? 1 : 24, nullptr);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ o = SelectObject(dc, bm);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) SetPixel(dc, x, y, vga[(x * 3 + y) % (mono ? 2 : 6)]);
  // The bitmap must leave the DC before the DC goes, as the caller still uses and later deletes
  // it.
  SelectObject(dc, o);
  DeleteDC(dc);
  return bm;
}

TEST(gdi_Dib, WriteReadWriteIsByteExact) {
  for (int bits : {1, 4, 8, 24}) {
    HBITMAP bm = test_picture(bits == 1);
    std::vector<uint8_t> a = write_bmp(bm, bits);
    size_t colours = bits <= 8 ? (size_t(1) << bits) : 0;
    // Rows are padded to four bytes: 13 pixels at 4 bits are 52 bits, which take 8 bytes, and at
    // 24 bits 312 bits take 40.
    size_t stride = ((13 * bits + 31) / 32) * 4;
    // File header, info header, four bytes per colour, then the rows. At 1 bit that is 14 + 40 + 8
    // + 20 = 82 bytes.
    ASSERT_EQ(a.size(), 14 + 40 + colours * 4 + stride * 5) << bits;
    EXPECT_EQ(a[0], 'B');
    EXPECT_EQ(a[1], 'M');
    EXPECT_EQ(w32(a, 2), a.size());
    // Offset 10 of the file header holds where the pixels start, right after the colour table.
    EXPECT_EQ(w32(a, 10), 14 + 40 + colours * 4);
    EXPECT_EQ(w32(a, 14), 40u);
    EXPECT_EQ(w32(a, 18), 13u);
    EXPECT_EQ(w32(a, 22), 5u);
    EXPECT_EQ(w16(a, 28), bits);
    EXPECT_EQ(w32(a, 34), stride * 5);
    HBITMAP back = GdiLoadBmpFile(a.data(), a.size());
    ASSERT_NE(back, 0) << bits;
    // Writing the loaded bitmap again must give the same bytes, so a loss in either direction
    // shows up.
    EXPECT_EQ(write_bmp(back, bits), a) << bits;
    // Rows are stored bottom up: the first row in the file is the picture's last.
    if (bits == 24) {
      size_t bitsat = w32(a, 10);
      HDC dc = CreateCompatibleDC(0);
      HGDIOBJ o = SelectObject(dc, back);
      COLORREF c = GetPixel(dc, 0, 4);
      // A 24-bit pixel is stored blue, green, red, hence red at +2.
      EXPECT_EQ(a[bitsat + 2], GetRValue(c));
      EXPECT_EQ(a[bitsat + 1], GetGValue(c));
      EXPECT_EQ(a[bitsat], GetBValue(c));
      SelectObject(dc, o);
      DeleteDC(dc);
    }
    DeleteObject(bm);
    DeleteObject(back);
  }
}

// Builds a bitmap file in memory from header values, colours given as 0xRRGGBB, and raw pixel
// bytes. The caller supplies rows already padded, bottom row first, and nothing is checked, so
// damaged files can be made as well.
std::vector<uint8_t> dib_file(int w, int h, int bpp, DWORD comp, const std::vector<uint32_t>& colours,
                              const std::vector<uint8_t>& bits, bool core = false) {
  std::vector<uint8_t> f(14, 0);
  f[0] = 'B', f[1] = 'M';
  auto put16 = [&](uint16_t v) { f.push_back(v & 255), f.push_back(v >> 8); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(static_cast<uint16_t>(v >> 16)); };
  if (core) {
    // The core header is 12 bytes with 16-bit width and height, and its colours are three bytes
    // each instead of four.
    put32(12), put16(static_cast<uint16_t>(w)), put16(static_cast<uint16_t>(h)), put16(1), put16(static_cast<uint16_t>(bpp));
    for (uint32_t c : colours) f.push_back(c & 255), f.push_back((c >> 8) & 255), f.push_back((c >> 16) & 255);
  } else {
    put32(40), put32(static_cast<uint32_t>(w)), put32(static_cast<uint32_t>(h)), put16(1), put16(static_cast<uint16_t>(bpp));
    // The colour count is written out, so a table shorter than the depth allows is read with the
    // right length.
    put32(comp), put32(static_cast<uint32_t>(bits.size())), put32(0), put32(0), put32(static_cast<uint32_t>(colours.size())), put32(0);
    for (uint32_t c : colours) put32(c);
  }
  // The pixel offset is known only after the colours and the total size only after the pixels, so
  // both are patched into the zeroed file header at the end.
  uint32_t off = static_cast<uint32_t>(f.size());
  f.insert(f.end(), bits.begin(), bits.end());
  uint32_t size = static_cast<uint32_t>(f.size());
  std::memcpy(&f[2], &size, 4);
  std::memcpy(&f[10], &off, 4);
  return f;
}

// A bitmap can be read only through a DC, so one is made for each pixel and the bitmap is selected
// out again before the DC is deleted.
COLORREF pixel(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ o = SelectObject(dc, bm);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, o);
  DeleteDC(dc);
  return c;
}

TEST(gdi_Dib, ReadsRle8Rle4AndCoreHeaders) {
  // RLE8, 4 x 2: bottom line = 3 of colour 1 then one of 2; top line absolute 2,1,2,1.
  std::vector<uint8_t> rle8 = {3, 1, 1, 2, 0, 0, 0, 4, 2, 1, 2, 1, 0, 1};
  auto f = dib_file(4, 2, 8, BI_RLE8, {0x000000, 0xFF0000, 0x0000FF}, rle8);
  HBITMAP a = GdiLoadBmpFile(f.data(), f.size());
  ASSERT_NE(a, 0);
  // The first encoded line is the bottom one, so it is found at y 1.
  EXPECT_EQ(pixel(a, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(pixel(a, 3, 1), RGB(0, 0, 255));
  EXPECT_EQ(pixel(a, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(pixel(a, 1, 0), RGB(255, 0, 0));
  // RLE4, 4 x 1: a run of 4 alternating colours 1 and 2.
  std::vector<uint8_t> rle4 = {4, 0x12, 0, 1};
  f = dib_file(4, 1, 4, BI_RLE4, {0, 0x00FF00, 0xFFFFFF}, rle4);
  HBITMAP b = GdiLoadBmpFile(f.data(), f.size());
  ASSERT_NE(b, 0);
  EXPECT_EQ(pixel(b, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(pixel(b, 1, 0), RGB(255, 255, 255));
  // A core header with RGB triples, 1 bit: 0x80 = first pixel colour 1.
  f = dib_file(2, 1, 1, BI_RGB, {0x0000FF, 0xFFFF00}, {0x80, 0, 0, 0}, true);
  HBITMAP c = GdiLoadBmpFile(f.data(), f.size());
  ASSERT_NE(c, 0);
  EXPECT_EQ(pixel(c, 0, 0), RGB(255, 255, 0));
  EXPECT_EQ(pixel(c, 1, 0), RGB(0, 0, 255));
  for (HBITMAP h : {a, b, c}) DeleteObject(h);
}

TEST(gdi_Dib, DamagedFilesAreRefused) {
  // Four pixels at 8 bits make a four-byte row, so two rows need exactly these 8 bytes. The cases
  // below change one thing at a time in this valid file.
  auto good = dib_file(4, 2, 8, BI_RGB, {0, 0xFFFFFF}, std::vector<uint8_t>(8, 1));
  HBITMAP ok = GdiLoadBmpFile(good.data(), good.size());
  ASSERT_NE(ok, 0);
  DeleteObject(ok);
  EXPECT_EQ(GdiLoadBmpFile(good.data(), good.size() - 1), 0);  // bits cut short
  // Twenty bytes end inside the info header, which starts at 14.
  EXPECT_EQ(GdiLoadBmpFile(good.data(), 20), 0);
  auto bad = good;
  bad[0] = 'X';
  EXPECT_EQ(GdiLoadBmpFile(bad.data(), bad.size()), 0);
  bad = good;
  // The colour count sits at offset 32 of the info header; the bytes 01 02 read as 0x0201, which
  // is 513.
  bad[14 + 32] = 0x01, bad[14 + 33] = 0x02;  // 513 colours for 8 bits
  EXPECT_EQ(GdiLoadBmpFile(bad.data(), bad.size()), 0);
  bad = good;
  // The four bytes at offset 4 make the width 0x7FFFFFFF, for which the row size would overflow 32
  // bits.
  bad[14 + 4] = 0xFF, bad[14 + 5] = 0xFF, bad[14 + 6] = 0xFF, bad[14 + 7] = 0x7F;  // absurd width
  EXPECT_EQ(GdiLoadBmpFile(bad.data(), bad.size()), 0);
  bad = good;
  bad[14 + 14] = 7;  // 7 bits per pixel
  EXPECT_EQ(GdiLoadBmpFile(bad.data(), bad.size()), 0);
  // RLE runs that point outside the picture are dropped, not written.
  std::vector<uint8_t> wild = {0, 2, 200, 200, 255, 1, 0, 1};
  auto f = dib_file(4, 2, 8, BI_RLE8, {0, 0xFFFFFF}, wild);
  HBITMAP w = GdiLoadBmpFile(f.data(), f.size());
  ASSERT_NE(w, 0);
  DeleteObject(w);
}

TEST(gdi_Dib, DibCallsOnBitmapsAndDevices) {
  HBITMAP bm = test_picture(false);
  // Room for the header and a full table of 256 colours, aligned for the cast to BITMAPINFO.
  alignas(4) uint8_t buf[40 + 256 * 4] = {};
  auto* info = reinterpret_cast<BITMAPINFO*>(buf);
  info->bmiHeader.biSize = 40;
  // With a bit count of 0 and no buffer the call only fills in the header, which the later calls
  // then use as their format.
  info->bmiHeader.biBitCount = 0;
  EXPECT_EQ(GetDIBits(0, bm, 0, 5, nullptr, info, DIB_RGB_COLORS), 5);  // completes the header
  EXPECT_EQ(+info->bmiHeader.biWidth, 13);
  EXPECT_EQ(+info->bmiHeader.biBitCount, 24);
  // Thirteen pixels of three bytes are 39, padded to 40, for each of five rows.
  EXPECT_EQ(+info->bmiHeader.biSizeImage, 40u * 5u);
  std::vector<uint8_t> bits(info->bmiHeader.biSizeImage);
  EXPECT_EQ(GetDIBits(0, bm, 0, 5, bits.data(), info, DIB_RGB_COLORS), 5);
  HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  // CBM_INIT makes the new bitmap start with the given pixels, so it must match the one they were
  // read from.
  HBITMAP copy = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits.data(), info, DIB_RGB_COLORS);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(pixel(copy, 2, 3), pixel(bm, 2, 3));
  EXPECT_EQ(pixel(copy, 12, 0), pixel(bm, 12, 0));
  TestSurface t(30, 10);
  EXPECT_EQ(SetDIBitsToDevice(t.dc, 1, 1, 13, 5, 0, 0, 0, 5, bits.data(), info, DIB_RGB_COLORS), 5);
  EXPECT_EQ(from_surface(t.at(1, 1)), pixel(bm, 0, 0));
  // Drawn at (1, 1), the last source pixel (12, 4) lands on (13, 5).
  EXPECT_EQ(from_surface(t.at(13, 5)), pixel(bm, 12, 4));
  EXPECT_EQ(StretchDIBits(t.dc, 0, 0, 26, 10, 0, 0, 13, 5, bits.data(), info, DIB_RGB_COLORS, SRCCOPY), 5);
  // At twice the size, source pixel (12, 4) covers columns 24 and 25 of rows 8 and 9. The return
  // value still counts the 5 source lines.
  EXPECT_EQ(from_surface(t.at(25, 9)), pixel(bm, 12, 4));
  DeleteDC(screen);
  DeleteObject(bm);
  DeleteObject(copy);
}

}  // namespace

#ifdef GDI_HAVE_BITMAP_MODULE
#include <win/kernel.h>

namespace {

TEST(gdi_Dib, LoadBitmapFromAModule) {
  HINSTANCE m = LoadLibrary("GDITBMP.DLL");
  // LoadLibrary returns an error code below 32 on failure, so a test against zero would not be
  // enough.
  ASSERT_GE(m, 32);
  // One bitmap is found by number and the other by name, to cover both kinds of resource lookup.
  HBITMAP a = LoadBitmap(m, MAKEINTRESOURCE(1));
  HBITMAP b = LoadBitmap(m, "LOGO");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  BITMAP info{};
  GetObject(a, sizeof info, &info);
  EXPECT_EQ(+info.bmWidth, 5);
  EXPECT_EQ(+info.bmHeight, 3);
  EXPECT_EQ(pixel(a, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(pixel(b, 4, 2), RGB(0, 0, 255));  // 4 bits: the VGA blue
  // An unknown number must give 0, not some other bitmap.
  EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(99)), 0);
  DeleteObject(a);
  DeleteObject(b);
  FreeLibrary(m);
}

}  // namespace
#endif
