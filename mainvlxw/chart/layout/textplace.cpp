// Placing one text of a chart: whether it exists, its angle, alignment and
// anchor, the records that draw it, and the band it takes from the plot.
#include <algorithm>
#include <cstring>
#include <string>

#include "chartpart.h"
#include "devops.h"
#include "fmtfont.h"
#include "layout_internal.h"
#include "nameitem.h"
#include "refrecord.h"

using namespace chartlayout;

// The first index is 1 for a horizontal chart, the second is the text's kind, so the entries must
// stay in the order of the kind constants. A word packs alignment, turn, anchors, side and the
// pass in which the band is taken; the kPlace masks, PlaceAnchorX, PlaceAnchorY and PlaceSide take
// it apart.
const uint16_t ChartPlacementKind[2][kPlaceKinds] = {
    {0x4851, 0x4851, 0x00CD, 0x00CD, 0x08D5, 0xA431, 0xB4B5, 0x02CD, 0x00D5, 0x08D5, 0xA431, 0xB4B5, 0x00D1,
     0x871B, 0xB68B, 0x0015},
    {0x2511, 0x2511, 0x158D, 0x158D, 0x8CF1, 0x2511, 0xB495, 0x078D, 0x86DB, 0x8CF1, 0x2511, 0xB495, 0x82DB,
     0x0015, 0x3491, 0x0015},
};

namespace {

// The one layout state, which ChartLayout and L both hand out. The label buffer in it is shared by
// every text, so a label lasts until the next one is read or set.
ChartLayoutState g_layout;

// Font slot bases of the text classes.
constexpr int kStyleBase[10] = {12, 13, 15, 14, 9, 0, 16, 1, 17, 6};
// Record texts of the text classes 0-3.
constexpr int kClassText[4] = {kTextTitle, kTextSubtitle, kTextSecondCaptionText, kTextCaption};

// The width of the output along one direction of the picture, in device
// pixels; 4096 without an output area.
int OutputExtent(bool alongX) {
  const ChartDrawRequest* r = ChartCurrentRequest();
  const ChartOutputArea* o = r != nullptr ? r->output : nullptr;
  if (o == nullptr) return 4096;
  // Both edges belong to the area, hence the 1: 0 to 639 is 640 pixels. An empty or reversed area
  // counts as 4096, which keeps the division in PointsToUnits away from zero.
  const int n = alongX ? o->x1 - o->x0 + 1 : o->y1 - o->y0 + 1;
  return n > 0 ? n : 4096;
}

// Points of the current style in picture units along one direction: the
// device size in 4096ths of the output, times 16, at least one 4096th.
uint16_t PointsToUnits(int points, bool alongX) {
  const int dpi = alongX ? (Device().dpiX > 0 ? Device().dpiX : 96) : (Device().dpiY > 0 ? Device().dpiY : 96);
  const int64_t device = int64_t(points) * dpi / 72;
  // 12 points at 96 dpi are 16 pixels; on an output 640 wide that is 16 * 4096 / 640 = 102, times
  // 16 = 1632 units. The fraction is dropped before the last step, so results go in steps of 16,
  // from 16 up to the cap of 65535.
  int64_t units = device * 4096 / OutputExtent(alongX);
  if (units < 1) units = 1;
  units *= 16;
  return uint16_t(units > 65535 ? 65535 : units);
}

// Whether a text of the current angle runs along the picture's x.
bool AlongX() { return (E().text.angle == 0) != ChartEngine().horizontal; }

// The text style is handed to the output area before measuring.
void StyleToOutput() {
  ChartDrawRequest* r = ChartCurrentRequest();
  if (r == nullptr || r->output == nullptr) return;
  r->output->textStyle = E().text.style;
  r->output->textTurned = E().text.angle != 0;
}

}  // namespace

ChartLayoutState& ChartLayout() { return g_layout; }

