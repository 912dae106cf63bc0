// Playing a chart picture of 23 line series of 8,192 points each (a line
// element per segment and a marker per point, a block per series chained by
// follow links) on a 640 x 480 target, and recording its parts.
#include <benchmark/benchmark.h>

#include <vector>

#include "../common/devtarget.h"
#include "chartengine.h"
#include "chartplay.h"
#include "drawxform.h"

namespace {

constexpr int kSeries = 23, kPoints = 8192;

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// Keeps the low 12 bits and moves them up 4, so 237 becomes 3,792 and 4,096 would wrap to 0. The
// largest y drawn is 200 + 22 * 160 + 149 = 3,869, so nothing wraps here.
uint16_t Coord(int v) { return uint16_t((v & 4095) << 4); }

// The blocks of the picture, last series first so that each links on.
struct Picture {
  std::vector<uint8_t*> blocks;
  Picture() {
    ChartPicRef next = 0;
    // A link holds the reference of the next block, known only once that block is allocated, so
    // the loop runs backwards and next is 0 just for the last series.
    for (int s = kSeries - 1; s >= 0; --s) {
      std::vector<uint8_t> b;
      b.insert(b.end(), {kPicLineColour | kPicWithData, kPicActs | 1, uint8_t(100 + s)});
      // No data bytes follow this one: the symbol, 1 to 23, sits in the low bits.
      b.insert(b.end(), {kPicMarkerSymbol, uint8_t(kPicActs | (1 + s % 24))});
      for (int i = 0; i + 1 < kPoints; ++i) {
        // There are about two points to each x unit: segment 0 runs from x 0 to 0, segment 2 from
        // 0 to 1.
        const int x0 = i * 4095 / kPoints, x1 = (i + 1) * 4095 / kPoints;
        const int y0 = 200 + s * 160 + (i * 37) % 150, y1 = 200 + s * 160 + ((i + 1) * 37) % 150;
        // The 8 matches the four 16-bit coordinates put after it, as the 4 below matches the
        // marker's two.
        b.insert(b.end(), {kPicLine | kPicWithData, kPicActs | 8});
        Put16(b, Coord(x0));
        Put16(b, Coord(y0));
        Put16(b, Coord(x1));
        Put16(b, Coord(y1));
        b.insert(b.end(), {kPicMarker | kPicWithData, kPicActs | 4});
        Put16(b, Coord(x0));
        Put16(b, Coord(y0));
      }
      if (next != 0) {
        b.insert(b.end(), {kPicFollowLink | kPicWithData, kPicActs | kPicFollow | 4});
        Put16(b, uint16_t(next));
        Put16(b, uint16_t(next >> 16));
      } else {
        b.insert(b.end(), {kPicStreamEnd, kPicActs});
      }
      uint8_t* block = ChartBlockAlloc(uint32_t(b.size()), 0);
      std::copy(b.begin(), b.end(), block);
      blocks.push_back(block);
      next = ChartPicRefOf(block);
    }
  }
  ~Picture() {
    for (uint8_t* b : blocks) ChartBlockRelease(b);
  }
  uint8_t* first() const { return blocks.back(); }
};

// The element only borrows the first block, so the Picture must outlive it.
GraphElement Graph(const Picture& p) {
  GraphElement g{};
  g.deviceWidth = 640;
  g.deviceHeight = 480;
  g.aspectNum = 192;
  g.aspectDen = 256;
  g.picture = p.first();
  g.pictureBuilt = 1;
  return g;
}

void BM_PlayChartPicture(benchmark::State& state) {
  benchsheet::DeviceTarget target(640, 480, kModePane, true);
  MatrixScale(640, 480, 4096, 4096);
  Picture picture;
  GraphElement g = Graph(picture);
  for (auto _ : state) {
    ChartPicturePlay(&g, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSeries) * kPoints);
}

void BM_RecordChartPicture(benchmark::State& state) {
  Picture picture;
  GraphElement g = Graph(picture);
  for (auto _ : state) {
    ChartPicturePlay(&g, kPlayRecord);
    // Frees what this pass recorded, so parts do not pile up across iterations.
    ChartPartsFree(&g);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSeries) * kPoints * 2);
}

}  // namespace

BENCHMARK(BM_PlayChartPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordChartPicture)->Unit(benchmark::kMillisecond);
