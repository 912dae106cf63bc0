// The axes of a chart: titles and scale indicators, the number labels of
// the value axes (and of the numeric X axis), the category labels, and the
// tick marks and grid lines.
#include <algorithm>
#include <cstring>
#include <string>

#include "attrstore.h"
#include "cellwrite.h"
#include "chartpart.h"
#include "layout_internal.h"
#include "nameitem.h"
#include "numfmt.h"
#include "refrecord.h"
#include "ritext.h"
#include "slots.h"
#include "valstack.h"
#include "vsreal.h"

using namespace chartlayout;

namespace {

// The slot constants are bases to which the axis number 0 to 2 is added, except for the single
// category label slot. The major grid takes 8 to 10, for example, and the minor grid 11 to 13, so
// a new base needs three free slots.
constexpr int kSlotIndicator = 189, kSlotAxisTitle = 192, kSlotCategoryLabels = 195, kSlotNumberLabels = 5;
constexpr int kSlotMajorGrid = 8, kSlotMinorGrid = 11, kSlotMajorTicks = 14, kSlotMinorTicks = 17;
constexpr int kKindNumberLabels = 3, kKindMajorTicks = 4, kKindMinorTicks = 36, kKindMajorGrid = 41,
              kKindMinorGrid = 42;
// The indicator texts follow one another by scale code, starting at 39. The general text at 46 is
// code 7, which also needs its power of ten written out.
constexpr uint16_t kIndicatorMessage = 39, kIndicatorGeneral = 46;
constexpr int kFormulaTextMax = 21;
constexpr int kCellTextWidth = 80;
constexpr uint8_t kOpLine = 144;

bool IsLog(int a) { return AxisModeOf(a) == kAxisLogarithmic; }

// Whether a text is "0." followed only by zeros.
bool ZeroesOnly(const char* t) {
  while (*t == ' ') ++t;
  // A decimal point is required, so "0.00" counts but a plain "0" does not. That keeps the label
  // of a true zero apart from a small value that lost its digits.
  if (t[0] != '0' || t[1] != '.') return false;
  for (t += 2; *t != '\0'; ++t) {
    if (*t == ' ') continue;
    if (*t != '0') return false;
  }
  return true;
}

// Pushes the number on the stack top through the format into the label
// buffer; the stack loses the value.
int FormatTop(int width, uint8_t currency, uint16_t format) {
  ChartLayoutState& l = L();
  char buffer[kFormatBufferMax + 2] = {};
  int16_t offset = 0;
  // A negative count is treated as no text, and a long one is cut to kFormatBufferMax, so the scan
  // for blanks and LabelSet stay within the buffer.
  int n = NumberFormatText(&offset, width, buffer, 0, currency, format);
  if (n < 0) n = 0;
  if (n > kFormatBufferMax) n = kFormatBufferMax;
  // The blank space before the text is not part of a label.
  int skip = 0;
  while (skip < n && buffer[skip] == ' ') ++skip;
  LabelSet(buffer + skip, n - skip);
  (void)l;
  return n - skip;
}

// The record text n into the label buffer: the stored string, else its
// cell's text. Answers the status.
uint8_t RecordTextSource(int textClass, int index) {
  const char* stored = nullptr;
  if (!ChartTextPresent(textClass, index, &stored)) return kTextEmpty;
  // Without a stored text the cell's text is in the buffer already.
  if (stored != nullptr) LabelSet(stored, int(strnlen(stored, kLabelBufferBytes - 1)));
  return L().labelLength == 0 ? kTextEmpty : kTextProduced;
}

// The indicator text of axis a.
uint8_t IndicatorSource(int a) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return kTextEmpty;
  // A mode other than 0 means that the indicator text comes from the settings or a cell; otherwise
  // it follows from the scale code chosen for the axis.
  if (Setting(kSetIndicatorMode + a) != 0) return RecordTextSource(kTextIndicator, a);
  int code = AxisIndicatorCodeOf(a);
  if (code < 0) return kTextEmpty;
  if (code == -2) code = 7;
  if (code == 7) {
    // The heading is copied into a string first because FormatTop writes the power into the label
    // buffer. The buffer then takes the joined text, such as the heading, a blank and the power in
    // scientific form.
    const char* head = TextById(kIndicatorGeneral);
    std::string t = head != nullptr ? head : "";
    t += ' ';
    vsreal::Push(vsreal::Pow10(E().scalePower[a]));
    const int n = FormatTop(20, 0, kFormatScientific0);
    t.append(L().label, size_t(n));
    LabelSet(t.c_str(), int(t.size()));
  } else {
    const char* m = TextById(uint16_t(kIndicatorMessage + code));
    LabelSet(m, m != nullptr ? int(std::strlen(m)) : 0);
  }
  return L().labelLength == 0 ? kTextEmpty : kTextProduced;
}

// The label cursors of the X range (23) and of the series' label ranges.
ChartLayoutState::Cursor& CursorOf(int item) { return L().cursors[item < 0 || item > 23 ? 23 : item]; }

bool CursorOpen(int item, int role) {
  ChartLayoutState::Cursor& k = CursorOf(item);
  // Clearing before the range is looked up leaves the cursor closed when there is no range, and
  // later steps then answer kTextNoRange and do not go on with old cells.
  k = ChartLayoutState::Cursor{};
  CellAddr a, b;
  if (!SeriesRangeOf(item, role, &a, &b)) return false;
  k.open = true;
  k.start = a;
  k.end = b;
  k.sheet = CellAddrSheet(a);
  k.col = CellAddrColumn(a);
  k.row = CellAddrRow(a);
  return true;
}

bool CursorStep(int item, unsigned by) {
  ChartLayoutState::Cursor& k = CursorOf(item);
  // Cells are taken down the rows, then column by column, then sheet by sheet. In a range of two
  // columns and three rows, the step after the third row goes to the first row of the second
  // column, and the step after the last cell moves to the next sheet.
  for (unsigned i = 0; i < by; ++i) {
    if (++k.row > CellAddrRow(k.end)) {
      k.row = CellAddrRow(k.start);
      if (++k.col > CellAddrColumn(k.end)) {
        k.col = CellAddrColumn(k.start);
        ++k.sheet;
      }
    }
  }
  // The sheet passes the end sheet only after the last cell, so this one comparison tells whether
  // the range is used up.
  return k.sheet <= CellAddrSheet(k.end);
}