void ChartLayoutReset() {
  g_layout = ChartLayoutState{};
  // This limit lives in the engine's text state and not in the layout state, so the assignment
  // above does not reset it.
  E().text.limit = kNoWidthLimit;
  // No axis is being formatted: ChartTextBand then measures a single text instead of an axis'
  // widest label.
  g_layout.formattingAxis = -1;
  g_layout.axisFirst = 1;
  g_layout.axisEnd = 3;
  // Nonzero means one row of labels; ChartTextBand counts two rows for 0.
  for (int a = 0; a < 3; ++a) g_layout.stagger[a] = 1;
  // Taken from the engine state, so axesPresent must be set before the reset.
  g_layout.firstPass = ChartEngine().axesPresent;
  g_layout.xFirstPass = true;
}

namespace chartlayout {

uint8_t Setting(int n) {
  const ChartSettings* c = ChartEngineSettings();
  // A missing record and a position outside the image both read as 0, so callers need no test of
  // their own.
  if (c == nullptr || n < 0 || n >= kChartImageBytes) return 0;
  return c->image[n];
}
uint16_t SettingWord(int pos) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr || pos < 0 || pos + 1 >= kChartImageBytes) return 0;
  return ChartImageWord(*c, pos);
}
ChartEngineState& E() { return ChartEngine(); }
ChartLayoutState& L() { return g_layout; }
// The work record must exist, as the pointer is followed without a test.
ChartEngineWork& W() { return *ChartEngineWorkRecord(); }

// Beyond the n bytes asked for, kChartSlotBytes must stay free at the end of the block.
bool Room(uint32_t n) { return ChartBlockReadable(E().write) >= n + kChartSlotBytes; }

uint16_t PlacementWord(int kind) {
  // An unknown kind gets a word with no bits set.
  if (kind < 0 || kind >= kPlaceKinds) return 0;
  return ChartPlacementKind[E().horizontal ? 1 : 0][kind];
}
uint8_t PlacementByte(int k) { return Setting(kChartSetPlacement + k); }
bool PlacedByUser(int k) { return (PlacementByte(k) & kChartPlacedByUser) != 0; }

void PlacementRectGet(int k, uint16_t r[4]) {
  for (int i = 0; i < 4; ++i) r[i] = SettingWord(kChartImagePlacementRects + 8 * k + 2 * i);
}
void PlacementRectSet(int k, const uint16_t r[4]) {
  ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return;
  // Each entry k is four words, low byte first, 8 bytes apart from the next. The image is written
  // directly, so k must be a valid entry.
  for (int i = 0; i < 4; ++i) {
    const int at = kChartImagePlacementRects + 8 * k + 2 * i;
    c->image[at] = uint8_t(r[i]);
    c->image[at + 1] = uint8_t(r[i] >> 8);
  }
}

uint16_t SkipFactor(int axis) {
  static constexpr int kWords[3] = {kWordSkipX, kWordSkipY, kWordSkipY2};
  const uint16_t s = SettingWord(kWords[axis < 0 || axis > 2 ? 0 : axis]);
  // A stored 0 means that nothing is skipped and reads as 1, so a caller can step or divide by the
  // result.
  return s == 0 ? 1 : s;
}

void LabelSet(const char* text, int n) {
  if (n < 0) n = 0;
  if (n > kLabelBufferBytes - 1) n = kLabelBufferBytes - 1;
  // memmove, because ChartTextFit passes the label buffer itself as the source when it shortens a
  // label. With a null text the buffer keeps its characters and just the length changes.
  if (text != nullptr && n > 0) std::memmove(g_layout.label, text, size_t(n));
  g_layout.label[n] = '\0';
  g_layout.labelLength = uint16_t(n);
}

int RecordTextOf(int textClass, int index) {
  switch (textClass) {
    case kTextFirstTitle: case kTextSecondTitle: case kTextSecondCaption: case kTextFirstCaption:
      return kClassText[textClass];
    case kTextAxisTitle: return kTextAxisTitleFirst + (index < 0 || index > 2 ? 0 : index);
    // Series from kGraphSeriesFirstWide on have no numbered record text; for their -1
    // ChartTextPresent looks in the series entry instead.
    case kTextLegend: return index >= 0 && index < kGraphSeriesFirstWide ? index : -1;
    case kTextIndicator: return kTextIndicatorFirst + (index < 0 || index > 2 ? 0 : index);
    default: return -1;
  }
}

