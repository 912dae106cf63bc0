// The layout steps of the chart engine: titles and captions with their
// boxes, the legend, the plot area with its walls, and the category pitch.
#include <algorithm>
#include <cstring>

#include "celladdr.h"
#include "chartpart.h"
#include "layout_internal.h"
#include "valstack.h"

using namespace chartlayout;

namespace {

constexpr int kSlotTitleBox = 243, kSlotTitle = 244, kSlotSubtitle = 245, kSlotCaptionBox = 246,
              kSlotCaption = 247, kSlotSecondCaption = 248, kSlotLegendBox = 196, kSlotLegendText = 197,
              kSlotLegendKey = 220, kSlotWalls = 2, kSlotWallsLower = 3, kSlotTableGrid = 1;
constexpr int kKindKeyBox = 13, kKindKeyMarker = 14, kKindKeyLineMarker = 15, kKindGrid = 19, kKindWalls = 10;
constexpr uint8_t kOpLine = 144, kOpBoxOutlined = 147, kOpMarker = 156, kOpLineColour = 131, kOpLineWidth = 133,
                  kOpLineStyle = 4, kOpMarkerSymbol = 14, kOpBox = 146;
constexpr uint16_t kPartPlotBackground = 260;
// Text alignment: from the point along the line, its middle across it.
constexpr uint8_t kAlignStartMiddle = 11;

// The words of the first text record of an element, in engine
// coordinates.
uint8_t* FirstTextRecord(int slot) {
  uint8_t* d = ChartElementData(slot);
  if (d == nullptr) return nullptr;
  for (int guard = 0; guard < 16; ++guard) {
    if (d[0] == kPicOpText) return d;
    if (d[0] == 0) return nullptr;
    uint32_t n = (d[0] & 0x80) ? (d[1] & 0x1F) : 0;
    if ((d[0] & 0x80) && n == 0) n = uint32_t(d[2] | (d[3] << 8)) + 2;
    d += 2 + n;
  }
  return nullptr;
}

uint16_t W16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void S16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Moves the text of an element by (dx, dy) engine units.
void TextMove(int slot, int32_t dx, int32_t dy) {
  uint8_t* r = FirstTextRecord(slot);
  if (r == nullptr) return;
  uint16_t x = W16(r + 2), y = W16(r + 4);
  if (E().horizontal) CoordExchangeBack(&x, &y);
  x = Clamp16(x + dx);
  y = Clamp16(y + dy);
  if (E().horizontal) CoordExchange(&x, &y);
  S16(r + 2, x);
  S16(r + 4, y);
}

// Where an element's text stands, in engine coordinates.
bool TextAt(int slot, uint16_t* x, uint16_t* y) {
  const uint8_t* r = FirstTextRecord(slot);
  if (r == nullptr) return false;
  *x = W16(r + 2);
  *y = W16(r + 4);
  if (E().horizontal) CoordExchangeBack(x, y);
  return true;
}

// The alignment byte of an element's text.
uint8_t* AlignRecord(int slot) {
  uint8_t* d = ChartElementData(slot);
  for (int guard = 0; d != nullptr && guard < 8; ++guard) {
    if (d[0] == kPicOpAlign) return d;
    if (d[0] == kPicOpText || d[0] == 0) return nullptr;
    uint32_t n = (d[0] & 0x80) ? (d[1] & 0x1F) : 0;
    d += 2 + n;
  }
  return nullptr;
}

struct BoxText {
  int slot;
  bool present;
  uint16_t lineHeight, width;
  uint8_t align;
};

// Measures what a title or caption element holds.
BoxText BoxTextOf(int slot, int textClass) {
  BoxText t{slot, ChartElementData(slot) != nullptr, 0, 0, 0};
  if (!t.present) return t;
  ChartTextStyle(textClass, 0);
  E().text.angle = E().horizontal ? 900 : 0;
  t.lineHeight = ChartLineHeight();
  uint8_t* r = FirstTextRecord(slot);
  if (r != nullptr) {
    const uint8_t* text = ChartPicRefTarget(uint32_t(W16(r + 8)) | (uint32_t(W16(r + 10)) << 16));
    const uint16_t n = W16(r + 6);
    if (text != nullptr) t.width = ChartTextMeasure(reinterpret_cast<const char*>(text), n);
  }
  const uint8_t* a = AlignRecord(slot);
  t.align = a != nullptr ? uint8_t(a[1] & 0x1F) : 0;
  return t;
}

}  // namespace