// CategoryLabelText: the next label of the X range (class 6) or of series
// item's label range (class 8).
uint8_t CategoryLabelText(bool notFirst, int textClass, int item) {
  ChartLayoutState::Cursor& k = CursorOf(item);
  if (!notFirst) {
    // The X range is the data of its own item, while data labels come from the label range of
    // their series, hence the two roles.
    if (!CursorOpen(item, textClass == kTextCategoryLabel ? kSeriesRoleData : kSeriesRoleLabels)) {
      LabelSet(nullptr, 0);
      return kTextNoRange;
    }
  } else {
    if (!k.open) return kTextNoRange;
    // Category labels step over the cells that the skip factor leaves out: with a factor of 3 the
    // first, fourth and seventh cells are read. Data labels belong to single points and step by
    // one.
    if (!CursorStep(item, textClass == kTextCategoryLabel ? SkipFactor(0) : 1)) return kTextNoMore;
  }
  if (!k.open || k.sheet > CellAddrSheet(k.end)) return kTextNoMore;
  // An empty cell gives kTextEmpty, not an end status, so the caller leaves the place blank and
  // carries on with the next label.
  return CellLabelText(MakeCellAddr(k.col, k.sheet, k.row)) ? kTextProduced : kTextEmpty;
}

// The number label of axis a for the label value in the state.
uint8_t NumberLabelSource(int a, uint16_t* width) {
  ChartLayoutState& l = L();
  const ChartSettings* c = ChartEngineSettings();
  uint32_t word = c != nullptr ? ChartFormatWord(c, a) : kChartFormatGeneral;
  // The top byte of the format word is the currency and the lower 24 bits are the format; the mask
  // below separates them again.
  const uint8_t currency = uint8_t(word >> 24);
  *width = 0;
  if (Setting(kChartSetTextGroupColour + 2) == kTextGroupHidden) {
    LabelSet(nullptr, 0);
    return kTextEmpty;
  }
  int32_t w = E().text.limit;
  l.fitting = true;
  // A fixed width holds during measuring, and afterwards only while the widest label stayed below
  // the limit. Otherwise the label is fitted to its room like any other.
  if (Setting(kSetFixedWidth + a) == kFixedWidthOn && (l.firstPass || l.widest[a] < E().text.limit)) {
    w = SettingWord(kWordFixedWidth + 2 * a);
    // A stored width of 0 means 14 characters, and a format word other than 48 adds one, so 0 can
    // become 15. With fitting off, the formatter takes this number as characters and not as
    // picture units.
    if (w == 0) w = 14;
    if (word != 48) w += 1;
    l.fitting = false;
  }
  NumberLabelFormat(word & 0x00FFFFFF, currency, w);
  // The formatter's answer is not used here; the label's length decides. A fitted number that
  // found no width leaves the label empty and so gives no label.
  if (l.labelLength == 0) return kTextEmpty;
  *width = ChartTextMeasure(l.label, l.labelLength);
  return kTextNumber;
}

}  // namespace

// ------------------------------------------------------------ text sources

uint8_t chartlayout::TextStatusBody() { return L().status; }

int AxisIndicatorCodeOf(int axis) {
  // An axis outside 0 to 2 answers -1, the same as an axis without an indicator, so callers need
  // no range check of their own.
  if (axis < 0 || axis > 2) return -1;
  return E().scaleCode[axis];
}

// Here an axis outside the range falls back to axis 0, so a value is pushed in any case and the
// stack stays in step with the caller.
void AxisScaleMinPush(int axis) { vsreal::Push(W().scaleMin[axis < 0 || axis > 2 ? 0 : axis]); }
void AxisScaleMaxPush(int axis) { vsreal::Push(W().scaleMax[axis < 0 || axis > 2 ? 0 : axis]); }

long double AxisLabelValue(int axis, int i, int n) {
  const ChartEngineWork& w = W();
  using namespace vsreal;
  if (IsLog(axis)) {
    // On a logarithmic axis the minimum, maximum and step are powers of ten. From minimum 0 with
    // step 1, the label at i = 2 is 10 to the power 2, or 100.
    if (i >= n) return Pow10(w.scaleMax[axis]);
    long double e = w.scaleMin[axis];
    for (int k = 0; k < i; ++k) e = Add(e, w.step[axis]);
    return Pow10(e);
  }
  // The last label takes the stored maximum and not a computed sum, so rounding in the step cannot
  // shift it. With minimum 0, step 500 and scale power 3, label 2 is 1000 / 1000 = 1, which
  // matches the indicator beside the axis.
  long double v = i >= n ? w.scaleMax[axis] : Add(w.scaleMin[axis], Mul(i, w.step[axis]));
  if (AxisIndicatorCodeOf(axis) >= 0) v = Div(v, Pow10(E().scalePower[axis]));
  return v;
}

int chartlayout::CellLabelTextBody(CellAddr cell) {
  // This pushes one value, and each path below takes exactly one off again, by dropping, popping
  // or formatting it. A new path has to do the same or the stack drifts.
  CellPushValueAt(cell);
  // The flag for values that come from a cell is masked out, since the comparison with kVsNumber
  // would otherwise fail.
  const uint8_t type = uint8_t(VsTopType() & ~kVsFromCell);
  uint32_t word = kChartFormatGeneral;
  uint8_t currency = 0;
  CellNumFormatEffective(cell, &word, &currency);
  const uint16_t format = uint16_t(word & 0xFF);
  if (type & kVsMaskSpecial) {
    VsDropOne();
    LabelSet(nullptr, 0);
    return 0;
  }
  if (type == kVsNumber) {
    // In text format, a cell of content class 3 shows its formula, cut to 21 characters, and not
    // its result. The number is dropped first because it is no longer needed.
    if (format == kFormatText && CellContentClass(cell) == 3) {
      VsDropOne();
      char text[kFormulaTextMax + 1] = {};
      if (CellFormulaText(cell, text, sizeof text) == nullptr) text[0] = '\0';
      LabelSet(text, int(strnlen(text, kFormulaTextMax)));
      return L().labelLength != 0;
    }
    const ChartLayoutState& l = L();
    int width = kCellTextWidth;
    // The room is in picture units, so it is turned into characters: a limit of 1000 at a
    // character width of 150 gives 6. The result stays between 1 and 80, and a character width of
    // 0 falls back to 80.
    if (l.fitting && E().text.limit > 0) {
      const int c = ChartCharWidth();
      width = c != 0 ? std::max<int>(1, E().text.limit / c) : kCellTextWidth;
      width = std::min(width, kCellTextWidth);
    }
    return FormatTop(width, currency, uint16_t(word)) != 0;
  }
  if (type & kVsMaskText) {
    // The popped string has to be released here. Its text goes into the label first, and the size
    // passed to MemFree includes the closing zero.
    char* t = VsPopString();
    if (t == nullptr || format == kFormatHidden) LabelSet(nullptr, 0);
    else LabelSet(t, int(strnlen(t, kLabelBufferBytes - 1)));
    if (t != nullptr) MemFree(t, uint16_t(std::strlen(t) + 1));
    return L().labelLength != 0;
  }
  VsDropOne();
  LabelSet(nullptr, 0);
  return 0;
}

