// Region objects: construction, combination answers and queries.
#include <gtest/gtest.h>
#include <win/gdi.h>

namespace {

// Builds regions from rectangles, polygons and ellipses, then checks the type code that GDI
// answers and probes points or rectangles to see which pixels belong. The three tests share no
// state: each creates its own handles, uses them and deletes them at the end. Right and bottom
// edges lie outside a region, which decides several of the probe coordinates.
TEST(gdi_Region, CombineAnswersTypes) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  struct Case { int mode; int type; int area_probe_x, area_probe_y; bool in; };
  // a and b share the square 5..10, so (7,7) is in both and (12,12) only in b. The overlap is one
  // rectangle, hence SIMPLEREGION; the union, the XOR and the difference have notched outlines
  // that take several rectangles, hence COMPLEXREGION.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, 7, 7, true},   {RGN_OR, COMPLEXREGION, 12, 12, true},
      {RGN_XOR, COMPLEXREGION, 7, 7, false}, {RGN_DIFF, COMPLEXREGION, 7, 7, false},
      {RGN_COPY, SIMPLEREGION, 2, 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    EXPECT_EQ(PtInRegion(d, c.area_probe_x, c.area_probe_y), c.in) << c.mode;
  }
  HRGN far = CreateRectRgn(100, 100, 110, 110);
  EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
  for (HRGN r : {a, b, d, far}) EXPECT_TRUE(DeleteObject(r));
}

TEST(gdi_Region, PolygonFillModes) {
  POINT star[5] = {{50, 0}, {80, 100}, {0, 35}, {100, 35}, {20, 100}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 50, 50));  // the pentagon in the middle is outside
  EXPECT_TRUE(PtInRegion(wind, 50, 50));
  EXPECT_TRUE(PtInRegion(alt, 50, 10));
  EXPECT_FALSE(EqualRgn(alt, wind));
  POINT sq[8] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {30, 0}, {30, 10}, {20, 10}};
  int counts[2] = {4, 4};
  HRGN two = CreatePolyPolygonRgn(sq, counts, 2, ALTERNATE);
  RECT box{};
  EXPECT_EQ(GetRgnBox(two, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 10);  // the right and bottom edges stay out
  EXPECT_FALSE(PtInRegion(two, 10, 5));
  EXPECT_TRUE(PtInRegion(two, 9, 9));
  EXPECT_EQ(CreatePolygonRgn(sq, 1, ALTERNATE), 0);
  for (HRGN r : {alt, wind, two}) DeleteObject(r);
}

TEST(gdi_Region, QueriesAndEdits) {
  HRGN r = CreateRectRgn(10, 20, 5, 0);  // corners in any order
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(OffsetRgn(r, 1, 2), SIMPLEREGION);
  // The region is now 6..11 by 2..22. A probe ending at 6 stops at column 5 and misses; ending at
  // 7 it takes in pixel (6,2).
  RECT probe{0, 0, 6, 3};
  EXPECT_FALSE(RectInRegion(r, &probe));
  probe = RECT{0, 0, 7, 3};
  EXPECT_TRUE(RectInRegion(r, &probe));
  SetRectRgn(r, 0, 0, 0, 0);
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_TRUE(PtInRegion(rr, 10, 0));
  EXPECT_EQ(GdiObjectType(rr), OBJ_REGION);
  EXPECT_EQ(GdiGetRgnRects(e, nullptr, 0) > 1, true);
  for (HRGN h : {r, e, rr}) DeleteObject(h);
  // A handle that was deleted must be answered with FALSE and ERROR.
  EXPECT_FALSE(PtInRegion(r, 0, 0));
  EXPECT_EQ(GetRgnBox(r, &box), ERROR);
}

}  // namespace
