// A recorded picture played into a metafile: the picture block's head, the
// widening by thick outer edge lines, the size limits, and the print
// settings put back whatever the outcome.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "devops.h"
#include "drawstream.h"
#include "exchange.h"
#include "fmtstate.h"
#include "printjob.h"
#include "printjob_support.h"

namespace {

// A white fill and a rectangle in colour 129 from the page's corner.
const std::vector<uint8_t> kRectangle = {0x83, 2, 15, 0, 0x84, 2, 129, 0, 0x71, 10, 0, 0, 0, 0, 40, 0, 40, 0, 1, 0};

// SetUp copies the print settings into `before` ahead of any replay, so settingsAreBack can tell
// whether a replay, successful or refused, left them changed. The fake sheet is a member and dies
// with the fixture, hence TearDown takes it out again.
struct StreamReplay : ::testing::Test {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  std::vector<uint8_t> bytes;
  ExchangeSinkRecord stream{};
  PageSettings before{};
  void SetUp() override {
    sheet.install();
    before = *CurrentPageSettings();
    use(kRectangle);
  }
  void TearDown() override { PrintSheetOpsSet(nullptr); }
  // The sink borrows its data from `bytes`, which therefore has to live unchanged until the replay
  // is over. An empty vector gives a sink with used and capacity both 0.
  void use(const std::vector<uint8_t>& b) {
    bytes = b;
    stream = ExchangeSinkRecord{};
    stream.data = bytes.data();
    stream.used = stream.capacity = uint32_t(bytes.size());
  }
  // The request points at the fixture's one `stream`, so a later use() also changes what an
  // earlier request would play.
  StreamReplayRequest request(int16_t w, int16_t h) {
    StreamReplayRequest q;
    q.stream = &stream;
    q.width = w;
    q.height = h;
    return q;
  }
  static int dpi(int index) {
    HDC screen = GetDC(0);
    const int d = GetDeviceCaps(screen, index);
    ReleaseDC(0, screen);
    return d;
  }
  // memcmp looks at the whole structure, so a change to a single field shows up. The recording
  // state has to be back at the file state as well.
  void settingsAreBack() {
    EXPECT_EQ(std::memcmp(CurrentPageSettings(), &before, sizeof before), 0) << "the print settings are put back";
    EXPECT_EQ(DrawStreamStateGet(), kDrawStreamFile);
  }
};

TEST_F(StreamReplay, APictureBecomesAMetafileSizedInHimetric) {
  StreamReplayRequest q = request(100, 80);
  ASSERT_EQ(DrawStreamReplay(&q), 0);
  ASSERT_NE(q.picture, 0);
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(q.picture));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mm, MM_ANISOTROPIC);
  // The expected extent uses the screen's own resolution, so the test holds on any display. At 96
  // dpi, with 2,540 HIMETRIC units to the inch, 100 pixels give 2645 and 80 give 2116, both
  // rounded down.
  EXPECT_EQ(p->xExt, 100 * kHimetricPerInch / dpi(LOGPIXELSX));
  EXPECT_EQ(p->yExt, 80 * kHimetricPerInch / dpi(LOGPIXELSY));
  ASSERT_NE(p->hMF, 0);
  // Played back, the metafile draws the recorded rectangle.
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 80);
  ReleaseDC(0, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 80};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // The mapping mode has to come first, because GDI ignores SetViewportExt in the modes with fixed
  // units.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExt(dc, 100, 80);
  EXPECT_TRUE(PlayMetaFile(dc, p->hMF));
  // The recorded rectangle runs from 0,0 to 40,40, so 5,5 lies inside it, while 90,70 must still
  // show the white laid down before playing.
  EXPECT_EQ(GetPixel(dc, 5, 5), PaletteColorGet(129));
  EXPECT_EQ(GetPixel(dc, 90, 70), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  // The metafile handle is stored inside the global block, so it is deleted while the block is
  // still locked. Both belong to the caller after a successful replay.
  DeleteMetaFile(p->hMF);
  GlobalUnlock(q.picture);
  GlobalFree(q.picture);
  settingsAreBack();
}