void PartStyle(int part, int index, uint8_t out[6]) {
  ChartFormatDescriptor d{};
  // On failure the whole descriptor is replaced, so nothing half filled in gets through.
  if (ChartPartFormatGet(part, index, &d) != 0) d = ChartFormatDescriptor{255, 1, 0, 0, 15, 0, {0, 0}, 0, 0};
  out[0] = d.lineColour;
  out[1] = d.lineStyle;
  out[2] = d.lineWidth;
  out[3] = d.fillPattern;
  out[4] = d.fillColour;
  out[5] = d.hatch;
}

void SeriesFormats(int s, uint8_t line[3], uint8_t fill[6], uint8_t* symbol) {
  const ChartSettings* c = ChartEngineSettings();
  const ChartSeriesEntry* e = c != nullptr ? ChartFindEntry(c, s) : nullptr;
  if (e != nullptr) {
    // An entry of its own settles all the formats of a series, and the choices in the settings are
    // not looked at.
    std::memcpy(line, e->line, 3);
    std::memcpy(fill, e->fill, 6);
    if (symbol != nullptr) *symbol = e->symbol;
    return;
  }
  // The settings hold colour and hatch choices for the first kGraphSeriesFirstWide series; later
  // ones get choice 0.
  const uint8_t colourChoice = s < kGraphSeriesFirstWide ? Setting(kChartSetColour + s) : 0;
  const uint8_t hatchChoice = s < kGraphSeriesFirstWide ? Setting(kChartSetHatch + s) : 0;
  const uint8_t colour = ChartSeriesColour(colourChoice, s);
  const uint8_t l[3] = {colour, 1, 0};
  // Same order as PartStyle: line colour, style and width, then fill pattern, colour and hatch.
  const uint8_t f[6] = {255, 1, 0, 15, colour, ChartSeriesHatch(hatchChoice)};
  std::memcpy(line, l, 3);
  std::memcpy(fill, f, 6);
  if (symbol != nullptr) *symbol = uint8_t(s + 1);
}

void PartLine(int part, int index, uint8_t* colour, uint8_t* style, uint8_t* width) {
  uint8_t f[6];
  PartStyle(part, index, f);
  *colour = f[0];
  *style = f[1];
  *width = f[2];
}

}  // namespace chartlayout

// ------------------------------------------------------------ measuring

int ChartTextStyleSlot(int textClass, int index) {
  if (textClass < 0 || textClass > 9) return 0;
  // Class 4 with index 2 gives slot 9 + 2 = 11. A negative index counts as 0.
  return kStyleBase[textClass] + (index < 0 ? 0 : index);
}

uint16_t ChartTextStyleFont(int textClass, int index) {
  const ChartSettings* c = ChartEngineSettings();
  return c != nullptr ? ChartFontSlotGet(c, ChartTextStyleSlot(textClass, index)) : 0;
}

// Must run before any measuring, because ChartTextMeasure, ChartCharWidth and ChartLineHeight all
// take the style left here in the engine's text state.
void chartlayout::TextStyleBody(int textClass, int index) {
  g_layout.styleSlot = ChartTextStyleSlot(textClass, index);
  E().text.style = ChartTextStyleFont(textClass, index);
  g_layout.textClass = textClass;
  g_layout.textIndex = index;
}

uint16_t ChartTextMeasure(const char* text, int n) {
  StyleToOutput();
  if (text == nullptr || n <= 0) return 0;
  // Cut at n or at an earlier zero byte, and copied because the measuring call takes a terminated
  // string while n may end in the middle of the label.
  std::string copy(text, strnlen(text, size_t(n)));
  int16_t height = 0;
  const int points = CellTextMeasure(E().text.style, 0, copy.c_str(), &height);
  return points <= 0 ? 0 : PointsToUnits(points, AlongX());
}

int ChartCharWidth() {
  StyleToOutput();
  int16_t height = 0;
  const int points = CellTextMeasure(E().text.style, 0, "0", &height);
  // Unlike ChartTextMeasure this has no way to answer 0: PointsToUnits gives at least 16.
  return PointsToUnits(points, AlongX());
}

