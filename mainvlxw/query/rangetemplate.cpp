// Range style templates: fourteen ready-made table layouts. A range is cut
// into its four corner cells, the four edges between them and the interior;
// each of the nine regions takes its kind's style, font and, on a totals
// row, a currency format, all from the tables below. Some kinds band the
// middle rows, put a currency on the first data row or draw a frame around
// the whole range. Each region is one set of range attribute changes with
// undo, so Undo gives the range its old look back.
#include "rangelayout.h"

#include <algorithm>
#include <cstring>

#include "command.h"
#include "currency.h"
#include "fmtrange.h"
#include "fonttable.h"
#include "macro.h"
#include "msgnum.h"
#include "rangeframe.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "view.h"

// Style entries: E0 E1 E2 E3 and an unused word, by kind and region.
const uint16_t TemplateStyleTable[kTemplateKinds][kTemplateRegions][5] = {
    {{0x5fff, 0x0002, 0x0401, 0x3030, 0},
     {0x5fff, 0x1e02, 0x0001, 0x0033, 0},
     {0x5fff, 0x0002, 0x01e1, 0x0330, 0},
     {0x5fff, 0x0002, 0x05e0, 0x3300, 0},
     {0x5fff, 0x0002, 0x0000, 0x0000, 0},
     {0x5fff, 0x0002, 0x05e0, 0x3300, 0},
     {0x5fff, 0x1e02, 0x0400, 0x3003, 0},
     {0x5fff, 0x1e02, 0x0001, 0x0033, 0},
     {0x5fff, 0x1e02, 0x01e0, 0x0303, 0}},
    {{0x5fff, 0x1e02, 0x0401, 0x1011, 0},
     {0x5fff, 0x1e02, 0x0001, 0x0011, 0},
     {0x5fff, 0x1e02, 0x01e1, 0x0111, 0},
     {0x5fff, 0x0002, 0x0400, 0x1000, 0},
     {0x5fff, 0x0002, 0x0000, 0x0000, 0},
     {0x5fff, 0x0002, 0x01e0, 0x0100, 0},
     {0x5fff, 0x1e02, 0x0401, 0x1011, 0},
     {0x5fff, 0x1e02, 0x0001, 0x0011, 0},
     {0x5fff, 0x1e02, 0x01e1, 0x0111, 0}},
    {{0x74ff, 0x0002, 0, 0, 0},
     {0x74ff, 0x0002, 0, 0, 0},
     {0x74ff, 0x0002, 0, 0, 0},
     {0x24ff, 0x0002, 0, 0, 0},
     {0x24ff, 0x0002, 0, 0, 0},
     {0x24ff, 0x0002, 0, 0, 0},
     {0x74ff, 0x0002, 0, 0, 0},
     {0x74ff, 0x0002, 0, 0, 0},
     {0x74ff, 0x0002, 0, 0, 0}},
    {{0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0042, 0, 0, 0},
     {0x0fff, 0x0042, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0}},
    {{0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0}},
    {{0xabff, 0x0002, 0, 0, 0},
     {0xabff, 0x0002, 0, 0, 0},
     {0xabff, 0x0002, 0, 0, 0},
     {0x5fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x5fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0}},
    {{0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0},
     {0x12ff, 0x0002, 0, 0, 0}},
    {{0x0fff, 0x1802, 0x000c, 0x0013, 0},
     {0x0fff, 0x1802, 0x000c, 0x0013, 0},
     {0x0fff, 0x1802, 0x000c, 0x0013, 0},
     {0x0fff, 0x0002, 0x0000, 0x0000, 0},
     {0x0fff, 0x0002, 0x0000, 0x0000, 0},
     {0x0fff, 0x0002, 0x0000, 0x0000, 0},
     {0x0fff, 0x1802, 0x000c, 0x0031, 0},
     {0x0fff, 0x1802, 0x000c, 0x0031, 0},
     {0x0fff, 0x1802, 0x000c, 0x0031, 0}},
    {{0x76ff, 0x0002, 0, 0, 0},
     {0x76ff, 0x0002, 0, 0, 0},
     {0x76ff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x76ff, 0x0002, 0, 0, 0},
     {0x76ff, 0x0002, 0, 0, 0},
     {0x76ff, 0x0002, 0, 0, 0}},
    {{0xba0f, 0x0002, 0, 0x1011, 0},
     {0xba0f, 0x0002, 0, 0x0011, 0},
     {0xba0f, 0x0002, 0, 0x0111, 0},
     {0x0fff, 0x0002, 0, 0x1000, 0},
     {0x0fff, 0x0002, 0, 0x0000, 0},
     {0x0fff, 0x0002, 0, 0x0100, 0},
     {0x0fff, 0x0002, 0, 0x1001, 0},
     {0x0fff, 0x0002, 0, 0x0001, 0},
     {0x0fff, 0x0002, 0, 0x0101, 0}},
    {{0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0}},
    {{0x5fff, 0x0002, 0, 0x0011, 0},
     {0x5fff, 0x0002, 0, 0x0011, 0},
     {0x5fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0011, 0},
     {0x0fff, 0x0002, 0, 0x0013, 0},
     {0x0fff, 0x0002, 0, 0x0013, 0},
     {0x0fff, 0x0002, 0, 0x0013, 0}},
    {{0x0fff, 0x0002, 0, 0x0031, 0},
     {0x0fff, 0x0002, 0, 0x0031, 0},
     {0x0fff, 0x0002, 0, 0x0031, 0},
     {0x0fff, 0x0002, 0, 0x0000, 0},
     {0x0fff, 0x0002, 0, 0x0000, 0},
     {0x0fff, 0x0002, 0, 0x0000, 0},
     {0x0fff, 0x0002, 0, 0x0023, 0},
     {0x0fff, 0x0002, 0, 0x0023, 0},
     {0x0fff, 0x0002, 0, 0x0023, 0}},
    {{0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0042, 0, 0, 0},
     {0x0fff, 0x0042, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0002, 0, 0, 0},
     {0x0fff, 0x0082, 0, 0, 0},
     {0x0fff, 0x0082, 0, 0, 0}},
};

