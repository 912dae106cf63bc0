// The point sizes a face offers on the current output device: a raster
// face its own heights, any other face the usual list of sizes.
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <vector>

#include "devops.h"
#include "printer.h"

namespace {

constexpr int16_t kScalableSizes[] = {6, 8, 10, 12, 14, 18, 24, 32, 48, 72};

struct Heights {
  int dpi;
  std::vector<int16_t> points;
};

int CollectRaster(const LOGFONT*, const TEXTMETRIC* tm, int type, LPARAM data) {
  if ((type & RASTER_FONTTYPE) == 0 || tm == nullptr) return 1;
  auto* h = reinterpret_cast<Heights*>(data);
  // Hundredths of a point, rounded to the nearest point with halves down.
  const long hundredths = long(tm->tmHeight - tm->tmInternalLeading) * 7200L / h->dpi;
  const auto points = static_cast<int16_t>((hundredths + 49) / 100);
  if (points > 0 && std::find(h->points.begin(), h->points.end(), points) == h->points.end())
    h->points.push_back(points);
  return 1;
}

}  // namespace

int FontSizeList(const char* face, int16_t* out, int max) {
  if (out == nullptr || max <= 0) return 0;
  HDC dc = Device().dc;
  const bool own = dc == 0;
  if (own) dc = GetDC(0);
  Heights h{GetDeviceCaps(dc, LOGPIXELSY), {}};
  if (h.dpi <= 0) h.dpi = 96;
  if (face != nullptr && *face != 0) EnumFonts(dc, face, CollectRaster, reinterpret_cast<LPARAM>(&h));
  if (own) ReleaseDC(0, dc);
  std::sort(h.points.begin(), h.points.end());
  if (h.points.empty()) h.points.assign(std::begin(kScalableSizes), std::end(kScalableSizes));
  const int n = std::min(max, static_cast<int>(h.points.size()));
  std::copy_n(h.points.begin(), n, out);
  return n;
}
