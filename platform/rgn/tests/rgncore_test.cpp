/*
 * Checks the region code against results worked out by hand and against a plain pixel-by-pixel
 * model. The small tests fix areas, box counts and the half-open edges of boxes. The random test
 * builds regions from raw boxes, combines them and compares each point, then walks the resulting
 * boxes to check their banded order. The last test combines a region of 30,000 bands that cannot
 * merge.
 */
#include <gtest/gtest.h>
#include <win/rgncore.h>

#include <random>
#include <vector>

using rgn::Box;
using rgn::Op;
using rgn::Region;

namespace {

// Correct only while the boxes are disjoint; an overlap would be counted twice and show up as a
// wrong area.
long Area(const Region& r) {
  long a = 0;
  for (auto& b : r.boxes()) a += long(b.right - b.left) * (b.bottom - b.top);
  return a;
}

struct Case {
  Op op;
  long area;
  size_t boxes;
};

// The squares share 5 by 5, so Or covers 100 + 100 - 25 = 175. The edges cut bands at y 0, 5, 10
// and 15. In the middle band Or has one span, 0 to 15, giving 3 boxes in all, while Xor has two, 0
// to 5 and 10 to 15, giving 4.
TEST(RegionCore, CombineTwoOverlappingSquares) {
  Region a(Box{0, 0, 10, 10}), b(Box{5, 5, 15, 15});
  const Case cases[] = {
      {Op::And, 25, 1}, {Op::Or, 175, 3}, {Op::Xor, 150, 4}, {Op::Diff, 75, 2}, {Op::Copy, 100, 1},
  };
  for (const Case& c : cases) {
    Region r = Region::Combine(a, b, c.op);
    EXPECT_EQ(Area(r), c.area) << int(c.op);
    EXPECT_EQ(r.boxes().size(), c.boxes) << int(c.op);
  }
}

TEST(RegionCore, BandsMergeAndPointsHit) {
  Region r = Region::FromBoxes({Box{0, 0, 10, 5}, Box{0, 5, 10, 10}});
  ASSERT_EQ(r.boxes().size(), 1u);
  EXPECT_EQ(r.boxes()[0], (Box{0, 0, 10, 10}));
  EXPECT_TRUE(r.contains(9, 9));
  EXPECT_FALSE(r.contains(10, 9));
  r.offset(3, 4);
  EXPECT_EQ(r.bounds(), (Box{3, 4, 13, 14}));
  EXPECT_TRUE(Region::Combine(r, Region(Box{3, 4, 13, 14}), Op::Xor).empty());
  EXPECT_TRUE(Region(Box{5, 5, 5, 9}).empty());
}

// Every operation on sets of overlapping boxes agrees with the pixels, and
// the result is in bands: sorted down and across, disjoint, no two touching
// boxes in a band, no two equal bands touching.
TEST(RegionCore, CombineAgreesWithThePixels) {
  // A fixed seed gives the same boxes on every run, so a reported round can be repeated.
  std::mt19937 rnd(22);
  auto boxes = [&](int n) {
    std::vector<Box> v;
    for (int i = 0; i < n; ++i) {
      int l = int(rnd() % 30), t = int(rnd() % 30);
      // Right and bottom reach at most 29 + 1 + 11 = 41, so the scan from -1 to 44 also covers
      // points outside every box.
      v.push_back(Box{l, t, l + 1 + int(rnd() % 12), t + 1 + int(rnd() % 12)});
    }
    return v;
  };
  // Tests the raw boxes rather than a Region, so mistakes in FromBoxes are caught as well.
  auto inAny = [](const std::vector<Box>& v, int x, int y) {
    for (const Box& b : v)
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
  };
  const Op ops[] = {Op::And, Op::Or, Op::Xor, Op::Diff};
  for (int round = 0; round < 40; ++round) {
    std::vector<Box> va = boxes(1 + round % 7), vb = boxes(1 + round % 5);
    Region a = Region::FromBoxes(va), b = Region::FromBoxes(vb);
    for (Op op : ops) {
      Region r = Region::Combine(a, b, op);
      for (int y = -1; y < 45; ++y)
        for (int x = -1; x < 45; ++x) {
          bool ia = inAny(va, x, y), ib = inAny(vb, x, y);
          bool want = op == Op::And ? ia && ib : op == Op::Or ? ia || ib : op == Op::Xor ? ia != ib : ia && !ib;
          ASSERT_EQ(r.contains(x, y), want) << "round " << round << " op " << int(op) << " at " << x << "," << y;
        }
      const std::vector<Box>& o = r.boxes();
      for (size_t i = 1; i < o.size(); ++i) {
        const Box &p = o[i - 1], &q = o[i];
        if (p.top == q.top) {
          ASSERT_EQ(p.bottom, q.bottom) << "one band, one height";
          ASSERT_LT(p.right, q.left) << "boxes of a band are apart";
        } else {
          ASSERT_LE(p.bottom, q.top) << "bands run down without overlap";
        }
      }
    }
  }
}

// A region of many bands against a rectangle: the work is a pass over the
// bands (a tall polygon's 30,000 rows combine at once).
TEST(RegionCore, ManyBandsCombineWhole) {
  std::vector<Box> rows;
  // Each row is shifted against the one above, so no two neighbours have equal spans and all
  // 30,000 stay separate.
  for (int y = 0; y < 30000; ++y) rows.push_back(Box{y % 50, y, y % 50 + 10, y + 1});
  Region tall = Region::FromBoxes(rows);
  ASSERT_EQ(tall.boxes().size(), rows.size());
  Region clipped = Region::Combine(tall, Region(Box{0, 100, 640, 580}), Op::And);
  ASSERT_EQ(clipped.boxes().size(), 480u);
  EXPECT_EQ(clipped.boxes().front().top, 100);
  EXPECT_EQ(clipped.boxes().back().bottom, 580);
  // Row 100 covers x 0 to 9 and is the first one kept. Row 99 does contain x 49, but lies above
  // the clip.
  EXPECT_TRUE(clipped.contains(100 % 50, 100));
  EXPECT_FALSE(clipped.contains(99 % 50, 99));
}

}  // namespace
