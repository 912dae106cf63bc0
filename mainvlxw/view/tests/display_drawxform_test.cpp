// The drawing transform and paths: the save stack, classification, paths
// filled as a rectangle or a polygon, curves skipped by outcodes.
#include <gtest/gtest.h>

#include "devops.h"
#include "drawxform.h"
#include "display_support.h"

using namespace viewtest;

namespace {

class Paths : public ::testing::Test {
 protected:
  HDC dc = 0;
  void SetUp() override {
    dc = DriverDC();
    ASSERT_NE(dc, 0);
    SelectDrawing(dc, kModePrinter, 800, 600);
    Ops().setBackground(15);
    Ops().setFill(129);
  }
  void TearDown() override {
    DeselectDevice();
    DeleteDC(dc);
  }
};

}  // namespace

TEST(Transform, SeventeenSavesStoreSixteen) {
  GraphicsInit(100, 100, 0);
  const int16_t initialFill = DeviceAttrs().fill;
  // Each level is told apart by its translation and its fill colour.
  auto level = [] { return int(Graphics().tx >> 16); };
  for (int i = 1; i <= 17; ++i) {
    GraphicsSave();
    MatrixTranslate(1, 0);
    DeviceAttrs().fill = int16_t(i);
    ASSERT_EQ(level(), i);
  }
  EXPECT_EQ(GraphicsDepth(), 17);
  std::vector<int> after;
  for (int i = 0; i < 17; ++i) {
    GraphicsRestore();
    after.push_back(level());
    EXPECT_EQ(DeviceAttrs().fill, after.back() ? int16_t(after.back()) : initialFill)
        << "the drawing attributes travel with the state";
  }
  // The 17th save stored nothing, so its restore changes nothing; the
  // others come back in order, down to the state before the first save.
  EXPECT_EQ(after[0], 17);
  EXPECT_EQ(after[1], 15);
  EXPECT_EQ(after[15], 1);
  EXPECT_EQ(after[16], 0);
  EXPECT_EQ(GraphicsDepth(), 0);
  GraphicsRestore();  // one too many: nothing
  EXPECT_EQ(level(), 0);
  EXPECT_EQ(GraphicsDepth(), 0);
}

TEST(Transform, Classification) {
  GraphicsInit(100, 100, 0);
  struct Case {
    Fixed m[6];
    uint8_t kind;
    int16_t device;
  } cases[] = {
      {{kFixedOne, 0, 0, kFixedOne, 0, 0}, kKindIdentityScale, kXformTranslate},
      {{2 * kFixedOne, 0, 0, kFixedOne / 2, 0, 0}, kKindScale, kXformScale},
      {{0, kFixedOne, kFixedOne, 0, 0, 0}, kKindExchanged, kXformExchange},
      {{kFixedOne, kFixedOne / 4, 0, kFixedOne, 0, 0}, kKindGeneral, kXformAffine},
  };
  for (const Case& c : cases) {
    TransformReset();
    MatrixConcat(c.m);
    EXPECT_EQ(Graphics().kind, c.kind);
    EXPECT_EQ(TransformKindOfMatrix(), c.device);
  }
  TransformReset();
  MatrixScale(7, 3, 7, 3);  // 1.0 both ways
  EXPECT_EQ(Graphics().kind, kKindIdentityScale);
  EXPECT_EQ(Graphics().axes, kAxesDevice);
  MatrixScale(2, 1, 1, 1);
  EXPECT_EQ(Graphics().kind, kKindScale);
  int16_t x, y;
  MatrixTranslate(5, 7);
  PointTransform(10, 10, &x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 17);
}