namespace {
// Family bytes of the font entries: sans serif and serif faces.
constexpr uint8_t kSans = 0x20, kSerif = 0x10;
constexpr uint8_t kPlain = 0, kBold = 1, kItalic = 2;
}  // namespace

#define TF(size, family, attribute, colour) \
  { uint8_t(size), uint8_t((size) >> 8), family, attribute, colour }
// Font entries: size, family, attribute, colour, by kind and region.
const uint8_t TemplateFontTable[kTemplateKinds][kTemplateRegions][5] = {
    {TF(18, kSerif, kPlain, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kBold, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff)},
    {TF(18, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff)},
    {TF(18, kSans, kBold, 0x0f), TF(12, kSans, kBold, 0x0f), TF(12, kSans, kBold, 0x0f),
     TF(12, kSans, kItalic, 0xff), TF(12, kSans, kPlain, 0xff), TF(12, kSans, kPlain, 0xff),
     TF(12, kSans, kBold, 0x0f), TF(12, kSans, kBold, 0x0f), TF(12, kSans, kBold, 0x0f)},
    {TF(18, kSerif, kBold, 0xba), TF(14, kSerif, kBold, 0xba), TF(14, kSerif, kBold, 0xba),
     TF(12, kSerif, kItalic, 0xba), TF(12, kSerif, kPlain, 0xba), TF(14, kSerif, kBold, 0xba),
     TF(14, kSerif, kBold, 0xba), TF(14, kSerif, kBold, 0xba), TF(14, kSerif, kBold, 0xba)},
    {TF(18, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff),
     TF(12, kSerif, kItalic, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(14, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff)},
    {TF(18, kSerif, kBold, 0x0f), TF(12, kSerif, kBold, 0x0f), TF(12, kSerif, kBold, 0x0f),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff)},
    {TF(18, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff)},
    {TF(18, kSans, kBold, 0xba), TF(12, kSans, kBold, 0xba), TF(12, kSans, kBold, 0xba),
     TF(12, kSans, kItalic, 0xba), TF(12, kSans, kPlain, 0xba), TF(12, kSans, kPlain, 0xba),
     TF(12, kSans, kBold, 0xba), TF(12, kSans, kBold, 0xba), TF(12, kSans, kBold, 0xba)},
    {TF(18, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(18, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff)},
    {TF(14, kSerif, kBold, 0x0f), TF(14, kSerif, kBold, 0x0f), TF(14, kSerif, kBold, 0x0f),
     TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff)},
    {TF(18, kSans, kBold, 0xff), TF(12, kSans, kBold, 0xff), TF(12, kSans, kBold, 0xff),
     TF(12, kSans, kItalic, 0xff), TF(12, kSans, kPlain, 0xff), TF(12, kSans, kBold, 0xff),
     TF(12, kSans, kBold, 0xff), TF(12, kSans, kBold, 0xff), TF(12, kSans, kBold, 0xff)},
    {TF(12, kSans, kBold, 0xff), TF(12, kSans, kBold, 0xff), TF(12, kSans, kBold, 0xff),
     TF(12, kSans, kPlain, 0xff), TF(12, kSans, kPlain, 0xff), TF(12, kSans, kPlain, 0xff),
     TF(12, kSans, kPlain, 0xff), TF(12, kSans, kPlain, 0xff), TF(12, kSans, kPlain, 0xff)},
    {TF(18, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff)},
    {TF(18, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kPlain, 0xff), TF(12, kSerif, kPlain, 0xff),
     TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff), TF(12, kSerif, kBold, 0xff)},
};
#undef TF

