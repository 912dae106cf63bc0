// Device contexts, solid pens and brushes, fills, blits and text: the first
// things the window half draws with.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include "golden.h"

TEST(gdi_Basic, FillRectExcludesRightAndBottom) {
  TestSurface t(8, 8);
  HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{1, 1, 4, 3};
  FillRect(t.dc, &r, br);
  EXPECT_EQ(t.at(1, 1), 0xFF0000u);
  EXPECT_EQ(t.at(3, 2), 0xFF0000u);
  EXPECT_EQ(t.at(4, 2), 0xFFFFFFu);
  EXPECT_EQ(t.at(3, 3), 0xFFFFFFu);
  EXPECT_TRUE(DeleteObject(br));
}

TEST(gdi_Basic, PictureOfShapesAndText) {
  TestSurface t(160, 100);
  HBRUSH br = CreateSolidBrush(RGB(0, 128, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  HGDIOBJ ob = SelectObject(t.dc, br);
  HGDIOBJ op = SelectObject(t.dc, pen);
  Rectangle(t.dc, 5, 5, 60, 40);
  Ellipse(t.dc, 70, 5, 150, 45);
  MoveTo(t.dc, 5, 95);
  LineTo(t.dc, 155, 50);
  SelectObject(t.dc, ob);
  SelectObject(t.dc, op);
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(t.dc, f);
  SetBkMode(t.dc, TRANSPARENT);
  TextOut(t.dc, 8, 55, "Hello, Windows", 14);
  SelectObject(t.dc, of);
  GdiSaveSurfacePng(&t.s, nullptr, (std::string(VLX_TEST_TMP) + "/basic.png").c_str());
  DeleteObject(f);
  DeleteObject(br);
  DeleteObject(pen);
}