int chartlayout::CellLabelTextPlainBody() {
  // The value is already on the stack and has no cell behind it, so numbers use the general format
  // without a currency. As in the cell version, one value leaves the stack on each path.
  const uint8_t type = uint8_t(VsTopType() & ~kVsFromCell);
  if (type & kVsMaskSpecial) {
    VsDropOne();
    LabelSet(nullptr, 0);
    return 0;
  }
  if (type & kVsMaskText) {
    char* t = VsPopString();
    LabelSet(t, t != nullptr ? int(strnlen(t, kLabelBufferBytes - 1)) : 0);
    if (t != nullptr) MemFree(t, uint16_t(std::strlen(t) + 1));
    return L().labelLength != 0;
  }
  return FormatTop(kCellTextWidth, 0, uint16_t(kChartFormatGeneral)) != 0;
}

int NumberLabelFormat(uint32_t formatWord, uint8_t currency, int32_t width) {
  ChartLayoutState& l = L();
  const int c0 = ChartCharWidth();
  // One unit is added per character as spacing. A character width of 0 leaves nothing to divide
  // by, so the label stays empty.
  const int32_t c = c0 == 0 ? 0 : c0 + 1;
  LabelSet(nullptr, 0);
  if (c == 0) return 0;
  // A negative width means no limit; the largest even 16-bit value takes its place and the
  // measured width is not compared later.
  int32_t w = width < 0 ? 0xFFFE : width;
  // While fitting, the width is in picture units. With 1000 units and c = 100 the search starts at
  // 10 + 1 = 11 characters, one more than the estimate, because real characters may be narrower
  // than the average.
  if (l.fitting) {
    const int32_t limit = w;
    w = limit / c;
    if ((w + 1) * c <= 0xFFFF && (w + 1) * c != 0xFFFF) w += 1;
  } else if (w * c > 0xFFFF) {
    // Without fitting, the width counts characters and is cut so that characters times c still
    // fits in 16 bits.
    w = 0xFFFE / c;
  }
  if (l.legendNarrow) w = w <= 2 ? 0 : w - 2;
  const uint16_t format = uint16_t(formatWord & 0xFFFF);
  // While fitting, the loop tries one character less each time until the text is usable and
  // measures no more than the width. It must end because w falls to 0, where the label is emptied.
  // Without fitting there is one try.
  for (;;) {
    bool usable = false;
    if (w > 0) {
      vsreal::Push(l.labelValue);
      const int n = FormatTop(int(std::min<int32_t>(w, kFormatBufferMax - 1)), currency, format);
      // A leading asterisk means that the number did not fit in the width, so the text is not
      // usable.
      usable = n != 0 && l.label[0] != '*';
      // With zeroCheck on, a value such as 0.004 that comes out as "0.00" is refused, since it
      // would read as zero. A true zero is accepted.
      if (usable && l.zeroCheck > 0 && l.labelValue != 0 && ZeroesOnly(l.label)) usable = false;
    } else {
      LabelSet(nullptr, 0);
    }
    if (!l.fitting || w <= 0) return usable ? 1 : 0;
    const int32_t measured = ChartTextMeasure(l.label, l.labelLength);
    if (usable && (width < 0 || measured <= width)) return 1;
    --w;
  }
}

// The text ends up in the label buffer, the kind of result in the state's status and the width in
// the return value. A width of 0 does not tell an empty text from the end of a range, so callers
// look at the status.
int chartlayout::TextSourceBody(int notFirst, int index, int angle, int textClass) {
  ChartLayoutState& l = L();
  (void)angle;
  uint16_t width = 0;
  switch (textClass) {
    case kTextCategoryLabel: l.status = CategoryLabelText(notFirst != 0, textClass, kGraphSeriesX); break;
    case kTextDataLabel:
      // A series' data labels follow its points: the first point opens the
      // cursor, every later one steps it.
      l.status = CategoryLabelText(E().category != 0 && CursorOf(index).open, textClass, index);
      break;
    case kTextNumberLabel:
      // Number labels were measured while they were formatted, so their width is returned directly
      // and the shared measuring below is left out.
      l.status = NumberLabelSource(index, &width);
      return l.status == kTextNumber ? width : 0;
    case kTextIndicator: l.status = IndicatorSource(index); break;
    default: l.status = RecordTextSource(textClass, index); break;
  }
  if (l.status != kTextProduced) return 0;
  return ChartTextMeasure(l.label, l.labelLength);
}

// ------------------------------------------------------------ axis titles

namespace {

constexpr uint16_t kTitleLimit = 61438;

// The plot edge of a value axis kept in the work record in the second pass,
// or taken from it when the plot is placed by the user.
// The work record lies in a pool block, which keeps only 2-byte alignment
// of its own: its words are copied, not read in place.
void EdgeKeep(void* edge, void* stored) {
  if (E().plotFrameByUser) std::memcpy(edge, stored, sizeof(uint16_t));
  else if (!L().firstPass) std::memcpy(stored, edge, sizeof(uint16_t));
}

}  // namespace

int chartlayout::ValueAxisTitlesRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  // In a vertical chart the value axis lies on the left. The edge starts from the frame plus the
  // label overhang collected so far, unless the user's placement replaces it.
  if (!e.horizontal) {
    e.plotLeft = Clamp16(kChartFrameLeft + l.overhang[0]);
    if (e.plotFrameByUser) e.plotLeft = w.plotLeft;
    // The reserve beside the data table is added to a user's edge as well. That sum is not written
    // back below, or the reserve would be added again on the next run.
    e.plotLeft = Clamp16(e.plotLeft + E().table.leftReserve);
    if (!l.firstPass && !e.plotFrameByUser) w.plotLeft = e.plotLeft;
  } else if (e.plotFrameByUser) {
    e.plotTop = w.plotTop;
  }
  // The plot's derived measures are brought up to date after the edges move, since the titles are
  // placed against them.
  ChartPlotMetrics();
  // The title comes before the indicator, so the title gets the outer place and the indicator the
  // one nearer to the plot.
  ChartTextPlace(kSlotAxisTitle + 1, kTextAxisTitle, kKindYTitle, kTitleLimit, 1);
  ChartTextPlace(kSlotIndicator + 1, kTextIndicator, kKindYIndicator, kTitleLimit, 1);
  return kChartStepNext;
}