// The row bands of kind 1 and of kind 2: left column, interior, right column.
const uint16_t TemplateBandTable[2][kTemplateBands][5] = {
    {{0x5fff, 0x1e02, 0x0401, 0x1011, 0}, {0x5fff, 0x1e02, 0x0001, 0x0011, 0}, {0x5fff, 0x1e02, 0x01e1, 0x0111, 0}},
    {{0x0fff, 0x0002, 0, 0, 0}, {0x0fff, 0x0002, 0, 0, 0}, {0x0fff, 0x0002, 0, 0, 0}},
};

namespace {

// The style bytes the entries fill.
constexpr int kStyleColourFlags = 4;   // byte 4 bits 0-1: both colours of word 1 are set
constexpr uint8_t kColoursSet = 0x03;
constexpr int kStyleAlignByte = 5;
constexpr uint8_t kAlignLeftByte = 4, kAlignRightByte = 8;
constexpr int kStyleCurrencyByte = 12;
// Bits 4-6 of a format code: its kind; 2 the currency kind.
constexpr uint32_t kFormatKindCurrency = 2;
// The face texts loaded at start-up: sans serif, then serif, each first
// for an even font technology and then for an odd one.
constexpr uint16_t kFaceTexts[2][2] = {{3447, 3444}, {3448, 3445}};
constexpr uint8_t kFamilyHighSans = 0x2;
constexpr uint8_t kOwnColour = 0x01, kCharSetDefault = 1;

// The kinds whose totals row (regions 7 and 8) takes the currency format.
bool totalsCurrency(int kind) { return kind == 5 || kind == 10 || kind == 12 || kind == 13; }

void wordPut(StyleRecord* r, int n, uint16_t w) {
  r->b[2 * n] = uint8_t(w);
  r->b[2 * n + 1] = uint8_t(w >> 8);
}
unsigned bits(unsigned value, int first, int count) { return (value >> first) & ((1u << count) - 1); }

RangeDesc box(unsigned c1, unsigned r1, unsigned c2, unsigned r2, unsigned sheet) {
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(c1, sheet, r1), MakeCellAddr(c2, sheet, r2));
  return d;
}

void put(TemplateRegionSet* out, int region, unsigned c1, unsigned r1, unsigned c2, unsigned r2, unsigned sheet) {
  out->regions[region].present = 1;
  out->regions[region].range = box(c1, r1, c2, r2, sheet);
}

// The plain pass: every present region in order, with its format too on a
// totals row that has one; `after` runs once a region is done.
template <class After>
int plainPass(const TemplateRegionSet* regions, const uint32_t* formats, const StyleRecord* styles,
              const FontDescription* fonts, After after) {
  for (int r = 0; r < kTemplateRegions; ++r) {
    const TemplateRegionEntry& e = regions->regions[r];
    if (!e.present) continue;
    const int steps = kTemplateStepStyle | kTemplateStepFont | (formats[r] != 0 ? kTemplateStepFormat : 0);
    if (int err = TemplateRegionApply(&e.range, steps, formats[r], &styles[r], &fonts[r])) return err;
    if (int err = after(r, e)) return err;
  }
  return 0;
}
int plainPass(const TemplateRegionSet* regions, const uint32_t* formats, const StyleRecord* styles,
              const FontDescription* fonts) {
  return plainPass(regions, formats, styles, fonts, [](int, const TemplateRegionEntry&) { return 0; });
}