namespace chartlayout {

// Builds the box around the titles (fromTop) or the captions; answers
// through the plot edges.
void TextBoxBuild(int boxSlot, int firstSlot, int secondSlot, int placement, int part, bool fromTop) {
  ChartEngineState& e = E();
  const int firstClass = fromTop ? kTextFirstTitle : kTextFirstCaption;
  const int secondClass = fromTop ? kTextSecondTitle : kTextSecondCaption;
  BoxText a = BoxTextOf(firstSlot, firstClass);
  BoxText b = BoxTextOf(secondSlot, secondClass);
  if (!a.present && !b.present) return;
  // The first title stands above the second; the second caption below the
  // first.
  BoxText& outer = fromTop ? a : b;
  BoxText& inner = fromTop ? b : a;
  const uint16_t taller = std::max(a.lineHeight, b.lineHeight);
  const int32_t m = (a.present && (!b.present || a.lineHeight >= b.lineHeight) ? a.lineHeight : taller) / 8;
  int32_t height = 2 * m;
  if (a.present) height += a.lineHeight;
  if (b.present) height += b.lineHeight;
  if (a.present && b.present) height += m;
  const int32_t sign = fromTop ? -1 : 1;
  // In horizontal charts the band runs along x.
  auto move = [&](int slot, int32_t by) {
    if (e.horizontal) TextMove(slot, -sign * by, 0);
    else TextMove(slot, 0, sign * by);
  };
  if (outer.present) move(outer.slot, m);
  if (inner.present) move(inner.slot, outer.present ? 2 * m : m);
  const int32_t w = std::max(a.width, b.width);
  uint16_t ax = 65535, ay = 0;
  uint8_t align = 0;
  for (const BoxText* t : {&a, &b}) {
    uint16_t x, y;
    if (!t->present || !TextAt(t->slot, &x, &y)) continue;
    const uint16_t along = e.horizontal ? y : x;
    if (along < ax) {
      ax = along;
      align = t->align;
    }
    ay = y;
  }
  (void)ay;
  int32_t lo, hi;
  const int mode = (align & kAlignModeMask) >> 3;
  if (mode == 3) lo = ax - w, hi = ax;
  else if (mode == 1 || ax < w / 2) lo = ax, hi = ax + w;
  else lo = ax - w / 2, hi = ax + w / 2;
  lo = std::max<int32_t>(lo - m, 0);
  hi = std::min<int32_t>(hi + m, 65534);
  // Across the band: from the frame's inset inward.
  int32_t near, far;
  if (e.horizontal) {
    near = fromTop ? kChartFrameLeft : 63487 - height;
    far = near + height;
  } else {
    far = fromTop ? kChartFrameTop : kChartFrameBottom + height;
    near = far - height;
  }
  // The box as left, top, right, bottom.
  uint16_t r[4];
  if (e.horizontal) r[0] = Clamp16(near), r[2] = Clamp16(far), r[3] = Clamp16(lo), r[1] = Clamp16(hi);
  else r[0] = Clamp16(lo), r[2] = Clamp16(hi), r[3] = Clamp16(near), r[1] = Clamp16(far);
  if (PlacedByUser(placement)) {
    uint16_t u[4];
    PlacementRectGet(placement, u);
    auto widen = [](uint16_t* l0, uint16_t* l1, int32_t need) {
      const int32_t have = int32_t(*l1) - *l0;
      if (have >= need) return;
      int32_t s0 = *l0 - (need - have) / 2, s1 = s0 + need;
      if (s0 < 2048 && s1 - s0 <= 65534 - 4096) s1 += 2048 - s0, s0 = 2048;
      if (s1 > 65534 - 2048 && s1 - s0 <= 65534 - 4096) s0 -= s1 - (65534 - 2048), s1 = 65534 - 2048;
      *l0 = Clamp16(s0);
      *l1 = Clamp16(s1);
    };
    if (u[2] < u[0]) std::swap(u[0], u[2]);
    if (u[1] < u[3]) std::swap(u[1], u[3]);
    widen(&u[0], &u[2], int32_t(r[2]) - r[0]);
    widen(&u[3], &u[1], int32_t(r[1]) - r[3]);
    // The texts stand centred in the user's rectangle.
    const int32_t dx = (int32_t(u[0]) + u[2]) / 2 - (int32_t(r[0]) + r[2]) / 2;
    const int32_t dy = (int32_t(u[1]) + u[3]) / 2 - (int32_t(r[1]) + r[3]) / 2;
    for (const BoxText* t : {&a, &b}) {
      if (!t->present) continue;
      TextMove(t->slot, dx, dy);
    }
    std::memcpy(r, u, sizeof r);
  } else {
    // Shifted into the frame.
    auto into = [](uint16_t* l0, uint16_t* l1) {
      if (*l0 < 2048) {
        *l1 = Clamp16(*l1 + (2048 - *l0));
        *l0 = 2048;
      }
      if (*l1 > 63486) {
        const int32_t over = *l1 - 63486;
        *l0 = Clamp16(*l0 - over);
        *l1 = 63486;
      }
    };
    into(&r[0], &r[2]);
    into(&r[3], &r[1]);
  }
  PlacementRectSet(placement, r);
  if (ChartElementBegin(boxSlot, kChartKindBox) != nullptr) FramedBoxWrite(part, r[0], r[3], true, r[2], r[1]);
  const bool userEdge = (PlacementByte(placement) & 0x20) != 0;
  if (fromTop) {
    if (e.horizontal) {
      e.plotLeft = uint16_t(std::min<int32_t>(int32_t(r[2]) + 2047, 0x6000));
    } else {
      int32_t top = int32_t(r[3]) - 2048;
      if (userEdge) top = int32_t(r[3]) + (63486 - int32_t(r[1])) - 2048;
      e.plotTop = Clamp16(std::max<int32_t>(top, 40960));
    }
  } else {
    if (e.horizontal) e.plotRight = uint16_t(std::max<int32_t>(int32_t(r[0]) - 2048, 0xC000));
    else {
      int32_t bottom = int32_t(r[1]) + 1536;
      if (userEdge) bottom = int32_t(r[1]) - (int32_t(r[3]) - 2048) + 1536;
      if (!e.dataTable) bottom = std::min<int32_t>(bottom, 0x4000);
      e.plotBottom = Clamp16(bottom);
    }
  }
  ChartPlotMetrics();
}

}  // namespace chartlayout

