// How the drawing half copes with large polygons and regions: a polygon far
// taller than the surface, a metafile of ten of them (such metafiles come
// in files and on the clipboard), and region arithmetic on regions of many
// bands. The work should follow the surface and the bands, not their product.
#include <benchmark/benchmark.h>
#include <win/gdi.h>
#include <win/surface.h>

#include <cstdint>
#include <vector>

namespace {

struct Screen {
  std::vector<uint32_t> px = std::vector<uint32_t>(640 * 480, 0xFFFFFF);
  WinSurface s{px.data(), 640, 480, 640};
  HDC dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
  ~Screen() { GdiDeleteSurfaceDC(dc); }
};

// A thin triangle `rows` tall, centred on the surface.
std::vector<POINT> Tall(int rows, int shift = 0) {
  auto pt = [](int x, int y) { return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
  return {pt(10 + shift, 240 - rows / 2), pt(600 + shift, 240 + rows / 2), pt(20 + shift, 240 + rows / 2)};
}

void BM_TallPolygon(benchmark::State& st) {
  Screen sc;
  std::vector<POINT> p = Tall(static_cast<int>(st.range(0)));
  for (auto _ : st) Polygon(sc.dc, p.data(), 3);
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_TallPolygon)->Arg(480)->Arg(3000)->Arg(30000);

// The metafile bytes: a header, ten polygons 30,000 rows tall, the end.
std::vector<uint8_t> TenPolygonMetafile() {
  std::vector<uint8_t> b;
  auto u16 = [&](int v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); };
  const uint32_t polyWords = 3 + 1 + 6, words = 9 + 10 * polyWords + 3;
  u16(1), u16(9), u16(0x0300), u32(words), u16(0), u32(polyWords), u16(0);
  for (int i = 0; i < 10; ++i) {
    u32(polyWords), u16(0x0324), u16(3);
    for (const POINT& p : Tall(30000, i * 3)) u16(p.x), u16(p.y);
  }
  u32(3), u16(0);
  return b;
}

void BM_TenTallPolygonMetafile(benchmark::State& st) {
  Screen sc;
  std::vector<uint8_t> bytes = TenPolygonMetafile();
  HMETAFILE mf = GdiMetaFileFromBytes(bytes.data(), bytes.size());
  if (!mf) {
    st.SkipWithError("metafile refused");
    return;
  }
  for (auto _ : st) PlayMetaFile(sc.dc, mf);
  st.SetItemsProcessed(st.iterations() * 10);
  DeleteMetaFile(mf);
}
BENCHMARK(BM_TenTallPolygonMetafile)->Unit(benchmark::kMillisecond);

// Region arithmetic on a polygon region of `rows` bands against a
// rectangle and against a second such region.
void BM_TallRegionCombine(benchmark::State& st) {
  int rows = static_cast<int>(st.range(0));
  std::vector<POINT> p = Tall(rows), q = Tall(rows, 40);
  HRGN a = CreatePolygonRgn(p.data(), 3, ALTERNATE);
  HRGN b = CreatePolygonRgn(q.data(), 3, ALTERNATE);
  HRGN rect = CreateRectRgn(0, 0, 640, 480);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  for (auto _ : st) {
    CombineRgn(out, a, rect, RGN_AND);
    CombineRgn(out, a, b, RGN_XOR);
  }
  st.SetItemsProcessed(st.iterations() * rows);
  for (HRGN r : {a, b, rect, out}) DeleteObject(r);
}
BENCHMARK(BM_TallRegionCombine)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
