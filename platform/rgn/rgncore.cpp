#include <win/rgncore.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rgn {
namespace {

using Spans = std::vector<std::pair<int, int>>;  // sorted, disjoint [x0,x1)

// The spans of the boxes active in a band, sorted and merged.
void SpansOf(const std::vector<const Box*>& active, Spans* out) {
  out->clear();
  for (const Box* b : active) out->emplace_back(b->left, b->right);
  std::sort(out->begin(), out->end());
  size_t n = 0;
  for (size_t i = 0; i < out->size(); ++i) {
    if (n && (*out)[i].first <= (*out)[n - 1].second)
      (*out)[n - 1].second = std::max((*out)[n - 1].second, (*out)[i].second);
    else
      (*out)[n++] = (*out)[i];
  }
  out->resize(n);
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

// One band's spans of `op` over the spans of a and b, in one pass over both.
void CombineRow(const Spans& sa, const Spans& sb, Op op, Spans* row) {
  row->clear();
  size_t i = 0, j = 0;
  // The next x where either side changes, and whether each is inside there.
  bool inA = false, inB = false;
  int x = 0;
  bool started = false;
  while (i < sa.size() || j < sb.size()) {
    int nextA = i < sa.size() ? (inA ? sa[i].second : sa[i].first) : INT32_MAX;
    int nextB = j < sb.size() ? (inB ? sb[j].second : sb[j].first) : INT32_MAX;
    int nx = std::min(nextA, nextB);
    if (started && nx > x && Keep(op, inA, inB)) {
      if (!row->empty() && row->back().second == x)
        row->back().second = nx;
      else
        row->emplace_back(x, nx);
    }
    if (nextA == nx) {
      if (inA) ++i;
      inA = !inA;
    }
    if (nextB == nx) {
      if (inB) ++j;
      inB = !inB;
    }
    x = nx;
    started = true;
  }
}

// Builds the banded form from any set of boxes combined by `op`. The boxes
// are swept from the top: each band sees only the boxes that span it, so the
// work follows the boxes and bands there are, not their product.
std::vector<Box> Band(const std::vector<Box>& a, const std::vector<Box>& b, Op op) {
  std::vector<int> ys;
  ys.reserve(2 * (a.size() + b.size()));
  for (auto* v : {&a, &b})
    for (const Box& x : *v) {
      ys.push_back(x.top);
      ys.push_back(x.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  auto byTop = [](const std::vector<Box>& v) {
    std::vector<const Box*> s;
    s.reserve(v.size());
    for (const Box& x : v) s.push_back(&x);
    std::stable_sort(s.begin(), s.end(), [](const Box* p, const Box* q) { return p->top < q->top; });
    return s;
  };
  const std::vector<const Box*> orderA = byTop(a), orderB = byTop(b);
  size_t nextA = 0, nextB = 0;
  std::vector<const Box*> activeA, activeB;
  Spans sa, sb, row;
  std::vector<Box> out;
  size_t prev_band_start = 0, prev_band_end = 0;
  auto advance = [](std::vector<const Box*>& active, const std::vector<const Box*>& order, size_t& next, int y0) {
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Box* x) { return x->bottom <= y0; }),
                 active.end());
    while (next < order.size() && order[next]->top <= y0) {
      if (order[next]->bottom > y0) active.push_back(order[next]);
      ++next;
    }
  };
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    advance(activeA, orderA, nextA, y0);
    advance(activeB, orderB, nextB, y0);
    if (activeA.empty() && activeB.empty()) continue;
    SpansOf(activeA, &sa);
    SpansOf(activeB, &sb);
    CombineRow(sa, sb, op, &row);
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
  // Bands run down in order: start at the first that reaches below y.
  auto from = std::partition_point(boxes_.begin(), boxes_.end(), [&](const Box& b) { return b.bottom <= y; });
  for (auto it = from; it != boxes_.end() && it->top <= y; ++it)
    if (x >= it->left && x < it->right && y >= it->top && y < it->bottom) return true;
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