int chartlayout::TitleRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const uint16_t right = e.plotRight;
  if (!e.horizontal) e.plotRight = kChartFrameTop;
  l.topBeforeTitle = e.plotTop;
  e.plotTop = kChartFrameTop;
  ChartPlotMetrics();
  if (e.dataTable && DataTableHasRowLabels() && e.plotLeft < 0x3000) {
    E().table.leftReserve = uint16_t(0x3000 - e.plotLeft);
    e.plotLeft = 0x3000;
  }
  ChartTextPlace(kSlotTitle, kTextFirstTitle, kKindFirstTitle, kTitleWidthLimit, 0);
  if (!e.horizontal) e.plotRight = right;
  ChartPlotMetrics();
  return kChartStepNext;
}

int chartlayout::SubtitleRun() {
  ChartEngineState& e = E();
  const uint16_t right = e.plotRight;
  if (!e.horizontal) e.plotRight = kChartFrameTop;
  ChartPlotMetrics();
  ChartTextPlace(kSlotSubtitle, kTextSecondTitle, kKindSecondTitle, kTitleWidthLimit, 0);
  if (!e.horizontal) e.plotRight = right;
  ChartPlotMetrics();
  TextBoxBuild(kSlotTitleBox, kSlotTitle, kSlotSubtitle, 0, kChartPartTitleFrame, true);
  return kChartStepNext;
}

int chartlayout::SecondCaptionRun() {
  ChartEngineState& e = E();
  const uint16_t bottom = e.plotBottom;
  if (e.horizontal || e.engineType == 4 || e.engineType == 11) e.plotBottom = kChartFrameBottom;
  else e.plotBottom = kChartFrameBottom;
  ChartPlotMetrics();
  ChartTextPlace(kSlotSecondCaption, kTextSecondCaption, kKindSecondCaption, kTitleWidthLimit, 0);
  (void)bottom;
  return kChartStepNext;
}

int chartlayout::CaptionRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  ChartTextPlace(kSlotCaption, kTextFirstCaption, kKindFirstCaption, kTitleWidthLimit, 0);
  const bool any = ChartElementData(kSlotCaption) != nullptr || ChartElementData(kSlotSecondCaption) != nullptr;
  if (any) {
    TextBoxBuild(kSlotCaptionBox, kSlotCaption, kSlotSecondCaption, 1, kChartPartNoteFrame, false);
  } else if (!e.horizontal) {
    e.plotBottom = kChartFrameBottom;
  }
  if (e.dataTable) {
    e.plotBottom = Clamp16(e.plotBottom + 512);
    l.tableBottom = e.plotBottom;
    E().table.rowHeight = DataTableRowHeight();
    int withPoints = 0;
    for (int s = 0; s < kChartSeriesCount; ++s) withPoints += w.pointCount[s] != 0;
    const int32_t need = int32_t(e.plotBottom) + int32_t(E().table.rowHeight) * withPoints;
    if (need > 0xFFFF) return kChartStepStop;
    e.plotBottom = uint16_t(need);
    E().table.bottom = uint16_t(need);
  }
  if (e.legendRight) {
    if (e.plotFrameByUser) {
      if (e.horizontal) e.plotRight = w.plotRight;
      else e.plotBottom = w.plotBottom;
    } else {
      if (e.horizontal) w.plotRight = e.plotRight;
      else w.plotBottom = e.plotBottom;
    }
  }
  ChartPlotMetrics();
  return kChartStepNext;
}

// ------------------------------------------------------------ legend