int chartlayout::SecondAxisTitlesRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  if (!e.horizontal) {
    // The right edge is set anew once measuring is over, from the overhang that the label steps
    // collected. During the first pass it stays as it is.
    if (!l.firstPass) e.plotRight = Clamp16(63487 - l.overhang[1]);
    ChartPlotMetrics();
    // Room for a legend on the right is taken before the edge is kept, so the stored value
    // includes it, while a user's own edge replaces the result.
    LegendRightReserve();
    EdgeKeep(&e.plotRight, &w.plotRight);
  }
  ChartPlotMetrics();
  ChartTextPlace(kSlotAxisTitle + 2, kTextAxisTitle, kKindY2Title, kTitleLimit, 2);
  ChartTextPlace(kSlotIndicator + 2, kTextIndicator, kKindY2Indicator, kTitleLimit, 2);
  return kChartStepNext;
}

int chartlayout::CategoryAxisTitlesRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  if (e.horizontal) {
    // Value labels of a horizontal chart run along the other direction, so the overhang moves the
    // bottom edge here, not the left one.
    if (!l.firstPass) e.plotBottom = Clamp16(kChartFrameBottom + l.overhang[0]);
    ChartPlotMetrics();
    LegendRightReserve();
    EdgeKeep(&e.plotTop, &w.plotTop);
    EdgeKeep(&e.plotBottom, &w.plotBottom);
  }
  ChartPlotMetrics();
  // With a data table the title still gets its place, but the bottom edge returns to this value.
  // The indicator is left to CategoryLabelsRun, which puts it in after the table's row has been
  // added.
  const uint16_t bottom = e.plotBottom;
  ChartTextPlace(kSlotAxisTitle, kTextAxisTitle, kKindXTitle, kTitleLimit, 0);
  if (e.dataTable) {
    e.plotBottom = bottom;
    ChartPlotMetrics();
  } else {
    ChartTextPlace(kSlotIndicator, kTextIndicator, kKindXIndicator, kTitleLimit, 0);
  }
  return kChartStepNext;
}

// ------------------------------------------------------------ overhangs and margins

void LabelOverhangFit(uint16_t w) {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  // A frame placed by the user is not moved for labels, so nothing is added to the overhangs
  // either.
  if (e.plotFrameByUser) return;
  // An end label is centred on its mark and sticks out by half its width, rounded up. In a
  // vertical chart the space before the first category already takes part of that. A width of 3000
  // with no offset and a left edge at 1200 needs 300 more, so the edge moves to 1500.
  int32_t half = (int32_t(w) + 1) / 2;
  if (!e.horizontal) half -= e.firstCategoryOffset;
  if (half < 0) half = 0;
  // The overhangs add up over the run, so that the second pass narrows the
  // plot as far as the labels were placed against.
  if (e.horizontal) {
    // The room at the far end is counted from 65535, the end of the picture's range, and a
    // positive difference is what the label lacks there.
    const int32_t lo = half - e.plotBottom, hi = half - (65535 - e.plotTop);
    if (lo > 0) e.plotBottom = Clamp16(e.plotBottom + lo), l.overhang[0] = Clamp16(l.overhang[0] + lo);
    if (hi > 0) e.plotTop = Clamp16(e.plotTop - hi), l.overhang[1] = Clamp16(l.overhang[1] + hi);
  } else {
    const int32_t lo = half - e.plotLeft, hi = half - (65535 - e.plotRight);
    if (lo > 0) e.plotLeft = Clamp16(e.plotLeft + lo), l.overhang[0] = Clamp16(l.overhang[0] + lo);
    if (hi > 0) e.plotRight = Clamp16(e.plotRight - hi), l.overhang[1] = Clamp16(l.overhang[1] + hi);
  }
  // The edges may have moved, so the plot's width and height are worked out again before a caller
  // divides them among the labels.
  ChartPlotMetrics();
}

