// Feeds page settings, manual column breaks and header and footer texts, as
// a worksheet file brings them, to pagination and the page layout: page
// sizes, margins, ranges, title rows and compression from the bytes; a page
// body drawn through a device that only records.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../printjob_internal.h"
#include "../tests/printjob_support.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeSheet sheet;
  static LogDevice device;
  sheet.sheets = 2;
  sheet.install();
  PrintFixtureSet fixture;
  if (size < sizeof(PageSettings)) return 0;
  std::memcpy(&fixture.set.page, data, sizeof(PageSettings));
  data += sizeof(PageSettings);
  size -= sizeof(PageSettings);
  const size_t bits = size < 32 ? size : 32;
  std::memset(sheet.breakBits, 0, sizeof sheet.breakBits);
  std::memcpy(sheet.breakBits[0], data, bits);
  data += bits;
  size -= bits;
  const size_t half = size / 2;
  const size_t h = half < kPageTextSize - 1 ? half : kPageTextSize - 1;
  std::memcpy(fixture.set.header, data, h);
  fixture.set.header[h] = 0;
  const size_t f = size - half < kPageTextSize - 1 ? size - half : kPageTextSize - 1;
  std::memcpy(fixture.set.footer, data + half, f);
  fixture.set.footer[f] = 0;
  // The stored print range as the only print range, cut to a small sheet.
  const RangeBounds& r = fixture.set.page.printRange;
  fixture.addRange(r.startColumn % 40, r.startSheet % 3, r.startRow % 300, r.endColumn % 40, r.endSheet % 3,
                   r.endRow % 300);
  FormatDefaultsCopy();
  PaginateAll();
  PrintableSize ps = PrintableSizeOf(fixture.set.page);
  (void)ps;
  char part[kPageTextSize];
  const char* p = fixture.set.header;
  for (int i = 0; i < 3; ++i) {
    p = HeaderFooterPart(p, part);
    if (std::strlen(part) > 511) __builtin_trap();
  }
  device.calls.clear();
  device.install();
  PageState().job = fixture.set.page;
  for (int strip = 0; strip < 4; ++strip) {
    int first = 0, end = 0, width = 0;
    const int more = ColumnStripFind(strip, &first, &end, &width);
    if (first > 257 || end > 257) __builtin_trap();
    int16_t y = PageBegin(-1, 0, 0, 0);
    y = PageBodyPrint(first, r.startRow % 300, end, (r.startRow % 300) + 3, y, kTargetRanges, 0);
    PageEnd(y, 0);
    if (!more) break;
  }
  device.remove();
  PrintSheetOpsSet(nullptr);
  return 0;
}