namespace {

// The plot's right edge as the reserving mode of the legend left it.
uint16_t g_reservedRight = 0;

// Whether the room the axis title steps reserved for a legend at the right
// is still taken from the plot.
bool ReserveHolds() { return L().legendReserved && E().plotRight == g_reservedRight; }

struct LegendEntry {
  int s;            // the series, or the slice's number in a pie
  uint16_t width;
  // A pie's slice: its text from the X range and its colours from series B.
  bool slice;
  char text[kLabelBufferBytes];
  int length;
  uint8_t colour, hatch;
};

constexpr int kPieType = 4;
constexpr int kSliceColourSeries = 1;
constexpr long double kExplodedMark = 100;

// Cell i of a range: down its column, then the next column, then the next
// sheet.
bool RangeCell(CellAddr a, CellAddr b, int i, CellAddr* out) {
  const int rows = int(CellAddrRow(b)) - int(CellAddrRow(a)) + 1;
  const int columns = int(CellAddrColumn(b)) - int(CellAddrColumn(a)) + 1;
  const int sheets = int(CellAddrSheet(b)) - int(CellAddrSheet(a)) + 1;
  if (rows <= 0 || columns <= 0 || sheets <= 0 || i < 0 || i >= rows * columns * sheets) return false;
  *out = MakeCellAddr(unsigned(int(CellAddrColumn(a)) + (i / rows) % columns),
                      unsigned(int(CellAddrSheet(a)) + i / (rows * columns)), unsigned(int(CellAddrRow(a)) + i % rows));
  return true;
}

// The entries of a pie's legend: one per slice (a number not below zero in
// series A), its text the X range's cell beside it, its key in the slice's
// colour as series B gives it.
int SliceEntries(LegendEntry* entries, uint16_t* widest) {
  ChartLayoutState& l = L();
  const ChartEngineWork& w = W();
  if (Setting(kChartSetTextGroupColour + 2) == kTextGroupHidden) return 0;
  CellAddr xa, xb;
  if (!SeriesRangeOf(kGraphSeriesX, kSeriesRoleData, &xa, &xb)) return 0;
  uint8_t line[3], fill[6];
  SeriesFormats(kSliceColourSeries, line, fill, nullptr);
  const uint8_t ownColour = fill[4], ownHatch = fill[5];
  const bool coloured = w.pointCount[kSliceColourSeries] != 0;
  // A pie's point count is its number of slices; the cells between them
  // that make none are read past.
  const int slices = std::min<int>(w.pointCount[0], kChartSeriesCount);
  int n = 0;
  for (int c = 0; n < slices && c < kSeriesPointsMax; ++c) {
    SeriesValueRead(0, c);
    const uint8_t cls = SeriesValueClass();
    const int sign = SeriesValueSign();
    VsDropOne();
    if (cls == kValueEnd) break;
    uint8_t colour = ownColour, hatch = ownHatch;
    if (coloured) {
      SeriesValueRead(kSliceColourSeries, c);
      const bool number = SeriesValueClass() == kValueNumber;
      long double v = 0;
      VsPopFloat10(&v);
      if (number && v >= kExplodedMark) v -= kExplodedMark;
      colour = SeriesPointColour(number, v, ownColour, ownColour, false);
      hatch = SeriesPointColour(number, v, ownHatch, ownHatch, true);
    }
    if (cls != kValueNumber || sign < 0) continue;
    CellAddr cell;
    if (!RangeCell(xa, xb, c, &cell) || !CellLabelText(cell) || l.labelLength == 0) continue;
    LegendEntry& en = entries[n];
    en.s = n;
    en.slice = true;
    en.length = std::min<int>(l.labelLength, kLabelBufferBytes - 1);
    std::memcpy(en.text, l.label, size_t(en.length));
    en.colour = colour;
    en.hatch = hatch;
    ChartTextStyle(kTextLegend, 0);
    en.width = ChartTextMeasure(en.text, en.length);
    *widest = std::max(*widest, en.width);
    ++n;
  }
  return n;
}

// The key of series s: its kind and whether a marker goes with a line.
int KeyKind(int s) {
  const ChartEngineState& e = E();
  const uint8_t st = e.style[s];
  if (e.engineType == 5) {
    if (s == 4 || (e.openCloseBoxes && (s == 2 || s == 3))) return kKindKeyBox;
    return 0;
  }
  if (e.engineType == 1 || e.engineType == 4 || st == 8 || st == kSeriesStyleArea || e.effect3d) return kKindKeyBox;
  if (st == 0) return kKindKeyLineMarker;
  if (st == 2) return kKindKeyMarker;
  return 0;
}

void KeyWrite(const LegendEntry& entry, uint16_t x, uint16_t y, uint16_t size) {
  const ChartEngineState& e = E();
  const int s = entry.s;
  uint8_t line[3], fill[6], symbol;
  SeriesFormats(entry.slice ? kSliceColourSeries : s, line, fill, &symbol);
  if (entry.slice) {
    fill[4] = entry.colour;
    fill[5] = entry.hatch;
  }
  const int kind = entry.slice ? kKindKeyBox : KeyKind(s);
  const int element = kind == 0 ? kKindKeyBox : kind;
  if (ChartElementBegin(kSlotLegendKey + s, element) == nullptr) return;
  const uint16_t half = size / 2;
  if (kind == kKindKeyBox) {
    BoxElementWrite(false, true, e.horizontal, s, true, x, y, Clamp16(x + size), Clamp16(y + size), fill,
                    kOpBoxOutlined, 0, 0);
    return;
  }
  if (kind != kKindKeyMarker) {
    // Across the key as it shows: along the engine's y in a horizontal
    // chart.
    if (e.horizontal)
      LineElementWrite(Clamp16(x + half), y, Clamp16(x + half), Clamp16(y + size), line[0], line[1], line[2],
                       e.horizontal, true, true);
    else
      LineElementWrite(x, Clamp16(y + half), Clamp16(x + size), Clamp16(y + half), line[0], line[1], line[2],
                       e.horizontal, true, true);
  }
  if (kind == kKindKeyMarker || kind == kKindKeyLineMarker) {
    PicByteRecord(kOpLineColour, line[0], kPicDrawn);
    PicShort(kOpMarkerSymbol, symbol, kPicDrawn & ~0x80);
    uint16_t mx = Clamp16(x + half), my = Clamp16(y + half);
    if (e.horizontal) CoordExchange(&mx, &my);
    PicTwoWords(kOpMarker, mx, my, kPicDrawn);
  }
}

// The text of an entry at (x, y) with the alignment: a series' legend text
// produced again, a slice's as it was read.
void EntryTextWrite(const LegendEntry& entry, uint16_t x, uint16_t y, uint8_t alignment) {
  ChartTextStyle(kTextLegend, entry.slice ? 0 : entry.s);
  if (ChartElementBegin(kSlotLegendText + entry.s, kChartKindText) == nullptr) return;
  E().text.alignment = alignment;
  E().text.x = x;
  E().text.y = y;
  E().text.limit = kNoWidthLimit;
  E().text.drawn = true;
  if (entry.slice) {
    LabelSet(entry.text, entry.length);
    ChartTextWrite(kTextLegend, entry.s, 1, 1);
  } else {
    ChartTextWrite(kTextLegend, entry.s, 0, 1);
  }
}

// With the data table the keys and texts stand in the table's row-label
// column, each in the row of its series. The legend fixes those rows (down
// from the table's top, in series order), and the table's cells follow
// them; no box of its own is drawn, the table's grid frames the entries.
int TableEntriesWrite(const LegendEntry* entries, int n, uint16_t line) {
  ChartEngineState& e = E();
  ChartTableState& t = e.table;
  const ChartEngineWork& w = W();
  const int32_t rowHeight = t.rowHeight != 0 ? t.rowHeight : line;
  int taken = 0;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    t.rowTop[s] = 0;
    if (w.pointCount[s] != 0) t.rowTop[s] = Clamp16(int32_t(t.bottom) - rowHeight * taken++);
  }
  int32_t key = rowHeight / 2;
  if (rowHeight > 6145) key = std::min<int32_t>(key, 3072);
  const int32_t x = kChartFrameLeft + 256;
  for (int i = 0; i < n; ++i) {
    const LegendEntry& en = entries[i];
    if (en.slice || t.rowTop[en.s] == 0) continue;
    const int32_t rowBottom = int32_t(t.rowTop[en.s]) - rowHeight;
    KeyWrite(en, Clamp16(x), Clamp16(rowBottom + (rowHeight - key) / 2), uint16_t(key));
    EntryTextWrite(en, Clamp16(x + key + 512), Clamp16(rowBottom + rowHeight / 2), kAlignStartMiddle);
  }
  L().labelExtent = 0;
  return n;
}

}  // namespace