namespace {

struct PlotRect {
  uint16_t top, bottom, left, right;
};
// Taken before labels are placed, the copy lets margins be laid on the original edges and not on
// edges that already carry a margin.
PlotRect PlotSave() {
  const ChartEngineState& e = E();
  return {e.plotTop, e.plotBottom, e.plotLeft, e.plotRight};
}

// AxisLabelMargins: the half-extent of axis a's end labels and the spare
// room per label.
int32_t AxisLabelMargins(int a, bool across, const PlotRect& saved) {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const ChartEngineWork& w = W();
  l.halfExtent[a] = Clamp16(across ? ChartCharWidth() / 2 : ChartLineHeight() / 2);
  // At least 1, because the plot's size is divided by it below.
  const int32_t n = std::max<int32_t>(1, w.numberLabels[a]);
  if (a == 0) {
    e.plotLeft = Clamp16(saved.left + l.halfExtent[0]);
    e.plotRight = Clamp16(saved.right - l.halfExtent[0]);
    ChartPlotMetrics();
    // The label width is not known in the first pass, so the share of one interval serves as an
    // estimate; the second pass uses the widest label measured.
    if (!e.horizontal) LabelOverhangFit(uint16_t(l.firstPass ? e.plotWidth / n : l.widest[0]));
    return 0;
  }
  if (a == 2) l.halfExtent[2] = std::max(l.halfExtent[1], l.halfExtent[2]);
  // Both value axes use the larger of their half extents, so the plot ends at the same height for
  // both. It is taken before the entry of axis 1 is cleared, and the clearing keeps an old value
  // out of the comparison for axis 2 on the next run.
  const uint16_t half = std::max(l.halfExtent[1], l.halfExtent[2]);
  if (a == 1) l.halfExtent[1] = 0;
  e.plotTop = Clamp16(saved.top - half);
  e.plotBottom = Clamp16(saved.bottom + half);
  ChartPlotMetrics();
  int32_t r = 0;
  if (e.horizontal) {
    int32_t per = e.plotHeight / n;
    // When a volume part is present, the axis of the prices covers two thirds of the height, so an
    // interval of 9000 shrinks to 6000. The other axis divides the height by the first label count
    // that is not 0, or by 6.
    if (e.engineType == 5 && HlcoVolumePresent()) {
      if (a == 1) per = per * 2 / 3;
      else per = e.plotHeight / std::max<int32_t>(1, w.numberLabels[1] ? w.numberLabels[1] : w.numberLabels[0] ? w.numberLabels[0] : 6);
    }
    // Once the widest label is known, what remains of the interval is returned as spare room, and
    // the overhang is fitted to the real width in place of the estimate.
    if (!l.firstPass) {
      r = per - std::max(l.widest[1], l.widest[2]);
      if (r < 0) r = 0;
      per = std::max(l.widest[1], l.widest[2]);
    }
    LabelOverhangFit(Clamp16(per));
  }
  return r;
}

// One axis' number labels, measured (first pass) or written.
void AxisLabelsOne(int a, const PlotRect& saved) {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  l.zeroCheck = 1;
  const uint16_t skip = SkipFactor(a);
  const int kind = kKindXNumbers + a;
  const int side = PlaceSide(PlacementWord(kind));
  // Labels stand side by side along their axis when they are at the top or bottom of a vertical
  // chart, or at the left or right of a horizontal one. Otherwise they are stacked one above the
  // other.
  const bool across = ((side == kSideTop || side == kSideBottom) != false) != e.horizontal ? true : false;
  l.labelsAcross[a] = across;
  const int n = w.numberLabels[a];
  if (n == 0) return;
  ChartTextStyle(kTextNumberLabel, a);
  E().text.angle = ChartTextAngle(kind);
  // The first pass clears the old results and writes nothing. The second pass relies on the row
  // choice and widths found by the first, and it needs an element to write into.
  if (l.firstPass) {
    l.stagger[a] = 1;
    l.widest[a] = 0;
    l.measureOnly = true;
  } else {
    l.measureOnly = false;
    if (ChartElementBegin(kSlotNumberLabels + a, kKindNumberLabels) == nullptr) return;
  }
  const int32_t r = AxisLabelMargins(a, across, saved);
  int32_t limit;
  // Stacked labels may use a third of the plot's width. Labels side by side get their interval
  // less a tenth: an interval of 1000 allows 900.
  if (!across) {
    limit = e.plotWidth / 3;
  } else {
    const int32_t length = a == 0 || e.horizontal ? e.plotWidth : e.plotHeight;
    const int32_t d = length / n;
    limit = d - d / 10;
  }
  limit += (r / 2) / n;
  // For this layout the limit of the first pass is kept and used again, so the labels are written
  // under the same limit they were measured with, though the plot has changed since.
  if (a == 0 && e.horizontal && e.axisLayout == 2) {
    if (l.firstPass) l.xLimit = Clamp16(limit);
    else limit = l.xLimit;
  }
  int row = 0;
  bool wrote = false;
  l.formattingAxis = a;
  // n intervals have n + 1 labels, one at each end.
  for (int i = 0; i <= n; ++i) {
    l.labelValue = AxisLabelValue(a, i, n);
    E().text.angle = ChartTextAngle(kind);
    E().text.alignment = ChartTextAlign(kind);
    // A non-zero stagger entry means one row of labels. When it is 0 the labels alternate between
    // two rows, and each may take two intervals less the half extent.
    E().text.limit = l.stagger[a] ? limit : 2 * limit - l.halfExtent[a];
    const int extent = across ? ChartLineHeight() : l.widest[a];
    uint16_t x0, y0, x1, y1;
    AxisMarkPosition(a, i, extent, 0, row, &x0, &y0, &x1, &y1, n, 0, 0);
    E().text.x = x0;
    E().text.y = y0;
    // Labels left out by the skip factor are still formatted and measured; they are just not
    // drawn. With a factor of 2, labels 0, 2 and 4 show.
    E().text.drawn = i % skip == 0;
    ChartTextSource(0, a, E().text.angle, kTextNumberLabel);
    // The last argument is true until a label has been written, so the first one written is marked
    // as such even when earlier labels were empty.
    const int32_t width = l.status == kTextNumber ? ChartTextWrite(kTextNumberLabel, a, 1, !wrote) : 0;
    wrote |= l.status == kTextNumber;
    if (!l.stagger[a]) row ^= 1;
    l.widest[a] = uint16_t(std::max<int32_t>(l.widest[a], std::min<int32_t>(width, limit)));
    // Asterisks mean that the number did not fit. Recording one unit more than the limit makes the
    // test below choose two rows for the second pass.
    if (l.firstPass && across && l.labelLength > 0 && l.label[0] == '*') l.widest[a] = Clamp16(limit + 1);
  }
  l.measureOnly = false;
  if (l.widest[a] == 0) l.zeroCheck = -1;
  if (across && l.widest[a] >= limit) l.stagger[a] = 0;
  if (!across) l.labelExtent = l.widest[a];
  // The band is taken after measuring has been switched off and the widest label is known, since
  // its size comes from these results.
  ChartTextBand(kind, kSlotNumberLabels + a);
  l.formattingAxis = -1;
}

// ValueAxisLabels over the axis range of the pass.
void ValueAxisLabels() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const PlotRect saved = PlotSave();
  // The axes are taken from the highest number down, so axis 2 has its half extent set before axis
  // 1 combines the two.
  for (int a = l.axisEnd - 1; a >= l.axisFirst; --a) {
    const PlotRect before = PlotSave();
    AxisLabelsOne(a, saved);
    if (a != 0) {
      // The end labels' margins are not the plot's.
      const PlotRect now = PlotSave();
      e.plotTop = before.top == now.top ? now.top : before.top;
      e.plotBottom = before.bottom == now.bottom ? now.bottom : before.bottom;
      // The value labels of a vertical chart take their room at the left and right, so top and
      // bottom go back to what they were when the step began.
      if (!e.horizontal) {
        e.plotTop = saved.top;
        e.plotBottom = saved.bottom;
      }
      ChartPlotMetrics();
    }
  }
  // XValueAxisRun starts its next visit from these edges. A horizontal chart goes back to the
  // edges it came in with, since the X labels' margins must not narrow its plot.
  if (l.axisFirst == 0) {
    l.savedLeft = e.plotLeft;
    l.savedRight = e.plotRight;
    l.savedEdges = true;
    if (e.horizontal) {
      e.plotLeft = saved.left;
      e.plotRight = saved.right;
      ChartPlotMetrics();
    }
  }
  // The depth is settled once, in the first pass, and CategoryPitch comes first because the bar
  // group width goes into it.
  if (l.firstPass && e.effect3d) {
    const ChartEngineWork& w = W();
    CategoryPitch();
    int32_t dx = e.barGroupWidth / 3;
    int32_t dy = e.plotHeight / 24;
    // Rows of series one behind another need more depth. A height of 48000 with four series gives
    // 2000 * 4 / 4 * 3 = 6000 upwards and at least 3000 sideways.
    if (e.rows3d && w.seriesWithPoints > 1) {
      dy = ((dy * w.seriesWithPoints) / 4) * 3;
      dx = std::max<int32_t>(dx, dy / 2);
    } else {
      dx = std::min<int32_t>(dx, e.plotWidth / 10);
    }
    // The sideways depth is at least a 48th of the plot's width, and both depths are held to what
    // a signed 16-bit field can take.
    dx = std::max<int32_t>(dx, (int32_t(e.plotRight) - e.plotLeft) / 48);
    e.depthX = int16_t(std::min<int32_t>(dx, 32767));
    e.depthY = int16_t(std::min<int32_t>(dy, 32767));
  }
}

}  // namespace