TEST_F(StreamReplay, ThickOuterEdgeLinesWidenThePicture) {
  StreamReplayRequest q = request(100, 80);
  const uint8_t widths[4] = {3, 2, 1, 4};  // left, top, right, bottom
  std::memcpy(q.edgeWidths, widths, sizeof widths);
  ASSERT_EQ(DrawStreamReplay(&q), 0);
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(q.picture));
  ASSERT_NE(p, nullptr);
  // Each line adds its width less one: left 3 and right 1 add 2 + 0, top 2 and bottom 4 add 1 + 3.
  // The picture is therefore measured as 102 by 84 pixels.
  EXPECT_EQ(p->xExt, (100 + 2 + 0) * kHimetricPerInch / dpi(LOGPIXELSX));
  EXPECT_EQ(p->yExt, (80 + 1 + 3) * kHimetricPerInch / dpi(LOGPIXELSY));
  DeleteMetaFile(p->hMF);
  GlobalUnlock(q.picture);
  GlobalFree(q.picture);
}

TEST_F(StreamReplay, PicturesBeyondTheLimitsOrDamagedStreamsGiveNoPicture) {
  // The first pixel width whose HIMETRIC size passes 32,767. At 96 dpi this is 1239, which gives
  // 32,781, while 1238 gives 32,755 and would still fit.
  const int16_t himetricTooWide = int16_t(32767 * dpi(LOGPIXELSX) / kHimetricPerInch + 1);
  struct Case {
    const char* name;
    int16_t w, h;
    uint8_t rightEdge;
    std::vector<uint8_t> stream;
    int want;
  } cases[] = {
      {"wider than 32,766", 32767, 10, 0, kRectangle, kStreamPictureFailed},
      {"higher than 32,766", 10, 32767, 0, kRectangle, kStreamPictureFailed},
      {"too wide in HIMETRIC", himetricTooWide, 10, 0, kRectangle, kStreamPictureFailed},
      {"the edge line takes it past the limit", 32766, 10, 3, kRectangle, kStreamPictureFailed},
      {"a record past the stream's end", 100, 80, 0, {0x6A, 4, 1, 0}, kStreamPictureFailed},
      {"an empty stream is an empty picture", 100, 80, 0, {}, 0},
  };
  for (const Case& c : cases) {
    use(c.stream);
    StreamReplayRequest q = request(c.w, c.h);
    q.edgeWidths[2] = c.rightEdge;
    EXPECT_EQ(DrawStreamReplay(&q), c.want) << c.name;
    // A picture handle must come back exactly when the result is 0, so a refused request leaves
    // the caller nothing to free.
    EXPECT_EQ(q.picture != 0, c.want == 0) << c.name;
    if (q.picture) {
      auto* p = static_cast<METAFILEPICT*>(GlobalLock(q.picture));
      DeleteMetaFile(p->hMF);
      GlobalUnlock(q.picture);
      GlobalFree(q.picture);
    }
    settingsAreBack();
  }
}

TEST_F(StreamReplay, WithoutPrintSettingsToSwitchThereIsNoMemoryForIt) {
  FormatSet* kept = CurrentFormatSet;
  CurrentFormatSet = nullptr;
  StreamReplayRequest q = request(100, 80);
  // EXPECT rather than ASSERT, so that a failure here still reaches the line that puts the global
  // format set back for later tests.
  EXPECT_EQ(DrawStreamReplay(&q), kStreamNoMemory);
  EXPECT_EQ(q.picture, 0);
  CurrentFormatSet = kept;
}

TEST_F(StreamReplay, ARangesFirstSheetIsTheWorkingSheetWhileItPlays) {
  sheet.sheets = 3;
  PrintWorkSheetSet(0);
  PrintSheet().select(0);
  StreamReplayRequest q = request(100, 80);
  q.firstSheet = 2;
  // Cleared after the select above, so the list holds just the selections made by the replay:
  // sheet 2 first, and the former sheet 0 last.
  sheet.selected.clear();
  ASSERT_EQ(DrawStreamReplay(&q), 0);
  ASSERT_GE(sheet.selected.size(), 2u);
  EXPECT_EQ(sheet.selected.front(), 2);
  EXPECT_EQ(sheet.selected.back(), 0);
  EXPECT_EQ(PrintWorkSheet(), 0);
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(q.picture));
  DeleteMetaFile(p->hMF);
  GlobalUnlock(q.picture);
  GlobalFree(q.picture);
}

}  // namespace