// The banded pass: in the middle regions, bands of `rows` rows every
// `period` rows, the first `offset` rows into the region, cut at its last
// row; each takes its column's band style.
int bandedPass(int kind, unsigned offset, unsigned rows, unsigned period, const TemplateRegionSet* regions,
               const uint32_t* formats, const StyleRecord* styles, const FontDescription* fonts) {
  StyleRecord bands[kTemplateBands];
  TemplateRecordsBuild(kind, 0, kTemplateBands, bands, nullptr, nullptr);
  return plainPass(regions, formats, styles, fonts, [&](int region, const TemplateRegionEntry& e) {
    if (region != kRegionLeft && region != kRegionInterior && region != kRegionRight) return 0;
    const CellAddr s = e.range.start, t = e.range.end;
    const unsigned last = CellAddrRow(t);
    for (unsigned row = CellAddrRow(s) + offset; row <= last; row += period) {
      RangeDesc band;
      MakeRangeDesc(&band, MakeCellAddr(CellAddrColumn(s), CellAddrSheet(s), row),
                    MakeCellAddr(CellAddrColumn(t), CellAddrSheet(t), std::min(last, row + rows - 1)));
      if (int err = TemplateRegionApply(&band, kTemplateStepStyle, 0, &bands[region - kRegionLeft], nullptr))
        return err;
    }
    return 0;
  });
}

int frame(int kind, const RangeDesc* range) {
  RangeFrameObjectRequest q{};
  q.start = range->start;
  q.end = range->end;
  if (!TemplateFramePair(kind, &q.colour, &q.style)) return 0;
  // The frame service answers -1 when no frame could be allocated.
  return RangeFrameObjectSet(&q) < 0 ? msg::kOutOfMemory : 0;
}

}  // namespace

void TemplateRegionsSplit(const RangeDesc* range, TemplateRegionSet* out) {
  std::memset(out, 0, sizeof *out);
  const RangeBounds b = RangeBoundsOrdered(*range);
  const unsigned r1 = b.startRow, r2 = b.endRow, c1 = b.startColumn, c2 = b.endColumn, s1 = b.startSheet;
  const unsigned d = c2 - c1;
  put(out, kRegionTopLeft, c1, r1, c1, r1, s1);
  if (r1 == r2) {
    if (d > 0) put(out, kRegionTopRight, c2, r1, c2, r1, s1);
    if (d >= 2) put(out, kRegionTop, c1 + 1, r1, c2 - 1, r1, s1);
  } else {
    const bool middle = r2 - r1 + 1 >= 3;
    put(out, kRegionBottomLeft, c1, r2, c1, r2, s1);
    if (middle) put(out, kRegionLeft, c1, r1 + 1, c1, r2 - 1, s1);
    if (d > 0) {
      put(out, kRegionBottomRight, c2, r2, c2, r2, s1);
      put(out, kRegionTopRight, c2, r1, c2, r1, s1);
      if (middle) put(out, kRegionRight, c2, r1 + 1, c2, r2 - 1, s1);
    }
    if (d > 1) {
      put(out, kRegionTop, c1 + 1, r1, c2 - 1, r1, s1);
      put(out, kRegionBottom, c1 + 1, r2, c2 - 1, r2, s1);
      if (middle) put(out, kRegionInterior, c1 + 1, r1 + 1, c2 - 1, r2 - 1, s1);
    }
  }
  if (b.endSheet != s1)
    for (TemplateRegionEntry& e : out->regions)
      if (e.present)
        e.range.end = MakeCellAddr(CellAddrColumn(e.range.end), b.endSheet, CellAddrRow(e.range.end));
}

StyleRecord TemplateStyleFromEntry(const uint16_t* entry, bool leftColumn) {
  const unsigned e0 = entry[0], e1 = entry[1], e2 = entry[2], e3 = entry[3];
  StyleRecord r{};
  wordPut(&r, 0, uint16_t(bits(e1, 6, 3) << 13));
  wordPut(&r, 1, uint16_t(e0));
  r.b[kStyleColourFlags] = uint8_t((bits(e1, 0, 6) << 2) | kColoursSet);
  r.b[kStyleAlignByte] = leftColumn ? kAlignLeftByte : kAlignRightByte;
  wordPut(&r, 3, uint16_t((bits(e1, 9, 5) << 5) | (bits(e2, 0, 5) << 10)));
  wordPut(&r, 4, uint16_t(bits(e2, 5, 5) | (bits(e2, 10, 5) << 5) | (bits(e3, 0, 4) << 10)));
  wordPut(&r, 5, uint16_t(bits(e3, 4, 4) | (bits(e3, 8, 4) << 4) | (bits(e3, 12, 4) << 8)));
  return r;
}