int chartlayout::LineHeightBody() {
  StyleToOutput();
  int16_t height = 0;
  CellTextMeasure(E().text.style, 0, "0", &height);
  // Height runs across the text, so it is scaled by the other side of the output. On 640 by 480,
  // 16 pixels are 1632 units across but 2176 up.
  return PointsToUnits(height, !AlongX());
}

int ChartTextFitCount(const char* text, int n, int32_t width, uint16_t* used) {
  int count = 0;
  uint16_t w = 0;
  // Characters are added while the text so far still fits.
  for (int i = 1; i <= n; ++i) {
    // Every prefix is measured as a whole, up to the first that is too wide. If not even one
    // character fits, both the count and the used width are 0.
    const uint16_t t = ChartTextMeasure(text, i);
    if (t > width) break;
    count = i;
    w = t;
  }
  if (used != nullptr) *used = w;
  return count;
}

// ------------------------------------------------------------ placement

int ChartTextPresent(int textClass, int index, const char** text) {
  // Stays null unless a stored text is found. A text from a cell is left in the label buffer, and
  // for an indicator with an automatic code the answer is 1 with no text at all.
  if (text != nullptr) *text = nullptr;
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return 0;
  const int n = RecordTextOf(textClass, index);
  // Record texts 9 to 11 share the subtitle's group; everything else, -1 included, falls into
  // group 2.
  const int group = n == kTextTitle ? 0 : (n == kTextSubtitle || (n >= 9 && n <= 11)) ? 1 : 2;
  if (Setting(kChartSetTextGroupColour + group) == kTextGroupHidden) return 0;
  if (textClass == kTextIndicator) {
    // Mode 1 hides the indicator and mode 0 shows it if the axis has a code. Other modes go on to
    // the stored text or its cell, as for a title.
    const uint8_t mode = Setting(kSetIndicatorMode + index);
    if (mode == 1) return 0;
    if (mode == 0) return AxisIndicatorCodeOf(index) >= 0 ? 1 : 0;
  }
  const char* stored = nullptr;
  if (n >= 0) stored = ChartTextGet(c, n);
  else if (textClass == kTextLegend) {
    const ChartSeriesEntry* e = ChartFindEntry(c, index);
    stored = e != nullptr ? e->legend : nullptr;
  }
  if (stored != nullptr) {
    if (text != nullptr) *text = stored;
    return 1;
  }
  // Without a stored text the cell gives it.
  CellAddr a, b;
  bool cell = false;
  if (n >= 0 && textClass != kTextLegend) {
    const NameItemData* name = GraphNameLookup(kGraphSlotText + n, c->ownerFile, c);
    if (name != nullptr && name->record != nullptr) {
      // The mask strips the other bits of the kind. Just the three range kinds have a start cell
      // to read; for other kinds the text counts as absent.
      const uint8_t kind = name->record->kind & kRefKindMask;
      if (kind == kRefRange || kind == kRefRangeName || kind == kRefCallerRange) {
        a = name->record->start;
        cell = true;
      }
    }
  } else if (textClass == kTextLegend) {
    cell = SeriesRangeOf(index, kSeriesRoleLegend, &a, &b) != 0;
  }
  if (!cell) return 0;
  // The cell is read into the label buffer, which the caller refills.
  return CellLabelText(a) ? 1 : 0;
}

int chartlayout::TextAngleBody(int kind) { return (PlacementWord(kind) & kPlaceTurned) ? 900 : 0; }

uint8_t ChartTextAlign(int kind) {
  uint8_t a = uint8_t(PlacementWord(kind) & kPlaceAlignMask);
  if (kind >= kKindFirstTitle && kind <= kKindFirstCaption) {
    const int entry = kind <= kKindSecondTitle ? 0 : 1;
    // Titles share placement entry 0 and captions entry 1. Bit 2 gives mode 1, bit 4 mode 3 and
    // neither mode 2, the same choice that the anchor functions make, so alignment and anchor
    // agree. An entry placed by the user keeps the table's alignment.
    if (!PlacedByUser(entry)) {
      const uint8_t p = PlacementByte(entry);
      const uint8_t mode = (p & 2) ? 1 : (p & 4) ? 3 : 2;
      a = uint8_t((a & ~kAlignModeMask) | (mode << 3));
    }
  }
  return a;
}

