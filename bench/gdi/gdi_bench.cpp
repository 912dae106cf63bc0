// How fast the drawing half puts text and blits on a window-sized surface.
#include <benchmark/benchmark.h>
#include <win/gdi.h>
#include <win/surface.h>

#include <vector>

namespace {

// The member order matters: s points into px and dc is made on s, so they must be built in this
// order. The destructor deletes dc while the surface and its pixels still exist.
struct Screen {
  std::vector<uint32_t> px = std::vector<uint32_t>(640 * 480, 0xFFFFFF);
  WinSurface s{px.data(), 640, 480, 640};
  HDC dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
  ~Screen() { GdiDeleteSurfaceDC(dc); }
};

void BM_TextOutCellLine(benchmark::State& st) {
  Screen sc;
  // A negative height asks for the character height instead of the cell height.
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ o = SelectObject(sc.dc, f);
  const char text[] = "Quarterly sales 1,234,567.89";
  for (auto _ : st) TextOut(sc.dc, 10, 10, text, sizeof text - 1);
  // Items are characters, 28 per call without the closing NUL.
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(sizeof text - 1));
  // The old font goes back first, because a GDI object must not be deleted while it is selected
  // into a DC.
  SelectObject(sc.dc, o);
  DeleteObject(f);
}
BENCHMARK(BM_TextOutCellLine);

void BM_BitBltCopy(benchmark::State& st) {
  Screen sc;
  int n = static_cast<int>(st.range(0));
  HDC mem = CreateCompatibleDC(sc.dc);
  HBITMAP bm = CreateCompatibleBitmap(sc.dc, n, n);
  HGDIOBJ o = SelectObject(mem, bm);
  for (auto _ : st) BitBlt(sc.dc, 0, 0, n, n, mem, 0, 0, SRCCOPY);
  // Items are pixels: 1,024 per blit for n = 32 and 65,536 for n = 256.
  st.SetItemsProcessed(st.iterations() * n * n);
  SelectObject(mem, o);
  DeleteObject(bm);
  DeleteDC(mem);
}
BENCHMARK(BM_BitBltCopy)->Arg(32)->Arg(256);

void BM_FillRect(benchmark::State& st) {
  Screen sc;
  HBRUSH br = CreateSolidBrush(RGB(0, 128, 255));
  // Right and bottom are exclusive, so this covers the whole surface.
  RECT r{0, 0, 640, 480};
  for (auto _ : st) FillRect(sc.dc, &r, br);
  st.SetItemsProcessed(st.iterations() * 640 * 480);
  DeleteObject(br);
}
BENCHMARK(BM_FillRect);

}  // namespace