namespace chartlayout {

int LegendBuild(bool reserving) {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  LegendEntry entries[kChartSeriesCount];
  int n = 0;
  uint16_t widest = 0;
  int32_t total = 0;
  ChartTextStyle(kTextLegend, 0);
  E().text.angle = int16_t(ChartTextAngle(kKindLegend));
  const uint16_t line = ChartLineHeight();
  if (e.engineType == kPieType) {
    n = SliceEntries(entries, &widest);
  } else {
    for (int s = 0; s < kChartSeriesCount; ++s) {
      if (w.pointCount[s] == 0 || e.style[s] == 3) continue;
      if (!ChartTextPresent(kTextLegend, s, nullptr)) continue;
      ChartTextStyle(kTextLegend, s);
      const uint16_t tw = Clamp16(ChartTextSource(0, s, E().text.angle, kTextLegend));
      if (l.status == kTextEmpty || l.labelLength == 0) continue;
      LegendEntry& en = entries[n++];
      en.s = s;
      en.width = tw;
      en.slice = false;
      widest = std::max(widest, tw);
    }
  }
  if (n == 0) return 0;
  if (e.dataTable && !reserving) return TableEntriesWrite(entries, n, line);
  // The legend is laid out as it shows: in a horizontal chart the engine's
  // right is the picture's bottom and its bottom the picture's left, so the
  // entries stand in one column when they stand beside the plot as seen.
  const bool turned = e.horizontal;
  const bool right = turned ? !e.legendRight : e.legendRight;
  auto toEngine = [turned](int32_t px, int32_t py, int32_t* ex, int32_t* ey) {
    *ex = turned ? 65535 - py : px;
    *ey = turned ? px : py;
  };
  const int32_t pl = turned ? e.plotBottom : e.plotLeft, pr = turned ? e.plotTop : e.plotRight;
  const int32_t pb = turned ? 65535 - e.plotRight : e.plotBottom, pt = turned ? 65535 - e.plotLeft : e.plotTop;
  int columns = right ? 1 : n;
  int rows = right ? n : 1;
  int32_t rowHeight = std::min<int32_t>(line, 61440 / rows);
  int32_t key = rowHeight / 2;
  if (rowHeight > 6145) key = std::min<int32_t>(key, 3072);
  const int32_t available = 61440 - 1280 * n;
  for (int i = 0; i < n; ++i) total += key + 512 + entries[i].width;
  if (!right && total > available) {
    columns = (n + 1) / 2;
    rows = 2;
    rowHeight = std::min<int32_t>(line, 61440 / rows);
  }
  const int32_t perEntry = right ? key + 512 + widest : available / columns;
  int32_t gap = right ? 0 : (65536 - 4096 - total) / columns;
  if (gap > 1280) gap = 1280;
  if (gap < 0) gap = 0;
  const int32_t margin = rowHeight / 3;
  // Along a row the entries follow one another a gap apart; in two rows
  // the columns are as wide as their widest entry (at most the width per
  // entry), so that the second row stands under the first.
  int32_t pitch = 0;
  for (int i = 0; i < n; ++i) pitch = std::max<int32_t>(pitch, key + 512 + entries[i].width);
  pitch = std::min(pitch, perEntry) + gap;
  const int32_t width = right ? perEntry : rows == 1 ? total + gap * (n - 1) : columns * pitch - gap;
  const int32_t height = rows * rowHeight;
  const int32_t boxW = width + 2 * margin, boxH = height + 2 * margin;
  // Where the box stands (as shown): below the plot, centred between its
  // edges, or beside it, centred along its height. Beside the plot the box
  // stands in the band the legend takes, 1536 from the plot's edge, so that
  // the plot and its legend stay together however much room is left over.
  int32_t x0, y0;
  if (right) {
    if (turned) {
      x0 = kChartFrameLeft;
    } else {
      const int32_t taken = ReserveHolds() ? 0 : std::min<int32_t>(boxW + 1536, e.bandHorizontal);
      x0 = pr - taken + 1536;
      // A legend wider than the band it could take still stands whole in
      // the frame, over the plot's edge rather than cut off.
      if (x0 + boxW > int32_t(kChartFrameRight)) x0 = std::max<int32_t>(kChartFrameLeft, kChartFrameRight - boxW);
    }
    y0 = (pb + pt) / 2 - boxH / 2;
    if (boxH > pt - pb) y0 = kChartFrameBottom;
  } else {
    // Under the plot: from its bottom down when the band is taken after
    // the legend is built, else in the band already taken (a horizontal
    // chart's legend reserved by the axis title steps).
    y0 = pb;
    if (turned && ReserveHolds()) y0 = pb - std::min<int32_t>(boxH + 1536, e.bandHorizontal);
    x0 = (pl + pr) / 2 - boxW / 2;
    if (boxW > pr - pl) x0 = kChartFrameLeft;
  }
  // The box as shown: left, top, right, bottom.
  int32_t b[4] = {x0, y0 + boxH, x0 + boxW, y0};
  if (PlacedByUser(2)) {
    uint16_t u[4];
    PlacementRectGet(2, u);
    // The user's rectangle is kept in the engine's coordinates.
    int32_t v[4] = {u[0], u[1], u[2], u[3]};
    if (turned) v[0] = u[3], v[1] = 65535 - u[0], v[2] = u[1], v[3] = 65535 - u[2];
    if (v[2] < v[0]) std::swap(v[0], v[2]);
    if (v[1] < v[3]) std::swap(v[1], v[3]);
    if (v[2] - v[0] < boxW) {
      const int32_t c = (v[0] + v[2]) / 2;
      v[0] = c - boxW / 2;
      v[2] = c + boxW - boxW / 2;
    }
    if (v[1] - v[3] < boxH) {
      const int32_t c = (v[1] + v[3]) / 2;
      v[3] = c - boxH / 2;
      v[1] = c + boxH - boxH / 2;
    }
    std::memcpy(b, v, sizeof b);
  }
  for (int32_t& c : b) c = Clamp16(c);
  // The same box in the engine's coordinates.
  uint16_t r[4];
  {
    int32_t ax, ay, bx, by;
    toEngine(b[0], b[3], &ax, &ay);
    toEngine(b[2], b[1], &bx, &by);
    r[0] = Clamp16(std::min(ax, bx)), r[2] = Clamp16(std::max(ax, bx));
    r[3] = Clamp16(std::min(ay, by)), r[1] = Clamp16(std::max(ay, by));
  }
  l.labelExtent = uint16_t(std::min<int32_t>((right ? boxW : boxH) + 1536, 65535));
  if (reserving) return n;
  // The entries, centred in the box.
  const int32_t innerX = (b[0] + b[2]) / 2 - width / 2;
  const int32_t innerTop = (b[1] + b[3]) / 2 + height / 2;
  int32_t along = innerX;
  for (int i = 0; i < n; ++i) {
    const int col = right ? 0 : i % columns, row = right ? i : i / columns;
    const int32_t x = right ? innerX : rows == 1 ? along : innerX + col * pitch;
    along += key + 512 + entries[i].width + gap;
    const int32_t y = innerTop - (row + 1) * rowHeight;
    int32_t kx, ky, tx, ty;
    // The key's corner nearest the engine's origin.
    toEngine(x, y + (rowHeight - key) / 2 + (turned ? key : 0), &kx, &ky);
    toEngine(x + key + 512, y, &tx, &ty);
    KeyWrite(entries[i], Clamp16(kx), Clamp16(ky), uint16_t(key));
    EntryTextWrite(entries[i], Clamp16(tx), Clamp16(ty), 13);
  }
  PlacementRectSet(2, r);
  if (ChartElementBegin(kSlotLegendBox, kChartKindBox) != nullptr)
    FramedBoxWrite(kChartPartLegendFrame, r[0], r[3], true, r[2], r[1]);
  return n;
}

}  // namespace chartlayout