uint16_t ChartTextAnchorX(int kind) {
  const ChartEngineState& e = E();
  int choice = PlaceAnchorX(PlacementWord(kind));
  const bool titled = kind >= kKindFirstTitle && kind <= kKindFirstCaption;
  // A horizontal chart makes this choice in ChartTextAnchorY instead, because TextWriteBody
  // exchanges x and y for it.
  if (titled && !e.horizontal) {
    const uint8_t p = PlacementByte(kind <= kKindSecondTitle ? 0 : 1);
    choice = (p & 2) ? 0 : (p & 4) ? 2 : 1;
  }
  // Titles and captions align with the frame, other texts with the plot, whose edges move as bands
  // are taken.
  if (titled) {
    if (choice == 0) return kChartFrameLeft;
    if (choice == 2) return kChartFrameRight;
  }
  if (choice == 0) return e.plotLeft;
  if (choice == 2) return e.plotRight;
  return e.centreX;
}

uint16_t ChartTextAnchorY(int kind) {
  const ChartEngineState& e = E();
  int choice = PlaceAnchorY(PlacementWord(kind));
  const bool titled = kind >= kKindFirstTitle && kind <= kKindFirstCaption;
  if (titled && e.horizontal) {
    const uint8_t p = PlacementByte(kind <= kKindSecondTitle ? 0 : 1);
    choice = (p & 2) ? 0 : (p & 4) ? 2 : 1;
    if (choice == 2 && kind <= kKindSecondTitle) return 63487;
    if (p & 2) return kChartFrameBottom;
  }
  if (e.engineType == 5 && HlcoVolumePresent()) {
    const int d = e.horizontal ? g_layout.topBeforeTitle : e.plotTop;
    // The plot is split into an upper two thirds and a lower third, and the texts go to the middle
    // of each. With plotBottom 6000 and d 60000 the first stands at (6000 + 120000) / 3 = 42000,
    // the second at (30000 + 60000) / 6 = 15000.
    if (kind == kKindYTitle || kind == kKindYIndicator) return uint16_t((e.plotBottom + 2 * d) / 3);
    if (kind == kKindY2Title || kind == kKindY2Indicator) return uint16_t((5 * e.plotBottom + d) / 6);
  }
  if (choice == 0) return e.plotBottom;
  if (choice == 2) return e.plotTop;
  return e.centreY;
}

uint16_t ChartTextFit(int32_t limit, int textClass, int index, int16_t angle) {
  (void)index;
  (void)angle;
  uint16_t w = ChartTextMeasure(g_layout.label, g_layout.labelLength);
  // Works on the label buffer. A negative limit means no limit.
  if (limit < 0 || w <= limit) return w;
  // Numbers are formatted again to the width; texts are cut where the limit
  // falls.
  if (textClass == kTextNumberLabel && g_layout.fitting) return w;
  uint16_t used = 0;
  const int n = ChartTextFitCount(g_layout.label, g_layout.labelLength, limit, &used);
  LabelSet(g_layout.label, n);
  return used;
}

uint8_t* ChartTextBlock(const char* text, int n) {
  ChartEngineState& e = E();
  // Allocating a block may move the write position of the element being built, so it is put back
  // on both paths.
  uint8_t* keep = e.write;
  uint8_t* block = nullptr;
  try {
    // An empty text still gets a block of one byte, so that its record has something to refer to.
    // The text is stored without an end mark.
    block = ChartBlockAlloc(uint32_t(n > 0 ? n : 1), kTextBlockTag);
  } catch (const ChartEngineExit&) {
    block = nullptr;
  }
  e.write = keep;
  if (block != nullptr && n > 0) std::memcpy(block, text, size_t(n));
  return block;
}

