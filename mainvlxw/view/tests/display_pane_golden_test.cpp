// One painted pane of fill patterns, gradients and line styles, through the
// device table only, compared with its golden picture.
#include <gtest/gtest.h>

#include "devops.h"
#include "drawxform.h"
#include "golden.h"
#include "display_support.h"

using namespace viewtest;

TEST(PaneGolden, PatternsGradientsAndLines) {
  constexpr int W = 192, H = 120;
  TestSurface t(W, H);
  SelectDrawing(t.dc, kModePane, W, H);
  DeviceOps& o = Ops();
  // Sixteen pattern swatches in two rows, in basic colours over white.
  for (int i = 0; i < 16; ++i) {
    int x = 4 + (i % 8) * 23, y = 4 + (i / 8) * 23;
    o.setBackground(15);
    o.setFill(int16_t(BasicColorIndex(2 + i % 13)));
    o.setPattern(int16_t(3 + i * 3));
    o.rectangle(int16_t(x), int16_t(y), int16_t(x + 20), int16_t(y + 20), 0);
    o.setLine(255);
    o.rectangle(int16_t(x), int16_t(y), int16_t(x + 20), int16_t(y + 20), kRectNoFill | kRectOutline);
  }
  // The four gradients: across (60, 61) and down (62, 63).
  Device().gradient = 1;
  for (int g = 0; g < 4; ++g) {
    int x = 4 + g * 46;
    o.setBackground(15);
    o.setFill(g % 2 ? 129 : 168);
    o.setPattern(int16_t(60 + g));
    o.rectangle(int16_t(x), 54, int16_t(x + 42), 84, 0);
  }
  Device().gradient = 0;
  // Line styles 1-7, and a filled path polygon.
  for (int s = 1; s < 8; ++s) {
    o.setLine(255);
    o.setLineStyle(int16_t(s));
    LineDraw(4, 88 + s * 4, 120, 88 + s * 4);
  }
  o.setBackground(15);
  o.setFill(68);
  o.pathNew();
  o.moveTo(130, 92);
  o.lineTo(186, 96);
  o.lineTo(170, 116);
  o.lineTo(140, 112);
  o.pathPaint(kPathStroke);
  DeselectDevice();
  EXPECT_TRUE(MatchesGolden(t, "pane_patterns"));
}