int chartlayout::LegendRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const uint16_t bottom = e.plotBottom;
  const int n = LegendBuild(false);
  if (n == 0) return kChartStepNext;
  const bool userEdge = (PlacementByte(2) & 0x20) != 0;
  uint16_t r[4];
  PlacementRectGet(2, r);
  if (e.legendRight) {
    // The axis title steps reserve the legend's room before it is built;
    // a horizontal chart's captions, placed in between, set that edge
    // anew, and then the room is taken again.
    if (!ReserveHolds()) {
      const int32_t size = std::min<int32_t>(l.labelExtent, e.bandHorizontal);
      e.plotRight = Clamp16(e.plotRight - size);
    }
    l.legendReserved = false;
    if (userEdge) e.plotRight = Clamp16(int32_t(r[0]) - 1536);
    e.plotRight = std::max<uint16_t>(e.plotRight, 0x8000);
  } else {
    const int32_t size = std::min<int32_t>(l.labelExtent, e.bandVertical);
    e.plotBottom = Clamp16(e.plotBottom + size);
    if (userEdge) e.plotBottom = Clamp16(int32_t(r[1]) + 1536);
    e.plotBottom = std::min<uint16_t>(e.plotBottom, 0x8000);
    if (e.dataTable) e.plotBottom = bottom;
  }
  ChartPlotMetrics();
  return kChartStepNext;
}