int chartlayout::TextWriteBody(int textClass, int index, int notFirst, int first) {
  ChartEngineState& e = E();
  int32_t w;
  // With notFirst set, the label already in the buffer is written again, as ChartTextPlace does
  // after moving the anchor; otherwise ChartTextSource fetches it and sets the status.
  if (!notFirst) {
    w = ChartTextSource(0, index, e.text.angle, textClass);
    if (g_layout.status == kTextNoMore || g_layout.status == kTextNoRange) return 0;
    if (g_layout.status == kTextEmpty) {
      e.text.width = 0;
      return 0;
    }
  } else {
    w = ChartTextMeasure(g_layout.label, g_layout.labelLength);
  }
  // Data labels are exempt from the limit and keep their full width.
  if (textClass != kTextDataLabel && e.text.limit != kNoWidthLimit)
    w = ChartTextFit(e.text.limit, textClass, index, int16_t(e.text.angle));
  e.text.width = w;
  // The width is already stored, so a measuring run gets the same result without writing a record.
  if (g_layout.measureOnly || e.write == nullptr) return w;
  // An element is sized for its texts; one that would overflow ends here.
  if (!Room(first ? 22 : 12)) return w;
  uint8_t* block = ChartTextBlock(g_layout.label, g_layout.labelLength);
  const uint8_t flags = e.text.drawn ? kPicDrawn : 0x80;
  if (first) {
    PicWordRecord(kPicOpFont, e.text.style, kPicDrawn);
    PicShort(kPicOpAlign, e.text.alignment, kPicDrawn & ~0x80);
    PicWordRecord(kPicOpDirection, uint16_t(e.text.angle), kPicDrawn);
  }
  // The exchange works on copies, so the anchor in the text state stays in chart coordinates and a
  // second write does not exchange it twice.
  uint16_t x = e.text.x, y = e.text.y;
  if (e.horizontal) CoordExchange(&x, &y);
  const ChartPicRef ref = ChartPicRefOf(block);
  uint8_t* at = e.write;
  at[0] = kPicOpText;
  // The 10 is the data length in bytes. Without a block the record is still written, but not
  // marked as drawn, so the records keep their count.
  at[1] = uint8_t((block != nullptr ? flags : 0x80) | 10);
  const uint16_t words[5] = {x, y, g_layout.labelLength, uint16_t(ref), uint16_t(ref >> 16)};
  for (int i = 0; i < 5; ++i) {
    at[2 + 2 * i] = uint8_t(words[i]);
    at[3 + 2 * i] = uint8_t(words[i] >> 8);
  }
  e.write = at + 12;
  return w;
}

void ChartTextBand(int kind, int slot) {
  ChartEngineState& e = E();
  ChartLayoutState& l = g_layout;
  const uint16_t word = PlacementWord(kind);
  int rows = 1;
  if (l.formattingAxis >= 0) {
    // An axis whose widest label has no width takes no band.
    if (l.widest[l.formattingAxis] == 0) return;
    rows = l.stagger[l.formattingAxis] ? 1 : 2;
  } else if (ChartElementData(slot) == nullptr) {
    return;
  }
  bool take = (word & kPlaceAlways) != 0;
  // A text that does not take its band at every call takes it in the pass its word names. Taking
  // it in both would shrink the plot twice.
  if (!take) take = ((word & kPlaceFirstPass) != 0) == l.firstPass;
  if (!take) return;
  if (kind == kKindCategoryLabels && !l.categoryOneRow) rows = 2;
  int32_t f = int32_t(ChartLineHeight()) * rows;
  int32_t d = E().text.width;
  // One extent stands for both height and width here, so the choice below between f and d makes no
  // difference.
  if (word & kPlaceWidest) f = d = l.formattingAxis >= 0 ? l.widest[l.formattingAxis] : l.labelExtent;
  const bool turned = e.horizontal ? (word & kPlaceTurned) == 0 : (word & kPlaceTurned) != 0;
  const int side = PlaceSide(word);
  int32_t size;
  if (side == kSideLeft || side == kSideRight) size = turned ? f + 768 : d + 512;
  else size = turned ? (kind == kKindCategoryLabels || kind >= kKindXNumbers ? d : d + 512) : f + 256;
  if (kind >= kKindFirstTitle && kind <= kKindFirstCaption) size = f;
  switch (side) {
    // The band limits keep a long text from eating up the plot; the first title and the second
    // caption are exempt from them.
    case kSideLeft: e.plotLeft = Clamp16(e.plotLeft + std::min<int32_t>(size, e.bandHorizontal)); break;
    case kSideRight: e.plotRight = Clamp16(e.plotRight - std::min<int32_t>(size, e.bandHorizontal)); break;
    case kSideTop:
      if (kind != kKindFirstTitle) size = std::min<int32_t>(size, e.bandVertical);
      e.plotTop = Clamp16(e.plotTop - size);
      break;
    default:
      if (kind != kKindSecondCaption) size = std::min<int32_t>(size, e.bandVertical);
      e.plotBottom = Clamp16(e.plotBottom + size);
      break;
  }
  ChartPlotMetrics();
}