int chartlayout::ValueAxesRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const uint16_t top = e.plotTop;
  // With the legend on the right of a horizontal chart, the labels are laid out against the top
  // edge from before the title. The edge is put back afterwards, so the title keeps its room.
  if (e.legendRight && e.horizontal) {
    e.plotTop = l.topBeforeTitle != 0 ? l.topBeforeTitle : e.plotTop;
    ChartPlotMetrics();
  }
  ValueAxisLabels();
  if (e.legendRight && e.horizontal) {
    e.plotTop = top;
    ChartPlotMetrics();
  }
  // The first visit ends the measuring pass. The steps that follow, and the repeated visits to
  // earlier ones, then keep edges and write labels.
  l.firstPass = false;
  return kChartStepNext;
}

int chartlayout::XValueAxisRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  CategoryPitch();
  // The numeric X axis counts its passes with a flag of its own, because its visits need not fall
  // together with those of the value axes. The shared flag is swapped for the call and restored at
  // the end.
  const bool pass = l.firstPass;
  l.firstPass = l.xFirstPass;
  // In a vertical chart the work resumes at the edges left by the previous X label pass, not at
  // whatever other steps have made of them.
  if (!e.horizontal && l.savedEdges) {
    e.plotLeft = l.savedLeft;
    e.plotRight = l.savedRight;
    ChartPlotMetrics();
  }
  // The shared label code runs over axis 0 alone here; afterwards the range returns to axes 1 and
  // 2 for the steps that follow.
  l.axisFirst = 0;
  l.axisEnd = 1;
  ValueAxisLabels();
  l.axisFirst = 1;
  l.axisEnd = 3;
  l.xFirstPass = false;
  l.firstPass = pass;
  return kChartStepNext;
}

// ------------------------------------------------------------ category labels

namespace {

// CategoryLabelLayout: the number of category labels; 0 when there are
// none.
int CategoryLabelLayout() {
  const ChartEngineWork& w = W();
  const uint16_t s = SkipFactor(0);
  CellAddr a, b;
  int labels = 0;
  // Without a range, or with its rows reversed, the count stays 0 and the chart gets no category
  // labels.
  if (SeriesRangeOf(kGraphSeriesX, kSeriesRoleData, &a, &b) && CellAddrRow(b) >= CellAddrRow(a)) {
    labels = int((CellAddrRow(b) - CellAddrRow(a) + 1) * (CellAddrColumn(b) - CellAddrColumn(a) + 1) *
                 (CellAddrSheet(b) - CellAddrSheet(a) + 1));
  }
  // Cells beyond the longest series have no point to label, so a range of 12 cells over 10 points
  // gives 10 labels.
  const int c = std::min<int>(labels, w.largestPointCount);
  if (c == 0 || w.largestPointCount == 0 || Setting(kChartSetTextGroupColour + 2) == kTextGroupHidden) return 0;
  // Rounded up, because the first label is shown in any case: 10 labels with a factor of 3 give
  // (10 + 2) / 3 = 4, namely 1, 4, 7 and 10.
  return (c + s - 1) / s;
}

uint16_t CategorySlotWidth() {
  ChartEngineState& e = E();
  CategoryPitch();
  // A label may use the room of the categories skipped after it, but no more than the whole plot.
  const int32_t w = int32_t(SkipFactor(0)) * E().categoryPitch;
  const int32_t plot = e.horizontal ? int32_t(e.plotRight) - e.plotLeft : e.plotWidth;
  return Clamp16(std::min<int32_t>(w, plot));
}

}  // namespace

int chartlayout::CategoryLabelsRun() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  ChartEngineWork& w = W();
  const int count = CategoryLabelLayout();
  w.categoryLabels = uint16_t(count);
  // Without labels the collected overhangs are cleared, or the second pass would still narrow the
  // plot for labels that are not there.
  if (count == 0) {
    l.halfExtent[0] = 0;
    l.overhang[0] = l.overhang[1] = 0;
  } else {
    ChartTextStyle(kTextCategoryLabel, 0);
    E().text.angle = ChartTextAngle(kKindCategoryLabels);
    if (!e.horizontal) {
      // Half a character at each end, kept with the overhangs for the
      // second pass.
      const int half = ChartCharWidth() / 2;
      e.plotLeft = Clamp16(e.plotLeft + half);
      e.plotRight = Clamp16(e.plotRight - half);
      l.overhang[0] = Clamp16(l.overhang[0] + half);
      l.overhang[1] = Clamp16(l.overhang[1] + half);
      if (e.effect3d) e.plotLeft = Clamp16(e.plotLeft + E().depthX);
      ChartPlotMetrics();
    }
    l.categorySlotWidth = CategorySlotWidth();
    if (!e.horizontal) {
      LabelOverhangFit(l.categorySlotWidth);
      // Fitting the overhang may have narrowed the plot and with it the pitch, so the slot is
      // worked out a second time.
      l.categorySlotWidth = CategorySlotWidth();
    }
    // Every label measured against its slot.
    int32_t limit = e.horizontal ? 20480 : l.categorySlotWidth;
    E().text.limit = limit;
    l.fitting = true;
    l.categoryOneRow = true;
    uint16_t widest = 0;
    // This loop only reads and measures. The writing loop also starts with i = 0, which opens the
    // cursor anew, so both see the same cells.
    l.measureOnly = true;
    for (int i = 0; i < count; ++i) {
      const int tw = ChartTextSource(i > 0, 0, E().text.angle, kTextCategoryLabel);
      if (l.status == kTextNoMore || l.status == kTextNoRange) break;
      widest = std::max<uint16_t>(widest, Clamp16(tw));
    }
    l.measureOnly = false;
    // Labels wider than their slot go on two alternating rows with twice the room: a slot of 4000
    // and a label of 5000 lead to a limit of 8000. A data table keeps one row, since its cells
    // have a fixed place.
    if (!e.horizontal && !e.dataTable && widest > limit) {
      l.categoryOneRow = false;
      limit *= 2;
    }
    l.categoryWidest = uint16_t(std::min<int32_t>(widest, limit));
    if (!e.horizontal) LabelOverhangFit(l.categoryWidest);
    const int line = ChartLineHeight();
    if (l.categoryOneRow) {
      l.categoryRow[0] = l.categoryRow[1] = Clamp16(e.plotBottom + (e.horizontal ? l.categoryWidest : 0));
    } else {
      // The first label takes the upper row, one line above the plot's old bottom edge, and the
      // second takes the lower row.
      l.categoryRow[0] = Clamp16(e.plotBottom + line);
      l.categoryRow[1] = e.plotBottom;
    }
    if (ChartElementBegin(kSlotCategoryLabels, kChartKindCategoryLabels) != nullptr) {
      CategoryPitch();
      int32_t x = int32_t(e.plotLeft) + E().firstCategoryOffset;
      // Type 0, and type 5 with axis layout 0, put their points on the category position itself;
      // other charts fill the slot, so their labels move half a pitch to its middle.
      const bool centred = !(e.engineType == 0 || (e.engineType == 5 && e.axisLayout == 0));
      if (centred) x += E().categoryPitch / 2;
      if (e.effect3d && !e.horizontal) x -= E().depthX;
      int row = 0;
      bool wrote = false;
      l.labelExtent = 0;
      for (int i = 0; i < count; ++i) {
        E().text.angle = ChartTextAngle(kKindCategoryLabels);
        E().text.alignment = ChartTextAlign(kKindCategoryLabels);
        E().text.limit = limit;
        int32_t y = l.categoryRow[row];
        // Inside a data table the text is not cut to the slot and is placed half a row up, in the
        // middle of the table's row.
        if (e.dataTable) {
          E().text.limit = kNoWidthLimit;
          E().text.alignment = 19;
          y += E().table.rowHeight / 2;
        }
        E().text.x = Clamp16(x);
        E().text.y = Clamp16(y);
        E().text.drawn = true;
        ChartTextSource(i > 0, 0, E().text.angle, kTextCategoryLabel);
        if (l.status == kTextNoMore || l.status == kTextNoRange) break;
        // An empty cell writes nothing, yet x still moves on below, so the labels after it stay
        // under their own categories.
        const int32_t tw = l.status == kTextProduced ? ChartTextWrite(kTextCategoryLabel, 0, 1, !wrote) : 0;
        wrote |= l.status == kTextProduced;
        l.labelExtent = std::max<uint16_t>(l.labelExtent, Clamp16(std::min<int32_t>(tw, limit)));
        x += l.categorySlotWidth;
        if (!l.categoryOneRow) row ^= 1;
      }
      l.labelExtent = l.categoryWidest;
    }
  }
  // The table's row is added to the bottom edge before the indicator is placed and the edge is
  // kept. This is the indicator that CategoryAxisTitlesRun leaves out for charts with a table.
  if (e.dataTable) {
    if (E().table.rowHeight != 0) e.plotBottom = Clamp16(e.plotBottom + E().table.rowHeight);
    ChartPlotMetrics();
    E().text.limit = kNoWidthLimit;
    ChartTextPlace(kSlotIndicator, kTextIndicator, kKindXIndicator, kNoWidthLimit, 0);
    EdgeKeep(&e.plotBottom, &w.plotBottom);
  } else if (count != 0) {
    E().text.width = l.categoryWidest;
    ChartTextBand(kKindCategoryLabels, kSlotCategoryLabels);
  }
  ChartPlotMetrics();
  return kChartStepNext;
}