TEST(Transform, FixedMulAndAxes) {
  const struct { Fixed a, b, want; } cases[] = {
      {kFixedOne, kFixedOne, kFixedOne},         {2 * kFixedOne, -3 * kFixedOne, -6 * kFixedOne},
      {-kFixedOne / 2, -kFixedOne / 2, kFixedOne / 4}, {3, kFixedOne / 2, 1}, {-3, kFixedOne / 2, -1}};
  for (const auto& c : cases) EXPECT_EQ(FixedMul(c.a, c.b), c.want) << c.a << " " << c.b;
  GraphicsInit(100, 100, 0);
  Fixed exchange[6] = {0, kFixedOne, kFixedOne, 0, 0, 0};
  MatrixConcat(exchange);
  int16_t v[4];
  AxisDirectionsGet(v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 4096);
  EXPECT_EQ(Graphics().axes, kAxesOther);
}

TEST_F(Paths, FivePointRectangleIsOneRectangleSixPointsAPolygon) {
  Ops().pathNew();
  Ops().moveTo(10, 10);
  Ops().lineTo(60, 10);
  Ops().lineTo(60, 40);
  Ops().lineTo(10, 40);
  Ops().lineTo(10, 10);
  Ops().pathPaint(0);
  auto rects = CallsOf("patblt");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(CallsOf("polygons").empty());
  // One pixel larger to the right and bottom.
  EXPECT_EQ(rects[0].rect.left, 10);
  EXPECT_EQ(rects[0].rect.top, 10);
  EXPECT_EQ(rects[0].rect.right, 61);
  EXPECT_EQ(rects[0].rect.bottom, 41);

  g_calls.clear();
  Ops().pathNew();
  Ops().moveTo(10, 10);
  Ops().lineTo(60, 10);
  Ops().lineTo(60, 40);
  Ops().lineTo(30, 50);
  Ops().lineTo(10, 40);
  Ops().lineTo(10, 10);
  Ops().pathPaint(0);
  EXPECT_TRUE(CallsOf("patblt").empty());
  EXPECT_EQ(CallsOf("polygons").size(), 1u);

  // RectPath closes with entry 26: still one rectangle.
  g_calls.clear();
  Ops().pathNew();
  RectPath(POINT{5, 5}, POINT{25, 15});
  Ops().pathPaint(0);
  EXPECT_EQ(CallsOf("patblt").size(), 1u);
  // No fill, stroke only.
  g_calls.clear();
  Ops().pathNew();
  RectPath(POINT{5, 5}, POINT{25, 15});
  Ops().pathPaint(kPathNoFill | kPathStroke);
  EXPECT_TRUE(CallsOf("patblt").empty());
  EXPECT_FALSE(CallsOf("polyline").empty());
}

TEST_F(Paths, CurveOutsideTheClipIsSkippedButMovesTheCurrentPoint) {
  Ops().clipSet(100, 100, 300, 300);
  Ops().setLine(255);
  Ops().moveTo(10, 150);
  Ops().curveTo(20, 120, 40, 180, 50, 150);  // everything left of the clip
  EXPECT_TRUE(g_calls.empty());
  int16_t x, y;
  PathCurrentPoint(&x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 150);
  // A curve that crosses the clip is drawn as lines.
  Ops().curveTo(150, 100, 250, 300, 350, 150);
  EXPECT_FALSE(CallsOf("polyline").empty());
  EXPECT_LE(CallsOf("polyline").size(), 32u) << "at most 32 segments a curve";
  PathCurrentPoint(&x, &y);
  EXPECT_EQ(x, 350);
}

TEST_F(Paths, RectangleEntryFlagsAndMirroring) {
  Ops().rectangle(10, 10, 20, 20, kRectInclusive);
  auto r = CallsOf("patblt");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].rect.right, 21);
  g_calls.clear();
  Ops().rectangle(10, 10, 20, 20, kRectNoFill);
  EXPECT_TRUE(g_calls.empty());
  // A mirrored mapping: what is drawn in (0,0)-(10,10) next fills the box
  // from its right edge.
  g_calls.clear();
  Ops().rectMap(100, 100, 200, 150, 1);
  int16_t x, y;
  PointTransform(0, 0, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  PointTransform(100, 50, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 150);
  EXPECT_EQ(Graphics().lastRect[0], 100);
  EXPECT_EQ(Graphics().lastRect[3], 150);
}
