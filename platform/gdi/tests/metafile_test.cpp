// Metafiles: recorded in Windows' layout, serialised, rebuilt and played
// into another DC giving the same pixels; damaged bytes refused.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "golden.h"

namespace {

// The same drawing for a metafile DC and a surface DC.
void draw_scene(HDC dc) {
  // Two logical units make one pixel, so the 200 by 100 scene fills the 100 by 50 surfaces of the
  // tests. Set on a metafile DC, the mapping becomes part of the recording.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 200, 100);
  SetViewportExt(dc, 100, 50);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
  HBRUSH br = CreateHatchBrush(HS_CROSS, RGB(0, 120, 0));
  HGDIOBJ op = SelectObject(dc, pen);
  HGDIOBJ ob = SelectObject(dc, br);
  Rectangle(dc, 10, 10, 90, 70);
  Ellipse(dc, 100, 10, 190, 90);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  POINT tri[3] = {{20, 80}, {60, 95}, {10, 95}};
  Polygon(dc, tri, 3);
  // The original objects go back in before the deletes, since an object still selected into a DC
  // is not deleted.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(br);
  HFONT f = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 160));
  TextOut(dc, 20, 30, "Meta", 4);
  RECT r{120, 40, 180, 60};
  ExtTextOut(dc, 120, 40, ETO_CLIPPED, &r, "clipped text", 12, nullptr);
  SelectObject(dc, of);
  DeleteObject(f);
  HRGN rg = CreateEllipticRgn(5, 5, 25, 25);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRgn(dc, rg, blue);
  DeleteObject(rg);
  DeleteObject(blue);
  // Inverting the destination depends on the pixels already there, so this step also shows whether
  // playback keeps the order of drawing.
  PatBlt(dc, 150, 70, 40, 20, DSTINVERT);
  MoveTo(dc, 0, 99);
  LineTo(dc, 199, 0);
}

// Values are stored low byte first: 0x1B, 0x04 read as 0x041B. The caller must make sure that at +
// 1 lies inside b.
uint16_t w16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t w32(const std::vector<uint8_t>& b, size_t at) { return w16(b, at) | (uint32_t(w16(b, at + 2)) << 16); }

std::vector<uint8_t> bytes_of(HMETAFILE mf) {
  // A null buffer asks for the size alone; the second call then fills a vector of exactly that
  // length.
  std::vector<uint8_t> b(GdiGetMetaFileBytes(mf, nullptr, 0));
  GdiGetMetaFileBytes(mf, b.data(), b.size());
  return b;
}

TEST(gdi_Metafile, RecordSerialisePlayGivesSamePixels) {
  TestSurface direct(100, 50);
  draw_scene(direct.dc);

  // The scene is drawn once straight to a surface and once into a recording, which then goes
  // through a global memory block and back before it is played.
  HDC mdc = CreateMetaFile(nullptr);
  ASSERT_NE(mdc, 0);
  EXPECT_EQ(GdiObjectType(mdc), OBJ_METADC);
  draw_scene(mdc);
  HMETAFILE mf = CloseMetaFile(mdc);
  ASSERT_NE(mf, 0);
  std::vector<uint8_t> b = bytes_of(mf);
  // Header: memory type, 9 words, version 3.0, size in words, the EOF record last.
  EXPECT_EQ(w16(b, 0), 1);
  EXPECT_EQ(w16(b, 2), 9);
  EXPECT_EQ(w16(b, 4), 0x300);
  // Sizes in the header and in the records count 16-bit words, hence the factor of two.
  EXPECT_EQ(w32(b, 6) * 2, b.size());
  EXPECT_GE(w16(b, 10), 2);  // objects alive at once
  // The closing record is a bare header of 3 words, or 6 bytes: a 32-bit size followed by the
  // function number in the last two bytes.
  EXPECT_EQ(w32(b, b.size() - 6), 3u);
  EXPECT_EQ(w16(b, b.size() - 2), META_EOF);

  HGLOBAL g = GetMetaFileBits(mf);  // mf is gone now
  ASSERT_NE(g, 0);
  EXPECT_EQ(GlobalSize(g), b.size());
  HMETAFILE again = SetMetaFileBits(g);
  ASSERT_NE(again, 0);
  // The rebuilt metafile has to match byte for byte, not merely draw alike.
  EXPECT_EQ(bytes_of(again), b);

  TestSurface played(100, 50);
  ASSERT_TRUE(PlayMetaFile(played.dc, again));
  // Playback must equal the direct drawing exactly. The tolerance below applies only to the stored
  // picture.
  EXPECT_EQ(played.px, direct.px);
  EXPECT_TRUE(MatchesGolden(played, "metafile", 40));  // text inside: rasterising may move a pixel
  EXPECT_TRUE(DeleteMetaFile(again));
}

