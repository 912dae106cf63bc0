#include <gtest/gtest.h>
#include <win/rgncore.h>

using rgn::Box;
using rgn::Op;
using rgn::Region;

namespace {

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

}  // namespace