// ------------------------------------------------------------ tick marks and grid lines

void AxisMarkPosition(int axis, int index, int extent, int full, int row, uint16_t* x0, uint16_t* y0, uint16_t* x1,
                      uint16_t* y1, int count, int offset2, int offset0) {
  const ChartEngineState& e = E();
  const int32_t tickV = e.pixelScale[1] * 2 / 3, tickH = e.pixelScale[0] * 2 / 3;
  // The count is a divisor below, so 0 or less is taken as one interval.
  if (count <= 0) count = 1;
  if (axis == 0) {
    int32_t x;
    // A numeric X axis spreads its marks evenly over the width, while a category axis follows the
    // pitch and, for a series style other than 0, aims at the middle of the category. The product
    // is formed in 64 bits so a large index does not overflow.
    if (e.axisLayout == 2) {
      x = int32_t(e.plotLeft) + int64_t(index) * (int32_t(e.plotWidth) - offset0) / count;
    } else {
      x = int32_t(e.plotLeft) + E().firstCategoryOffset + int32_t(index) * E().categoryPitch;
      if (e.seriesStyleType != 0) x += E().categoryPitch / 2;
    }
    // The second row lies one more extent plus 256 units away from the edge, clear of the first
    // row. A full mark crosses the whole plot; otherwise it is a short tick.
    const int32_t y = row ? int32_t(e.plotBottom) + 2 * extent + 256 : int32_t(e.plotBottom) + extent;
    *x0 = *x1 = Clamp16(x);
    *y0 = Clamp16(y);
    *y1 = Clamp16(full ? y + e.plotHeight : y + tickV);
    return;
  }
  const int32_t o2 = axis == 2 ? offset2 : 0;
  // Mark 0 lies on the bottom edge and mark count on the top edge. Only axis 2 can start higher,
  // by offset2, and then shares out the remaining height.
  const int32_t y = int32_t(e.plotBottom) + o2 + int64_t(index) * (int32_t(e.plotHeight) - o2) / count;
  *y0 = *y1 = Clamp16(y);
  if (axis == 1) {
    const int32_t x = row ? int32_t(e.plotLeft) + 2 * extent + 256 : int32_t(e.plotLeft) + extent;
    *x0 = Clamp16(x);
    *x1 = Clamp16(full ? x + e.plotWidth : x + tickH);
  } else {
    // Axis 2 mirrors axis 1: it starts from the right edge, and its marks run to the left, into
    // the plot.
    const int32_t x = row ? int32_t(e.plotRight) - 2 * extent - 256 : int32_t(e.plotRight) - extent;
    *x0 = Clamp16(x);
    *x1 = Clamp16(full ? x - e.plotWidth : x - tickH);
  }
}