TEST(gdi_Metafile, RecordsInWindowsOrder) {
  HDC mdc = CreateMetaFile(nullptr);
  Rectangle(mdc, 1, 2, 3, 4);
  SetTextColor(mdc, RGB(1, 2, 3));
  HMETAFILE mf = CloseMetaFile(mdc);
  std::vector<uint8_t> b = bytes_of(mf);
  // Rectangle: size 7, function 0x041B, bottom, right, top, left.
  ASSERT_GE(b.size(), 18u + 14u + 10u + 6u);
  // The first record follows the 18-byte header. Its 7 words take 14 bytes, so the text colour
  // record starts at 32, with its function at 36 and its colour at 38.
  EXPECT_EQ(w32(b, 18), 7u);
  EXPECT_EQ(w16(b, 22), META_RECTANGLE);
  EXPECT_EQ(w16(b, 24), 4);
  EXPECT_EQ(w16(b, 26), 3);
  EXPECT_EQ(w16(b, 28), 2);
  EXPECT_EQ(w16(b, 30), 1);
  EXPECT_EQ(w32(b, 32), 5u);
  EXPECT_EQ(w16(b, 36), META_SETTEXTCOLOR);
  EXPECT_EQ(w32(b, 38), RGB(1, 2, 3));
  int count = 0;
  // The callback cannot capture, so the counter's address travels in the LPARAM.
  EnumMetaFile(0, mf, [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM d) {
    ++*reinterpret_cast<int*>(d);
    return 1;
  }, reinterpret_cast<LPARAM>(&count));
  // Two drawing calls give two callbacks; the closing record is not handed out.
  EXPECT_EQ(count, 2);
  DeleteMetaFile(mf);
}

TEST(gdi_Metafile, DiskMetafileRoundTrip) {
  std::string path = std::string(VLX_TEST_TMP) + "/pic.wmf";
  HDC mdc = CreateMetaFile(path.c_str());
  ASSERT_NE(mdc, 0);
  Ellipse(mdc, 0, 0, 10, 10);
  HMETAFILE mf = CloseMetaFile(mdc);
  ASSERT_NE(mf, 0);
  HMETAFILE read = GetMetaFile(path.c_str());
  ASSERT_NE(read, 0);
  std::vector<uint8_t> a = bytes_of(mf), r = bytes_of(read);
  EXPECT_EQ(a, r);
  // The first header word is 2 for a metafile on disk and 1 for one in memory. Copying with a null
  // file name turns the former into the latter.
  EXPECT_EQ(w16(r, 0), 2);
  HMETAFILE mem = CopyMetaFile(read, nullptr);
  EXPECT_EQ(w16(bytes_of(mem), 0), 1);
  for (HMETAFILE m : {mf, read, mem}) DeleteMetaFile(m);
}

TEST(gdi_Metafile, DamagedBytesAreRefused) {
  HDC mdc = CreateMetaFile(nullptr);
  LineTo(mdc, 5, 5);
  HMETAFILE mf = CloseMetaFile(mdc);
  std::vector<uint8_t> b = bytes_of(mf);
  DeleteMetaFile(mf);
  // The undamaged bytes are accepted first, so each refusal below comes from the one field changed
  // in its copy.
  ASSERT_NE(GdiMetaFileFromBytes(b.data(), b.size()), 0);
  EXPECT_EQ(GdiMetaFileFromBytes(b.data(), 10), 0);  // no whole header
  std::vector<uint8_t> big = b;
  // Offset 18 holds the first record's size in words; 0xFFFF there claims at least 131070 bytes.
  big[18] = 0xFF, big[19] = 0xFF;  // a record longer than the data
  EXPECT_EQ(GdiMetaFileFromBytes(big.data(), big.size()), 0);
  std::vector<uint8_t> tiny = b;
  // One word is less than the 3 words needed for a record's size and function number.
  tiny[18] = 1, tiny[19] = 0, tiny[20] = 0, tiny[21] = 0;  // shorter than a record header
  EXPECT_EQ(GdiMetaFileFromBytes(tiny.data(), tiny.size()), 0);
  std::vector<uint8_t> ver = b;
  ver[4] = 0x99;
  EXPECT_EQ(GdiMetaFileFromBytes(ver.data(), ver.size()), 0);
  // A record whose parameters run short plays as nothing rather than reading past it.
  std::vector<uint8_t> shortrec = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   3, 0, 0, 0, 0x24, 0x03,  // a polygon record without its count
                                   3, 0, 0, 0, 0, 0};
  // This one loads, because each record's stated size is valid and a zero total size in the header
  // is accepted. The missing point count only matters when the polygon is played.
  HMETAFILE s = GdiMetaFileFromBytes(shortrec.data(), shortrec.size());
  ASSERT_NE(s, 0);
  TestSurface t(4, 4);
  EXPECT_TRUE(PlayMetaFile(t.dc, s));
  DeleteMetaFile(s);
}

}  // namespace