int chartlayout::LegendSecondPassRun() {
  if (E().legendRight) return kChartStepNext;
  return LegendRun();
}

void LegendRightReserve() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  if (!e.legendRight) return;
  const uint16_t top = e.plotTop, bottom = e.plotBottom;
  e.plotTop = kChartFrameTop;
  e.plotBottom = kChartFrameBottom;
  l.legendRightFlag |= 0x80;
  const int n = LegendBuild(true);
  l.legendRightFlag &= 0x7F;
  e.plotTop = top;
  e.plotBottom = bottom;
  if (n == 0) return;
  e.plotRight = Clamp16(e.plotRight - std::min<int32_t>(l.labelExtent, e.bandHorizontal));
  l.legendReserved = true;
  g_reservedRight = e.plotRight;
  ChartPlotMetrics();
}

int chartlayout::PlotEdgesKeepRun() {
  ChartEngineState& e = E();
  ChartEngineWork& w = W();
  if (e.plotFrameByUser) {
    e.plotLeft = w.plotLeft;
    e.plotRight = w.plotRight;
  } else {
    w.plotLeft = e.plotLeft;
    w.plotRight = e.plotRight;
  }
  ChartPlotMetrics();
  return kChartStepNext;
}

// ------------------------------------------------------------ plot area

namespace {

// The walls of a 2-D plot: its background and the four edges, each left
// out when its bit of the chart flags is set.
void WallsWrite2D(int slot) {
  ChartEngineState& e = E();
  if (ChartElementBegin(slot, kKindWalls) == nullptr) return;
  PicElementRecord(kPartPlotBackground, kPicPartCodeFlags);
  uint8_t f[6];
  PartStyle(kChartPartPlotFrame, 0, f);
  BoxElementWrite(false, true, e.horizontal, 0, true, e.plotLeft, e.plotBottom, e.plotRight, e.plotTop, f, kOpBoxOutlined, 0, 0);
  const uint8_t hide = Setting(kSetEdgeFlags);
  struct Edge {
    uint8_t bit;
    uint16_t x0, y0, x1, y1;
    int axis;
  };
  // Written in the order of their bits 6, 4, 5 and 7.
  const Edge edges[4] = {
      {kPlotEdgeHideBottom, e.plotLeft, e.plotBottom, e.plotRight, e.plotBottom, 0},
      {kPlotEdgeHideTop, e.plotLeft, e.plotTop, e.plotRight, e.plotTop, -1},
      {kPlotEdgeHideRight, e.plotRight, e.plotBottom, e.plotRight, e.plotTop, 2},
      {kPlotEdgeHideLeft, e.plotLeft, e.plotBottom, e.plotLeft, e.plotTop, 1},
  };
  for (const Edge& g : edges) {
    if (hide & g.bit) continue;
    const bool onAxis = g.axis >= 0 && (g.axis == 0 || AxisInUse(g.axis));
    PlotEdgeWrite(g.x0, g.y0, g.x1, g.y1, g.axis < 0 ? 0 : g.axis, kPartPlotBackground, true, onAxis);
  }
}

}  // namespace