const char* TemplateFaceName(uint8_t family) {
  const int sans = (family >> 4) == kFamilyHighSans ? 0 : 1;
  const char* face = TextById(kFaceTexts[sans][FontTechnology() & 1]);
  return face != nullptr ? face : "";
}

void TemplateRecordsBuild(int kind, int full, int count, StyleRecord* styles, FontDescription* fonts,
                          uint32_t* formats) {
  if (kind < 0 || kind >= kTemplateKinds) return;
  if (!full) {
    const int table = kind == 1 ? 0 : 1;
    for (int i = 0; i < count && i < kTemplateBands; ++i) styles[i] = TemplateStyleFromEntry(TemplateBandTable[table][i], i == 0);
    return;
  }
  const uint8_t currency = uint8_t(CurrencyDefaultIndex());
  for (int r = 0; r < count && r < kTemplateRegions; ++r) {
    const bool left = r == kRegionTopLeft || r == kRegionLeft || r == kRegionBottomLeft;
    styles[r] = TemplateStyleFromEntry(TemplateStyleTable[kind][r], left);
    const uint8_t* f = TemplateFontTable[kind][r];
    FontDescription& d = fonts[r];
    std::memset(&d, 0, sizeof d);
    d.size = d.secondSize = uint16_t(f[0] | (f[1] << 8));
    d.pitchFamily = f[2];
    d.style = f[3];
    d.underlineStyle = f[4];   // the text colour
    d.underline = kOwnColour;  // byte 9: the description carries its colour
    d.charSet = kCharSetDefault;
    d.faceClass = (f[2] >> 4) == kFamilyHighSans ? kFaceSans : kFaceSerif;
    std::strncpy(d.face, TemplateFaceName(f[2]), sizeof d.face - 1);
    formats[r] = 0;
    if (totalsCurrency(kind) && (r == kRegionBottom || r == kRegionBottomRight)) {
      formats[r] = kTemplateCurrencyFormat;
      styles[r].b[kStyleCurrencyByte] = currency;
    }
  }
}

int TemplateRegionApply(const RangeDesc* range, int steps, uint32_t format, const StyleRecord* style,
                        const FontDescription* font) {
  if (steps & kTemplateStepFormat)
    if (int e = RangeChangeAttrsEx(range, kAttrFormatMask, format, 1)) return e;
  if (steps & kTemplateStepStyle) {
    // The cell's font stays for the font step, and its currency unless the
    // region brings a currency format of its own.
    StyleRecord keep{};
    wordPut(&keep, 0, kStyleFontMask);
    if (((format & kAttrFormatMask) >> 4) != kFormatKindCurrency) keep.b[kStyleCurrencyByte] = 0xFF;
    if (int e = RangeApplyStyleEx(range, keep, *style, 1)) return e;
  }
  if (steps & kTemplateStepFont) {
    const FontDescription replaceAll{};
    if (int e = RangeApplyFontChange(range, &replaceAll, font)) return e;
  }
  return 0;
}

int TemplateKindPlain(int, const RangeDesc*, const TemplateRegionSet* regions, const uint32_t* formats,
                      StyleRecord* styles, const FontDescription* fonts) {
  return plainPass(regions, formats, styles, fonts);
}

int TemplateKindBandRows(int kind, const RangeDesc*, const TemplateRegionSet* regions, const uint32_t* formats,
                         StyleRecord* styles, const FontDescription* fonts) {
  return bandedPass(kind, 1, 1, 2, regions, formats, styles, fonts);
}

int TemplateKindBandPairs(int kind, const RangeDesc*, const TemplateRegionSet* regions, const uint32_t* formats,
                          StyleRecord* styles, const FontDescription* fonts) {
  return bandedPass(kind, 2, 2, 4, regions, formats, styles, fonts);
}

int TemplateKindFramed(int kind, const RangeDesc* range, const TemplateRegionSet* regions, const uint32_t* formats,
                       StyleRecord* styles, const FontDescription* fonts) {
  if (int e = plainPass(regions, formats, styles, fonts)) return e;
  return frame(kind, range);
}

int TemplateKindTotalsFramed(int kind, const RangeDesc* range, const TemplateRegionSet* regions,
                             const uint32_t* formats, StyleRecord* styles, const FontDescription* fonts) {
  return TemplateKindFramed(kind, range, regions, formats, styles, fonts);
}