namespace {

TEST(gdi_Metafile, EnumeratedPlaybackMatchesPlayMetaFile) {
  HDC mdc = CreateMetaFile(nullptr);
  draw_scene(mdc);
  HMETAFILE mf = CloseMetaFile(mdc);
  TestSurface a(100, 50), b(100, 50);
  PlayMetaFile(a.dc, mf);
  struct Ctx { int records = 0; } ctx;
  // Passing the same handle table to every record lets later ones find the objects that earlier
  // ones created.
  EXPECT_TRUE(EnumMetaFile(b.dc, mf, [](HDC dc, HANDLETABLE* t, METARECORD* r, int n, LPARAM d) {
    ++reinterpret_cast<Ctx*>(d)->records;
    PlayMetaFileRecord(dc, t, r, static_cast<UINT>(n));
    return 1;
  }, reinterpret_cast<LPARAM>(&ctx)));
  EXPECT_GT(ctx.records, 20);
  EXPECT_EQ(a.px, b.px);
  // A callback answering 0 stops the walk.
  int seen = 0;
  EXPECT_FALSE(EnumMetaFile(b.dc, mf, [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM d) {
    // The counter reaches 1 and 2 with answer 1, then 3 with answer 0. EnumMetaFile reports a walk
    // cut short as FALSE.
    return ++*reinterpret_cast<int*>(d) < 3 ? 1 : 0;
  }, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, 3);
  DeleteMetaFile(mf);
}

}  // namespace

namespace {

TEST(gdi_Metafile, PalettesTravelWithTheRecording) {
  alignas(4) uint8_t buf[4 + 2 * 4];
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  PALETTEENTRY e[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  std::memcpy(lp->palPalEntry, e, sizeof e);
  HPALETTE pal = CreatePalette(lp);
  HDC mdc = CreateMetaFile(nullptr);
  HPALETTE old = SelectPalette(mdc, pal, FALSE);
  RealizePalette(mdc);
  PALETTEENTRY now{200, 100, 0, 0};
  // Changing pal while it is selected into the metafile DC adds a record of its own, which the
  // search below looks for.
  SetPaletteEntries(pal, 1, 1, &now);  // recorded against the selected palette
  HBRUSH br = CreateSolidBrush(PALETTEINDEX(1));
  HGDIOBJ ob = SelectObject(mdc, br);
  PatBlt(mdc, 0, 0, 4, 4, PATCOPY);
  SelectObject(mdc, ob);
  SelectPalette(mdc, old, FALSE);
  HMETAFILE mf = CloseMetaFile(mdc);
  DeleteObject(br);
  SetPaletteEntries(pal, 1, 1, &e[1]);  // the original changes back: the recording must not care
  std::vector<uint8_t> b = bytes_of(mf);
  bool saw = false;
  // Each step reads a record's size in words and doubles it to reach the next one; the bound keeps
  // the 6-byte record header inside b.
  for (size_t at = 18; at + 6 <= b.size(); at += w32(b, at) * 2)
    saw |= w16(b, at + 4) == META_SETPALENTRIES;
  EXPECT_TRUE(saw);
  TestSurface t(4, 4);
  PlayMetaFile(t.dc, mf);
  // The brush names entry 1, which is (200, 100, 0) in the recording, or 0xC86400 as a pixel.
  EXPECT_EQ(t.at(1, 1), 0xC86400u);
  DeleteMetaFile(mf);
  DeleteObject(pal);
}

}  // namespace
