// Region arithmetic shared by the window half (update and visible regions)
// and the drawing half (clip regions, HRGN objects).
//
// A region is a set of pixels held as y-x bands: rectangles sorted by top,
// then left, that never overlap; rectangles of one band share top and bottom,
// and neighbouring bands with the same spans are merged. Coordinates are
// int so that intermediate results do not wrap; callers clamp to 16 bits.
#pragma once
#include <vector>

namespace rgn {

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  bool empty() const { return left >= right || top >= bottom; }
  bool operator==(const Box&) const = default;
};

enum class Op { And, Or, Xor, Diff, Copy };

class Region {
 public:
  Region() = default;
  explicit Region(const Box& b);
  static Region FromBoxes(const std::vector<Box>& boxes);  // any boxes, overlapping allowed

  bool empty() const { return boxes_.empty(); }
  const std::vector<Box>& boxes() const { return boxes_; }
  Box bounds() const;  // {0,0,0,0} when empty
  bool contains(int x, int y) const;
  bool intersects(const Box& b) const;
  void offset(int dx, int dy);
  bool operator==(const Region& o) const { return boxes_ == o.boxes_; }

  static Region Combine(const Region& a, const Region& b, Op op);

 private:
  std::vector<Box> boxes_;
};

}  // namespace rgn