int TemplateKindCurrency(int, const RangeDesc*, const TemplateRegionSet* regions, const uint32_t* formats,
                         StyleRecord* styles, const FontDescription* fonts) {
  if (int e = plainPass(regions, formats, styles, fonts)) return e;
  const uint8_t currency = uint8_t(CurrencyDefaultIndex());
  for (int r : {int(kRegionInterior), int(kRegionRight)}) {
    const TemplateRegionEntry& e = regions->regions[r];
    if (!e.present) continue;
    styles[r].b[kStyleCurrencyByte] = currency;
    RangeDesc first = e.range;
    first.end = MakeCellAddr(CellAddrColumn(e.range.end), CellAddrSheet(e.range.end), CellAddrRow(e.range.start));
    if (int err = TemplateRegionApply(&first, kTemplateStepFormat | kTemplateStepStyle, kTemplateCurrencyFormat,
                                      &styles[r], &fonts[r]))
      return err;
  }
  return 0;
}

const TemplateKindRoutine TemplateKindRoutines[kTemplateKinds] = {
    TemplateKindPlain,    TemplateKindBandRows,     TemplateKindBandPairs, TemplateKindFramed, TemplateKindFramed,
    TemplateKindTotalsFramed, TemplateKindFramed,   TemplateKindPlain,     TemplateKindPlain,  TemplateKindFramed,
    TemplateKindCurrency, TemplateKindPlain,        TemplateKindCurrency,  TemplateKindCurrency,
};

bool TemplateFramePair(int kind, uint8_t* colour, uint8_t* style) {
  struct Pair {
    int kind;
    uint8_t colour, style;
  };
  static constexpr Pair kPairs[] = {{3, 95, 13}, {4, 174, 14}, {5, 118, 12}, {6, 18, 4}, {9, 255, 1}};
  for (const Pair& p : kPairs)
    if (p.kind == kind) {
      *colour = p.colour;
      *style = p.style;
      return true;
    }
  return false;
}

int RangeTemplateApplyOne(const RangeDesc* range, int kind) {
  if (kind < 0 || kind >= kTemplateKinds) return kMsgTemplateKind;
  if (range == nullptr || range->type != kRangeDescType || range->start == kNoAddress || range->end == kNoAddress)
    return kMsgRangeExpected;
  TemplateRegionSet regions;
  TemplateRegionsSplit(range, &regions);
  StyleRecord styles[kTemplateRegions];
  FontDescription fonts[kTemplateRegions];
  uint32_t formats[kTemplateRegions];
  TemplateRecordsBuild(kind, 1, kTemplateRegions, styles, fonts, formats);
  // The whole range, its corners in order, for the frames and the fitting.
  const RangeBounds b = RangeBoundsOrdered(*range);
  RangeDesc whole;
  MakeRangeDesc(&whole, MakeCellAddr(b.startColumn, b.startSheet, b.startRow),
                MakeCellAddr(b.endColumn, b.endSheet, b.endRow));
  RangeFrameObjectRequest inside{};
  inside.start = whole.start;
  inside.end = whole.end;
  inside.colour = kFrameRemoveInside;
  RangeFrameObjectRemove(&inside);
  const int result = TemplateKindRoutines[kind](kind, &whole, &regions, formats, styles, fonts);
  if (result == 0) {
    OtherPaneCount(1);
    RangeFitColumnWidths(&whole);
    RangeMarkChanged(&whole);
    OtherPaneCount(0);
  }
  return result;
}

int RangeTemplateApply(const RangeDesc* range, int kind) {
  if (range != nullptr) return RangeTemplateApplyOne(range, kind);
  uint16_t cursor = 0;
  RangeDesc r;
  bool any = false;
  for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) {
    any = true;
    if (int e = RangeTemplateApplyOne(&r, kind)) return e;
  }
  if (any) return 0;
  const CellAddr pointer = CellPointerAddress();
  RangeDesc one;
  MakeRangeDesc(&one, pointer, pointer);
  return RangeTemplateApplyOne(&one, kind);
}

int RangeTemplateCommand() {
  const int32_t kind = MacroArgInteger(0);
  if (kind < 0 || kind >= kTemplateKinds) return kMsgTemplateKind;
  if (!MacroArgPresent(1)) return RangeTemplateApply(nullptr, int(kind));
  RangeDesc r{};
  if (!MacroArgRange(1, &r)) return kMsgRangeExpected;
  return RangeTemplateApply(&r, int(kind));
}

int MacroKwRangeTemplate() { return RangeTemplateCommand(); }
