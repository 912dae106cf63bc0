#include <win/rgncore.h>

#include <algorithm>

namespace rgn {
namespace {

using Spans = std::vector<std::pair<int, int>>;  // sorted, disjoint [x0,x1)

Spans SpansAt(const std::vector<Box>& boxes, int y0, int y1) {
  Spans s;
  for (const Box& b : boxes)
    if (b.top <= y0 && b.bottom >= y1) s.emplace_back(b.left, b.right);
  std::sort(s.begin(), s.end());
  Spans merged;
  for (auto& sp : s) {
    if (!merged.empty() && sp.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, sp.second);
    else
      merged.push_back(sp);
  }
  return merged;
}

bool Inside(const Spans& s, int x0, int x1) {
  for (auto& sp : s)
    if (sp.first <= x0 && sp.second >= x1) return true;
  return false;
}

bool Keep(Op op, bool a, bool b) {
  switch (op) {
    case Op::And: return a && b;
    case Op::Or: return a || b;
    case Op::Xor: return a != b;
    case Op::Diff: return a && !b;
    case Op::Copy: return a;
  }
  return false;
}

// Builds the banded form from any set of boxes combined by `op`.
std::vector<Box> Band(const std::vector<Box>& a, const std::vector<Box>& b, Op op) {
  std::vector<int> ys;
  for (auto* v : {&a, &b})
    for (const Box& x : *v) {
      ys.push_back(x.top);
      ys.push_back(x.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Box> out;
  size_t prev_band_start = 0, prev_band_end = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    Spans sa = SpansAt(a, y0, y1), sb = SpansAt(b, y0, y1);
    std::vector<int> xs;
    for (auto& s : sa) { xs.push_back(s.first); xs.push_back(s.second); }
    for (auto& s : sb) { xs.push_back(s.first); xs.push_back(s.second); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans row;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      if (!Keep(op, Inside(sa, xs[k], xs[k + 1]), Inside(sb, xs[k], xs[k + 1]))) continue;
      if (!row.empty() && row.back().second == xs[k])
        row.back().second = xs[k + 1];
      else
        row.emplace_back(xs[k], xs[k + 1]);
    }
    if (row.empty()) continue;
    // Merge with the band above when it touches and has the same spans.
    bool same = prev_band_end > prev_band_start && out[prev_band_start].bottom == y0 &&
                prev_band_end - prev_band_start == row.size();
    for (size_t k = 0; same && k < row.size(); ++k)
      same = out[prev_band_start + k].left == row[k].first && out[prev_band_start + k].right == row[k].second;
    if (same) {
      for (size_t k = prev_band_start; k < prev_band_end; ++k) out[k].bottom = y1;
      continue;
    }
    prev_band_start = out.size();
    for (auto& sp : row) out.push_back(Box{sp.first, y0, sp.second, y1});
    prev_band_end = out.size();
  }
  return out;
}

}  // namespace

Region::Region(const Box& b) {
  if (!b.empty()) boxes_.push_back(b);
}

Region Region::FromBoxes(const std::vector<Box>& boxes) {
  std::vector<Box> valid;
  for (const Box& b : boxes)
    if (!b.empty()) valid.push_back(b);
  Region r;
  r.boxes_ = Band(valid, {}, Op::Or);
  return r;
}

Box Region::bounds() const {
  if (boxes_.empty()) return Box{0, 0, 0, 0};
  Box r = boxes_.front();
  for (const Box& b : boxes_) {
    r.left = std::min(r.left, b.left);
    r.top = std::min(r.top, b.top);
    r.right = std::max(r.right, b.right);
    r.bottom = std::max(r.bottom, b.bottom);
  }
  return r;
}

bool Region::contains(int x, int y) const {
  for (const Box& b : boxes_)
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
  return false;
}

bool Region::intersects(const Box& o) const {
  for (const Box& b : boxes_)
    if (b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom) return true;
  return false;
}

void Region::offset(int dx, int dy) {
  for (Box& b : boxes_) {
    b.left += dx;
    b.right += dx;
    b.top += dy;
    b.bottom += dy;
  }
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  Region r;
  if (op == Op::Copy) return a;
  if (op == Op::And && (a.empty() || b.empty())) return r;
  if (op == Op::Or && b.empty()) return a;
  if (op == Op::Or && a.empty()) return b;
  if (op == Op::Diff && (a.empty() || b.empty())) return a;
  r.boxes_ = Band(a.boxes_, b.boxes_, op);
  return r;
}

}  // namespace rgn