int chartlayout::PlotAreaRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  if (e.horizontal) {
    const uint16_t half = std::max(l.halfExtent[1], l.halfExtent[2]);
    if (half != 0) {
      e.plotBottom = Clamp16(e.plotBottom + half);
      e.plotTop = Clamp16(e.plotTop - half);
    } else if (W().categoryLabels != 0 || W().numberLabels[0] != 0) {
      e.plotBottom = Clamp16(e.plotBottom + 768);
    }
  } else if (!l.firstPass) {
    e.plotLeft = Clamp16(e.plotLeft + l.halfExtent[0]);
    e.plotRight = Clamp16(e.plotRight - l.halfExtent[0]);
  }
  ChartPlotMetrics();
  const bool volume = e.engineType == 5 && HlcoVolumePresent();
  if (!e.effect3d) {
    WallsWrite2D(kSlotWalls);
    if (volume) WallsWrite2D(kSlotWallsLower);
  } else if (ChartElementBegin(kSlotWalls, kKindWalls) != nullptr) {
    const uint16_t corners[4] = {e.plotLeft, e.plotBottom, e.plotRight, e.plotTop};
    WallsWrite3D(corners, kChartPartPlotFrame);
  }
  if (e.effect3d) {
    e.plotLeft = Clamp16(e.plotLeft + e.depthX);
    e.plotBottom = Clamp16(e.plotBottom + e.depthY);
    ChartPlotMetrics();
  }
  // The plot frame as finally drawn.
  if (!e.plotFrameByUser) {
    ChartEngineWork& w = W();
    w.plotLeft = e.plotLeft;
    w.plotTop = e.plotTop;
    w.plotRight = e.plotRight;
    w.plotBottom = e.plotBottom;
  }
  if (e.dataTable) {
    if (e.plotBottom >= E().table.bottom || e.plotFrameByUser) {
      if (ChartElementBegin(kSlotTableGrid, kKindGrid) != nullptr) DataTableGridWrite();
    } else {
      return kChartStepStop;
    }
  }
  return kChartStepNext;
}

// ------------------------------------------------------------ category pitch

uint16_t CategoryPitch() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  int32_t width = int32_t(e.plotRight) - e.plotLeft;
  if (width < 0) width = 0;
  int32_t offset = 0;
  if (e.axisLayout != 2) {
    offset = e.pixelScale[0] + 512;
    width -= 2 * offset;
    if (width < 0) width = 0;
  }
  const int32_t count = w.largestPointCount;
  int32_t gapFirst = offset;
  if (e.axisLayout == 2) {
    if (w.numberLabels[0] > 1) width /= w.numberLabels[0];
  } else if (e.axisLayout == 1 || e.axisLayout == 7) {
    if (count > 0) {
      gapFirst = offset + width / count / (e.effect3d ? 6 : 8);
      width /= count;
    }
  } else if (count > 1) {
    width /= count - 1;
  }
  E().categoryPitch = Clamp16(width);
  E().firstCategoryOffset = Clamp16(offset);
  E().barGroupWidth = uint16_t(e.effect3d ? E().categoryPitch * 2 / 3 : E().categoryPitch * 3 / 4);
  int bars = 1;
  if (e.spacingType == 1) {
    bars = e.rows3d ? 1 : std::max<int>(1, w.seriesWithPoints);
  } else if (e.spacingType == 3 && e.plotType != 5) {
    bool first = false, second = false;
    const int end = std::min<int>(e.endSeries, kChartSeriesCount);
    for (int s = e.firstSeries; s < end; ++s) {
      if (!ChartRangePresent(s)) continue;
      if (e.engineType == 7 && e.style[s] != 8) {
        first = true;
        continue;
      }
      if (e.axis[s] == 2) second = true;
      else first = true;
    }
    bars = first && second ? 2 : 1;
  }
  E().barWidth = uint16_t(E().barGroupWidth / bars);
  (void)gapFirst;
  int32_t left = int32_t(e.plotLeft) + (e.axisLayout == 1 || e.axisLayout == 7 ? gapFirst : offset);
  if (e.axisLayout == 7) left += E().barWidth / 2;
  l.firstBarLeft = Clamp16(left);
  l.firstBarRight = Clamp16(left + (e.axisLayout == 1 ? E().barWidth : E().categoryPitch));
  if (e.axisLayout != 2) w.numberLabels[0] = w.largestPointCount;
  return l.firstBarLeft;
}