int32_t ChartCentredStart(int32_t f, int32_t g, int32_t h, bool always2048) {
  // f is the wanted centre, g the text's width and h the limit; -1 means that the centred text
  // fits and stays. A centre of 32768 with width 20000 and limit 65535 fits. A centre of 60000 has
  // just 5535 left on its far side, so the text starts at 63487 - 20000 = 43487.
  const int32_t half = g / 2;
  if (half < h - f && f >= half) return -1;
  return f < half + f - h || always2048 ? kChartFrameLeft : 63487 - g;
}

int ChartTextPlace(int slot, int textClass, int kind, int32_t widthLimit, int index) {
  ChartEngineState& e = E();
  ChartLayoutState& l = g_layout;
  // Tested before the element is begun, so an absent text leaves the slot alone. The answer is 0
  // on every path; whether a text was placed shows in the slot.
  if (!ChartTextPresent(textClass, index, nullptr)) return 0;
  E().text.angle = ChartTextAngle(kind);
  ChartTextStyle(textClass, index);
  l.fitting = true;
  if (ChartElementBegin(slot, kChartKindText) == nullptr) return 0;
  // Kept so that the records can be written over once the text's width is known.
  uint8_t* start = e.write;
  E().text.alignment = ChartTextAlign(kind);
  E().text.x = ChartTextAnchorX(kind);
  E().text.y = ChartTextAnchorY(kind);
  E().text.limit = widthLimit;
  if (e.dataTable && kind == kKindXTitle) {
    E().text.x = kChartFrameLeft + 256;
    E().text.limit = kNoWidthLimit;
    E().text.alignment = 13;
  }
  E().text.placing = true;
  E().text.drawn = true;
  const int32_t g = ChartTextWrite(textClass, index, 0, 1);
  if (l.status == kTextEmpty || l.status == kTextNoMore || l.status == kTextNoRange) {
    // Frees the element, because an empty one would count as a text for everything that tests the
    // slot for null.
    ChartElementFree(slot);
    E().text.placing = false;
    return 0;
  }
  if ((E().text.alignment & kAlignModeMask) == kAlignModeCentred) {
    const uint16_t word = PlacementWord(kind);
    const int side = PlaceSide(word);
    const bool alongY = side == kSideLeft || side == kSideRight;
    const int32_t f = alongY ? E().text.y : E().text.x;
    const bool second5 = (kind == kKindY2Title || kind == kKindY2Indicator) && e.plotType == 5;
    // With h at twice f the text fits if half its width is below f. At f = 15000 a text 40000 wide
    // does not, and it then starts at the frame's edge.
    const int32_t h = second5 ? 2 * f : (E().text.limit < 0 ? 65535 : E().text.limit);
    const int32_t start32 = ChartCentredStart(f, g, h, second5);
    if (start32 >= 0) {
      uint16_t at = Clamp16(start32);
      // The exchanged coordinate of a horizontal chart runs the other way.
      if (e.horizontal && !alongY) at = uint16_t(65535 - at);
      if (alongY) E().text.y = at;
      else E().text.x = at;
      // The new position is where the text begins and no longer its middle, so the alignment has
      // to change with it.
      E().text.alignment = uint8_t((E().text.alignment & ~kAlignModeMask) | kAlignModeStart);
      // The text blocks are released while e.write still marks the end of the records that refer
      // to them; the write position goes back after that. The second write then takes the label
      // from the buffer and repeats the font, alignment and direction records.
      ElementTextsRelease(start, e.write);
      e.write = start;
      ChartTextWrite(textClass, index, 1, 1);
    }
  }
  // Comes after the text is written, since the band needs the text's width and an element in the
  // slot.
  ChartTextBand(kind, slot);
  E().text.placing = false;
  return 0;
}