int AxisLinesDraw() {
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const ChartEngineWork& w = W();
  int last = 0;
  // A range that starts at axis 1 still begins with axis 0 here, so the marks of the category or X
  // axis are drawn together with those of the value axes.
  const int first = e.axisLayout == 2 ? 0 : l.axisFirst == 1 ? 0 : l.axisFirst;
  for (int a = first; a < l.axisEnd; ++a) {
    const bool category = a == 0 && e.axisLayout != 2;
    int n = category ? w.largestPointCount : w.numberLabels[a];
    if (a == 0 && !category) n = w.numberLabels[0];
    if (n == 0) continue;
    const uint8_t flags = Setting(kChartSetAxisFlags + a);
    if ((flags & 0xF0) == 0) continue;
    // The function answers the interval or point count of the last axis that had marks to draw, or
    // 0 when there was none.
    last = n;
    uint8_t colour[4], style[4], width[4];
    PartLine(kChartPartAxis4, a, &colour[0], &style[0], &width[0]);
    PartLine(kChartPartAxis36, a, &colour[1], &style[1], &width[1]);
    PartLine(kChartPartMajorGrid, a, &colour[2], &style[2], &width[2]);
    PartLine(kChartPartMinorGrid, a, &colour[3], &style[3], &width[3]);
    // In a chart with depth the ticks move to the front by this offset, while the grid lines stay
    // on the back wall. Axis 2 gets no offset.
    const bool depth = e.effect3d && a != 2;
    const int32_t dx = depth ? E().depthX : 0, dy = depth ? E().depthY : 0;
    // Minor marks per interval.
    uint16_t minor;
    if (category) {
      minor = 1;
    } else {
      long double step = w.step[a];
      if (IsLog(a)) step = vsreal::Pow10(step);
      // The number of marks is the ratio of major to minor step, rounded up, less one: steps of 10
      // and 2 give 5 and so 4 marks, and a ratio of 2.5 counts as 3 and gives 2. On a logarithmic
      // axis the major step is first turned from a power into a factor.
      const long double q = w.minor[a] != 0 ? vsreal::Div(step, w.minor[a]) : 1;
      const long double t = vsreal::Trunc(vsreal::Add(q, 0.999L));
      minor = uint16_t(q == 1 ? 1 : vsreal::Whole(t - 1, 0, 100));
    }
    l.minorMarks[a] = minor;
    const bool majorTicks = flags & kMarkMajorTicks, minorTicks = flags & kMarkMinorTicks,
               majorGrid = flags & kMarkMajorGrid, minorGrid = flags & kMarkMinorGrid;
    // The elements of the marks that are on.
    uint8_t* blocks[4] = {};
    const int slots[4] = {kSlotMajorTicks + a, kSlotMinorTicks + a, kSlotMajorGrid + a, kSlotMinorGrid + a};
    const int kinds[4] = {kKindMajorTicks, kKindMinorTicks, kKindMajorGrid, kKindMinorGrid};
    const bool on[4] = {majorTicks, minorTicks, majorGrid, minorGrid};
    // An element that could not be begun leaves its entry null, and the lambda below then leaves
    // out its lines while the others go on.
    for (int k = 0; k < 4; ++k) {
      if (!on[k]) continue;
      blocks[k] = ChartElementBegin(slots[k], kinds[k]);
    }
    const uint16_t skip = SkipFactor(a);
    auto write = [&](int k, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, bool drawn) {
      if (blocks[k] == nullptr) return;
      // The lines of up to four elements are written in turn, so the shared write position is
      // switched to the right block before each line and saved again after it. Room and
      // LineElementWrite get no pointer and depend on this.
      e.write = blocks[k];
      // A block still at its data start has no line yet. The first line needs 19 bytes, the later
      // ones 10.
      const bool firstLine = blocks[k] == ChartElementData(slots[k]);
      // A block is sized for its marks; one that would overflow stops there.
      if (!Room(firstLine ? 19 : 10)) return;
      LineElementWrite(x0, y0, x1, y1, colour[k], style[k], width[k], e.horizontal, firstLine, drawn);
      blocks[k] = e.write;
    };
    // n categories have n - 1 intervals between them; a single category counts as one so that the
    // position is not divided by 0.
    const int count = category ? std::max(1, n - 1) : n;
    const int positions = category ? n - 1 : n - 1;
    for (int i = 0; i <= positions; ++i) {
      // Category marks start at position 0. Those of a value axis start at 1, because position 0
      // is the plot's own edge.
      const int at = category ? i : i + 1;
      uint16_t x0, y0, x1, y1;
      if (majorTicks && !(category && i == positions)) {
        AxisMarkPosition(a, at, 0, 0, 0, &x0, &y0, &x1, &y1, count, 0, 0);
        write(0, Clamp16(x0 - dx), Clamp16(y0 - dy), Clamp16(x1 - dx), Clamp16(y1 - dy), true);
      }
      // The minor marks of the interval from position i to i + 1.
      if ((minorTicks || minorGrid) && minor > 0 && !(category && i == positions)) {
        for (int full = 0; full < 2; ++full) {
          if ((full == 0 && !minorTicks) || (full == 1 && !minorGrid)) continue;
          uint16_t p[4], q[4];
          // Minor marks are spread evenly between the major marks at i and i + 1 by working out
          // both and dividing all four coordinates. With 4 marks between 1000 and 2000 they fall
          // at 1200, 1400, 1600 and 1800.
          AxisMarkPosition(a, i, 0, full, 0, &p[0], &p[1], &p[2], &p[3], count, 0, 0);
          AxisMarkPosition(a, i + 1, 0, full, 0, &q[0], &q[1], &q[2], &q[3], count, 0, 0);
          for (int m = 1; m <= minor; ++m) {
            int32_t c[4];
            for (int j = 0; j < 4; ++j) c[j] = p[j] + (int32_t(q[j]) - p[j]) * m / (minor + 1);
            if (full == 0) {
              // Minor ticks are three quarters of a major one with depth or
              // without grid lines.
              if (e.effect3d || !(majorGrid || minorGrid)) {
                c[2] = c[0] + (c[2] - c[0]) * 3 / 4;
                c[3] = c[1] + (c[3] - c[1]) * 3 / 4;
              }
              write(1, Clamp16(c[0] - dx), Clamp16(c[1] - dy), Clamp16(c[2] - dx), Clamp16(c[3] - dy), true);
            } else {
              write(3, Clamp16(c[0]), Clamp16(c[1]), Clamp16(c[2]), Clamp16(c[3]), true);
            }
          }
        }
      }
      if (majorGrid) {
        // The grid line of the highest value would lie on the plot's edge, so it is left out. For
        // categories the skip factor decides which lines are shown.
        const bool lastValue = !category && i == n - 1;
        const bool shown = category ? (at % skip == 0) : !lastValue;
        if (shown) {
          AxisMarkPosition(a, at, 0, 1, 0, &x0, &y0, &x1, &y1, count, 0, 0);
          // The first grid line of a numeric X axis is written but marked as not drawn, so it
          // still takes its place as the element's first line.
          const bool invisible = a == 0 && !category && i == 0;
          write(2, x0, y0, x1, y1, !invisible);
          // With depth, a second short line joins the grid line's start on the back wall to its
          // tick at the front.
          if (e.effect3d) write(2, x0, y0, Clamp16(x0 - dx), Clamp16(y0 - dy), true);
        }
      }
    }
  }
  return last;
}

// The engine's category axis over the whole plot (high-low-close-open
// charts with grid lines).
int ChartCategoryAxisDraw() {
  ChartLayoutState& l = L();
  // The axis range is shared state, so it is narrowed to axis 0 for this call and put back
  // afterwards; later steps would otherwise leave out the value axes. The pitch is refreshed first
  // because the mark positions depend on it.
  const int first = l.axisFirst, end = l.axisEnd;
  l.axisFirst = 0;
  l.axisEnd = 1;
  CategoryPitch();
  const int r = AxisLinesDraw();
  l.axisFirst = first;
  l.axisEnd = end;
  return r;
}
