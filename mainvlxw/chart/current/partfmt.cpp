// Chart part formats: where each part keeps its line, fill or frame format
// and its font, the changes to them, the option and placement bytes that
// go with them, and the deletion of a part.
#include "chartpart.h"

#include <cstring>
#include <initializer_list>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "fonttable.h"
#include "msgnum.h"
#include "pool.h"
#include "slots.h"
#include "undo.h"

namespace {

// Reads and changes the formats, fonts, option and placement bytes of the current chart, part by
// part. A part id and an index lead to bytes in a series entry, a point format or the part formats
// block; changes arrive as a keep mask and a set value and are merged byte by byte. Old bytes go
// to the journal before they are overwritten, and a failed save ends the change. Lists grow into a
// new block, so pointers into them do not outlast an addition. Format and font changes and
// deletions end with ChartChangedNotify.
constexpr uint8_t kFrame[8] = {255, 1, 0, 255, 15, 2, 255, 2};
constexpr uint8_t kPlotFrame[8] = {255, 1, 0, 255, 15, 2, 255, 0};
constexpr uint8_t kAxisLine[3] = {255, 1, 0};
constexpr uint8_t kGridLine[3] = {255, 7, 0};
constexpr uint8_t kType10D[6] = {255, 1, 0, 15, 168, 2};
constexpr uint8_t kType10C[6] = {255, 1, 0, 15, 15, 2};
constexpr uint8_t kNewLine[3] = {255, 1, 0};
// ChartSeriesFormatsDefault copies these and then overwrites bytes 4 and 5 with the series' own
// colour and hatch.
constexpr uint8_t kNewFill[6] = {255, 1, 0, 15, 0, 2};

// This and the next constants up to kSetChoiceWord are offsets into the settings image.
constexpr int kSetType = 27;
constexpr int kSetChartFlags = 66;
constexpr int kSetOptions = 67;
constexpr int kSetPlacement = 71;
// Four blocks of 8 bytes start here, one for each placement byte: block 2 begins at 299 + 16 =
// 315.
constexpr int kSetPlacementRects = 299;
constexpr int kSetChoiceWord = 293;
// A colour or hatch choice with this value is taken from a range; EndRange turns it back into 0.
constexpr uint8_t kFromRange = 255;
constexpr uint8_t kPlacedByUser = 0x30;
constexpr uint8_t kPlacementMode = 0xC0;
constexpr int kAxisItemStride = 15;
// Points repeat their colours after this many: point 16 gets the colour of point 2.
constexpr int kPointColourCycle = 14;
constexpr int kFontSlotLast = kChartFontSlotSeries + kChartSeriesMax - 1;

// Built on the first call and shared afterwards. Bytes not filled here are zero.
const ChartPartFormats& Defaults() {
  static const ChartPartFormats d = [] {
    ChartPartFormats f{};
    std::memcpy(f.titleFrame, kFrame, 8);
    std::memcpy(f.legendFrame, kFrame, 8);
    std::memcpy(f.noteFrame, kFrame, 8);
    std::memcpy(f.plotFrame, kPlotFrame, 8);
    for (ChartPartFormats::Axis& a : f.axes) {
      std::memcpy(a.part35, kAxisLine, 3);
      std::memcpy(a.part4, kAxisLine, 3);
      std::memcpy(a.part36, kAxisLine, 3);
      std::memcpy(a.majorGrid, kGridLine, 3);
      std::memcpy(a.minorGrid, kGridLine, 3);
    }
    std::memcpy(f.part11, kAxisLine, 3);
    std::memcpy(f.part7, kAxisLine, 3);
    std::memcpy(f.type10SeriesD, kType10D, 6);
    std::memcpy(f.type10SeriesC, kType10C, 6);
    return f;
  }();
  return d;
}

uint8_t Type(const ChartSettings* c) { return c->image[kSetType]; }

// The fixed part's bytes in the part formats block, null for ids the block
// does not hold.
uint8_t* FixedPart(ChartPartFormats* f, int part, int index, int* length) {
  *length = 3;
  // The index counts for the axis parts alone, where it must be 0 to 2. Frames and the other fixed
  // parts ignore it.
  const bool axis = index >= 0 && index <= 2;
  switch (part) {
    case kChartPartTitleFrame: *length = 8; return f->titleFrame;
    case kChartPartLegendFrame: *length = 8; return f->legendFrame;
    case kChartPartNoteFrame: *length = 8; return f->noteFrame;
    case kChartPartPlotFrame: *length = 8; return f->plotFrame;
    case kChartPartAxis35: return axis ? f->axes[index].part35 : nullptr;
    case kChartPartAxis4: return axis ? f->axes[index].part4 : nullptr;
    case kChartPartAxis36: return axis ? f->axes[index].part36 : nullptr;
    case kChartPartMajorGrid: return axis ? f->axes[index].majorGrid : nullptr;
    case kChartPartMinorGrid: return axis ? f->axes[index].minorGrid : nullptr;
    case kChartPart11: return f->part11;
    case kChartPart7: return f->part7;
    default: return nullptr;
  }
}

// Two part ids stand for the same series format.
bool SeriesPart(int part) { return part == kChartPartSeries || part == kChartPartSeriesToo; }

// In chart type 5, series 1 shares the format of series 0, for reading and for setting.
int SeriesIndex(const ChartSettings* c, int index) { return Type(c) == 5 && index == 1 ? 0 : index; }

// Decides which bytes of an entry are the series' format: true means the six fill bytes, false the
// three line bytes and the symbol. Types 0, 2 and 7 also use the fill when either of the two low
// chart flag bits is set.
bool UsesFill(const ChartSettings* c, const ChartSeriesEntry* e, int s) {
  const uint8_t type = Type(c);
  if (ChartSeriesFormatClass(c, e->kind, s) != 0 || type == 4) return true;
  return (type == 0 || type == 2 || type == 7) && (c->image[kSetChartFlags] & 3) != 0;
}

// Series C and D of chart type 10 keep their fill formats in the block.
uint8_t* Type10Fill(ChartSettings* c, int s) {
  // Null tells the caller to use the fill of the series entry itself. Indices 2 and 3 are series C
  // and D.
  if (Type(c) != 10 || c->partFormats == nullptr) return nullptr;
  if (s == 2) return c->partFormats->type10SeriesC;
  if (s == 3) return c->partFormats->type10SeriesD;
  return nullptr;
}

// Masks and formats are merged by byte offset, so the descriptor's field order must match the
// stored bytes.
uint8_t* DescBytes(ChartFormatDescriptor* d) { return reinterpret_cast<uint8_t*>(d); }
const uint8_t* DescBytes(const ChartFormatDescriptor* d) { return reinterpret_cast<const uint8_t*>(d); }

// A byte counts as left alone when the mask keeps all its bits and the value adds none. Keep 0
// with set 0 does count as given: it sets the byte to 0.
bool Given(const ChartFormatDescriptor* keep, const ChartFormatDescriptor* set, int k) {
  return DescBytes(keep)[k] != 0xFF || DescBytes(set)[k] != 0;
}

// A stored byte becomes (old & keep) | set: old 0x0F with keep 0xF0 and set 0x03 gives 0x03. The
// save comes first, so a failure leaves the bytes unchanged.
int Apply(uint8_t* bytes, int first, int length, const ChartFormatDescriptor* keep, const ChartFormatDescriptor* set) {
  if (int r = ChartJournalSaveBytes(bytes, uint16_t(length))) return r;
  for (int k = 0; k < length; ++k)
    bytes[k] = uint8_t((bytes[k] & DescBytes(keep)[first + k]) | DescBytes(set)[first + k]);
  return 0;
}

// A colour or hatch given for a series whose choice takes it from a range
// ends that range: the sub-range is cleared and the choices become 0.
int EndRange(ChartSettings* c, ChartSeriesEntry* e, int s, int sub) {
  uint8_t& choice = sub == kGraphSubColour ? e->colourChoice : e->hatchChoice;
  if (choice != kFromRange) return 0;
  // The range is cleared before the choice, and a failure here leaves the choice still pointing at
  // the range.
  if (int r = ChartSlotClearJournaled(ChartItemSlot(s, sub))) return r;
  if (int r = ChartJournalSaveBytes(&choice, 1)) return r;
  choice = 0;
  // The first series keep their choice in the settings image too. Both copies have to become 0, or
  // they would disagree about the range.
  if (s < kGraphSeriesFirstWide) {
    const int n = (sub == kGraphSubColour ? kChartSetColour : kChartSetHatch) + s;
    if (int r = ChartJournalSaveField(c, n, 1)) return r;
    c->image[n] = 0;
  }
  return 0;
}

// Kind bits: bit 0 no symbols, bit 1 no line.
uint8_t KindWith(uint8_t kind, int line, int symbols) {
  // Indexed by the old kind. From kind 3, adding the line gives 1 and adding symbols then gives 0,
  // which shows both.
  static constexpr uint8_t kAddLine[4] = {0, 1, 0, 1}, kRemoveLine[4] = {2, 3, 2, 3};
  static constexpr uint8_t kAddSymbols[4] = {0, 0, 2, 2}, kRemoveSymbols[4] = {1, 1, 3, 3};
  // Higher kinds do not follow the two-bit scheme and would index past the tables.
  if (kind > 3) return kind;
  if (line > 0) kind = kAddLine[kind];
  if (line < 0) kind = kRemoveLine[kind];
  if (symbols > 0) kind = kAddSymbols[kind];
  if (symbols < 0) kind = kRemoveSymbols[kind];
  return kind;
}

int SeriesFormatSet(ChartSettings* c, int s, const ChartFormatDescriptor* keep, const ChartFormatDescriptor* set) {
  ChartSeriesEntry* e = ChartFindEntry(c, s);
  if (e == nullptr) return 0;
  // The whole entry is saved once, because the kind, the symbol and the mirrored colour are
  // written below without a save of their own.
  if (int r = ChartJournalSaveBytes(e, sizeof *e)) return r;
  if (UsesFill(c, e, s)) {
    // Byte 4 is the fill colour and byte 5 the hatch. Giving one of them ends its range before the
    // new value is stored.
    if (Given(keep, set, 4))
      if (int r = EndRange(c, e, s, kGraphSubColour)) return r;
    if (Given(keep, set, 5))
      if (int r = EndRange(c, e, s, kGraphSubHatch)) return r;
    uint8_t* fill = Type10Fill(c, s);
    if (int r = Apply(fill != nullptr ? fill : e->fill, 0, 6, keep, set)) return r;
    // The line colour follows the fill colour, so the series keeps its colour if it is later drawn
    // as a line. The line branch below does the same in reverse.
    e->line[0] = (fill != nullptr ? fill : e->fill)[4];
    return 0;
  }
  // A mask of 0 means the style is being replaced: a nonzero style adds the line, a zero one
  // removes it. Any other mask leaves the line's presence alone. The symbol works the same way.
  const int line = DescBytes(keep)[1] == 0 ? (set->lineStyle != 0 ? 1 : -1) : 0;
  const int symbols = keep->symbol == 0 ? (set->symbol != 0 ? 1 : -1) : 0;
  const uint8_t kind = KindWith(e->kind, line, symbols);
  if (kind != e->kind) {
    e->kind = kind;
    const uint8_t type = Type(c);
    // The first series also have their kind in the settings image, which is kept in step except
    // for types 5 and 10.
    if (s < kGraphSeriesFirstWide && type != 5 && type != 10)
      if (int r = ChartSettingSetTo(kChartSetKind + s, kind)) return r;
  }
  e->symbol = uint8_t((e->symbol & keep->symbol) | set->symbol);
  if (Given(keep, set, 0))
    if (int r = EndRange(c, e, s, kGraphSubColour)) return r;
  if (int r = Apply(e->line, 0, 3, keep, set)) return r;
  e->fill[4] = e->line[0];
  return 0;
}

int PointFormatSet(int point, const ChartFormatDescriptor* keep, const ChartFormatDescriptor* set) {
  uint8_t* fill = ChartPointFormatFind(point);
  // A point without a format of its own gets one first. ChartPointFormatAdd fills it with the
  // format the point shows now, so the bits kept by the mask have a sensible origin.
  if (fill == nullptr)
    if (int r = ChartPointFormatAdd(point, &fill)) return r;
  return Apply(fill, 0, 6, keep, set);
}

// Grows a list of the record by one entry: the old count and pointer go to
// the journal, the old block is freed when the journal is discarded.
// The count and the pointer lie in the packed chart record: both are read
// and written by copy.
template <typename T>
T* ListGrow(uint16_t* count, T** list) {
  uint16_t n;
  std::memcpy(&n, count, sizeof n);
  // The new block is the journal's until Undo frees it again.
  void* block = nullptr;
  if (ChartJournalAlloc(uint16_t((n + 1) * sizeof(T)), &block) != 0) return nullptr;
  auto* grown = static_cast<T*>(block);
  // Saved after the allocation entry, so a replay from the newest entry back restores the pointer
  // and the count before the new block is freed.
  if (ChartJournalSaveBytes(count, sizeof *count) != 0 || ChartJournalSaveBytes(list, sizeof *list) != 0) return nullptr;
  T* old;
  std::memcpy(&old, list, sizeof old);
  if (n != 0) std::memcpy(grown, old, n * sizeof(T));
  std::memcpy(list, &grown, sizeof grown);
  const uint16_t grownCount = uint16_t(n + 1);
  std::memcpy(count, &grownCount, sizeof grownCount);
  // A nonzero result means the journal did not take the old block, so it is freed at once. The
  // first entry of a list has no old block.
  if (old != nullptr && UndoDeferFree(old, uint16_t(n * sizeof(T))) != 0) MemFree(old, uint16_t(n * sizeof(T)));
  // ChartJournalAlloc zeroed the block, so the new last entry is blank until the caller fills it.
  return &grown[n];
}

int TextClear(int n) {
  // ChartTextSet finds its target through the pending slot register. The register is lent for the
  // call and restored even on failure.
  ChartPending& p = ChartPendingRegisters();
  const uint16_t slot = p.slot;
  p.slot = uint16_t(n);
  const int r = ChartTextSet("");
  p.slot = slot;
  return r;
}

bool TextEmpty(int n) {
  const char* t = ChartTextGet(CurrentChartRecord, n);
  // A text linked to a range counts as present although its own string is empty.
  return (t == nullptr || t[0] == 0) && ChartRangeLookup(kGraphSlotText + n) == nullptr;
}

bool FieldEqual(const FontDescription* a, const FontDescription* b, int field) {
  // Two missing fonts are equal; one missing font differs from any real one.
  if (a == nullptr || b == nullptr) return a == b;
  switch (field) {
    // The length limit matters for a face name that fills its field without a terminator.
    case 0: return std::strncmp(a->face, b->face, sizeof a->face) == 0;
    case 1: return a->size == b->size;
    case 2: return (a->style & 3) == (b->style & 3);
    case 3: return (a->style & kFontBold) == (b->style & kFontBold);
    case 4: return (a->style & kFontItalic) == (b->style & kFontItalic);
    case 5: return (a->style & 4) == (b->style & 4);
    case 6: return a->reserved[0] == b->reserved[0];
    case 7: return a->underlineStyle == b->underlineStyle;
    case 8: return a->flags == b->flags;
    default: return true;
  }
}

}  // namespace

const ChartPartFormats* ChartPartFormatsDefault() { return &Defaults(); }

// Maps a part to its font slot, or -1 when it has none. An axis title with index 2 gives slot 9 +
// 2 = 11. The two title lines use 12 and 13, the two notes 14 and 15.
int ChartPartFontSlot(int part, int index) {
  int slot = -1;
  switch (part) {
    case kChartPartLabels: slot = kChartFontSlotSeries + index; break;
    case kChartPartLegendText: slot = 1 + index; break;
    case kChartPartXRange: slot = 16; break;
    case kChartPartTitle: slot = 12 + index; break;
    case kChartPartNote: slot = 14 + index; break;
    case kChartPartLegendFrame:
    case kChartPartLegend: slot = 0; break;
    case kChartPartAxisTitle: slot = 9 + index; break;
    case kChartPartAxisLabels: slot = 6 + index; break;
    default: return -1;
  }
  // The range test covers the final slot, not the index for the part, so callers must pass an
  // index that the part really has.
  return slot >= 0 && slot <= kFontSlotLast ? slot : -1;
}

int ChartPartFormatGet(int part, int index, ChartFormatDescriptor* out) {
  ChartSettings* c = CurrentChartRecord;
  // Cleared first, so the caller sees zeros when the result is 0 and for bytes the part does not
  // have.
  std::memset(out, 0, sizeof *out);
  if (c == nullptr || ChartPartFormatsEnsure(c) != 0 || c->partFormats == nullptr) return 0;
  uint8_t* d = DescBytes(out);
  if (SeriesPart(part)) {
    const int s = SeriesIndex(c, index);
    const ChartSeriesEntry* e = ChartFindEntry(c, s);
    if (e == nullptr) return 0;
    if (UsesFill(c, e, s)) {
      const uint8_t* fill = Type10Fill(c, s);
      std::memcpy(d, fill != nullptr ? fill : e->fill, 6);
      return 1;
    }
    std::memcpy(d, e->line, 3);
    const uint8_t type = Type(c);
    // The first four series of types 5 and 10 report no symbol, even if their entry holds one.
    out->symbol = (type == 5 || type == 10) && s < 4 ? 0 : e->symbol;
    // The kind hides what the entry still stores: kind 2 reports no line but keeps the symbol,
    // kind 3 reports neither. The stored style and symbol are not changed.
    if (e->kind == 1 || e->kind == 3) out->symbol = 0;
    if (e->kind == 2 || e->kind == 3) out->lineStyle = 0;
    return 1;
  }
  if (part == kChartPartPoint) {
    // A point's format is looked for in three steps: its own entry, then series 0 if that has a
    // colour choice, then a default with a colour from the cycle. Point 15 takes the colour
    // numbered 1.
    if (const uint8_t* fill = ChartPointFormatFind(index)) {
      std::memcpy(d, fill, 6);
      return 1;
    }
    if (c->image[kChartSetColour] != 0 && ChartFindEntry(c, 0) != nullptr) return ChartPartFormatGet(kChartPartSeries, 0, out);
    const uint8_t fill[6] = {255, 1, 0, 15, DisplayPointColour(index % kPointColourCycle),
                             ChartSeriesHatch(c->image[kChartSetHatch])};
    std::memcpy(d, fill, 6);
    return 1;
  }
  int length;
  const uint8_t* bytes = FixedPart(c->partFormats, part, index, &length);
  if (bytes == nullptr) return 0;
  std::memcpy(d, bytes, size_t(length));
  return 1;
}

int ChartPartFormatSet(int part, int index, const ChartFormatDescriptor* keep, const ChartFormatDescriptor* set) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  if (int r = ChartPartFormatsEnsure(c)) return r;
  if (c->partFormats == nullptr) return 0;
  int r = 0;
  if (part == kChartPartPoint) {
    r = PointFormatSet(index, keep, set);
  } else if (SeriesPart(part)) {
    r = SeriesFormatSet(c, SeriesIndex(c, index), keep, set);
  } else {
    int length;
    uint8_t* bytes = FixedPart(c->partFormats, part, index, &length);
    if (bytes == nullptr) return 0;
    r = Apply(bytes, 0, length, keep, set);
    // The first three bytes of the plot frame are copied to all three axes, each saved first. A
    // failed save leaves the loop, and r carries the code to the return below.
    if (r == 0 && part == kChartPartPlotFrame) {
      // The plot frame's line is also each axis's first line.
      for (ChartPartFormats::Axis& a : c->partFormats->axes) {
        if ((r = ChartJournalSaveBytes(a.part35, 3)) != 0) break;
        std::memcpy(a.part35, bytes, 3);
      }
    }
  }
  if (r != 0) return r;
  ChartChangedNotify();
  return 0;
}

// Fills out like ChartPartFormatGet but returns -1 when the queried byte comes from a range. The
// query is the byte's offset in the descriptor: 0 line colour, 4 fill colour, 5 hatch. This is
// answered for series index 0 alone.
int ChartPartColourFromRange(int part, int index, int query, ChartFormatDescriptor* out) {
  const int r = ChartPartFormatGet(part, index, out);
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || !SeriesPart(part) || index != 0) return r;
  const ChartSeriesEntry* e = ChartFindEntry(c, 0);
  if (e == nullptr) return r;
  if (query == 4 && e->colourChoice == kFromRange) return -1;
  if (query == 5 && e->hatchChoice == kFromRange) return -1;
  // Line colour matters here only if the series is drawn as a line; a filled series is asked with
  // query 4.
  if (query == 0 && e->colourChoice == kFromRange && !UsesFill(c, e, 0)) return -1;
  return r;
}

int ChartPartFontSet(const FontDescription* keep, const FontDescription* set, int index, int part) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  int slots[2];
  int count = 1;
  // A title or note frame stands for both of its texts, so two slots are changed.
  // ChartPartFontSlot gives -1 for these two parts, hence the separate branch.
  if (part == kChartPartTitleFrame || part == kChartPartNoteFrame) {
    slots[0] = part == kChartPartTitleFrame ? 12 : 14;
    slots[1] = slots[0] + 1;
    count = 2;
  } else {
    slots[0] = ChartPartFontSlot(part, index);
    if (slots[0] < 0) return 0;
  }
  if (int r = ChartFontSlotsEnsure(c)) return r;
  const auto* k = reinterpret_cast<const uint8_t*>(keep);
  const auto* s = reinterpret_cast<const uint8_t*>(set);
  for (int i = 0; i < count; ++i) {
    // A series slot without an entry is passed over without an error.
    if (slots[i] >= kChartFontSlotSeries && ChartFindEntry(c, slots[i] - kChartFontSlotSeries) == nullptr) continue;
    const FontDescription* from = FontRecordById(ChartFontSlotGet(c, slots[i]));
    if (from == nullptr) continue;
    FontDescription d = *from;
    auto* b = reinterpret_cast<uint8_t*>(&d);
    // The same keep and set rule as in Apply, over the whole description. It works on a copy, so
    // other slots that use the old font number are not affected.
    for (size_t j = 0; j < sizeof d; ++j) b[j] = uint8_t((b[j] & k[j]) | s[j]);
    const int number = FontFindOrAdd(&d, false);
    // By now the first slot of a pair may already have its new font; the caller has to treat the
    // change as incomplete.
    if (number < 0) return msg::kOutOfMemory;
    if (int r = ChartFontSlotSet(c, slots[i], uint16_t(number))) return r;
  }
  ChartChangedNotify();
  return 0;
}

// Gives the font number in *out and, for a title or note pair, whether one field agrees between
// the two fonts. The answer is in the high word: 1 for equal, 0xFFFF for different. Parts with a
// single slot return 0.
int32_t ChartPartFontCompare(int* out, int field, int index, int part) {
  const ChartSettings* c = CurrentChartRecord;
  *out = 0;
  if (c == nullptr) return 0;
  if (part != kChartPartTitleFrame && part != kChartPartNoteFrame) {
    // A part without a font slot leaves *out at 0.
    const int slot = ChartPartFontSlot(part, index);
    if (slot >= 0) *out = ChartFontSlotGet(c, slot);
    return 0;
  }
  const int first = part == kChartPartTitleFrame ? 12 : 14;
  const int a = ChartFontSlotGet(c, first), b = ChartFontSlotGet(c, first + 1);
  constexpr int32_t kEqual = int32_t(uint32_t(1) << 16), kDifferent = int32_t(uint32_t(0xFFFF) << 16);
  // An empty text of the pair does not count: the other one's font answers.
  if (TextEmpty(first)) {
    *out = b;
    return kEqual;
  }
  if (TextEmpty(first + 1)) {
    *out = a;
    return kEqual;
  }
  *out = a;
  return FieldEqual(FontRecordById(a), FontRecordById(b), field) ? kEqual : kDifferent;
}

// Stores the choice and writes the resulting colour to both line and fill, so either way of
// drawing shows it. The colour depends on the choice and the series number.
int ChartSeriesColourSet(ChartSeriesEntry* e, uint8_t choice) {
  if (e == nullptr) return 0;
  if (int r = ChartJournalSaveBytes(e, sizeof *e)) return r;
  e->colourChoice = choice;
  const uint8_t colour = ChartSeriesColour(choice, e->series);
  e->line[0] = colour;
  e->fill[4] = colour;
  return 0;
}

int ChartSeriesHatchSet(ChartSeriesEntry* e, uint8_t choice) {
  if (e == nullptr) return 0;
  if (int r = ChartJournalSaveBytes(e, sizeof *e)) return r;
  e->hatchChoice = choice;
  e->fill[5] = ChartSeriesHatch(choice);
  return 0;
}

// Writes without a journal save, so the entry must be new or already saved by the caller, and not
// null. Its series number and both choices must be set beforehand. Series 0 gets symbol 1.
void ChartSeriesFormatsDefault(ChartSeriesEntry* e) {
  std::memcpy(e->line, kNewLine, sizeof kNewLine);
  std::memcpy(e->fill, kNewFill, sizeof kNewFill);
  const uint8_t colour = ChartSeriesColour(e->colourChoice, e->series);
  e->line[0] = colour;
  e->fill[4] = colour;
  e->fill[5] = ChartSeriesHatch(e->hatchChoice);
  e->symbol = uint8_t(e->series + 1);
}

// The result points into the list block and goes stale when ChartPointFormatAdd moves the list.
uint8_t* ChartPointFormatFind(int point) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || c->pointFormats == nullptr) return nullptr;
  for (uint16_t i = 0; i < c->pointFormatCount; ++i)
    if (c->pointFormats[i].point == point) return c->pointFormats[i].fill;
  return nullptr;
}

int ChartPointFormatAdd(int point, uint8_t** out) {
  ChartSettings* c = CurrentChartRecord;
  *out = nullptr;
  if (c == nullptr) return 0;
  ChartFormatDescriptor now;
  // Must be read before the list grows. The new entry is zeroed, so for point 0 the search would
  // find it and return blank bytes instead of the format now shown.
  ChartPartFormatGet(kChartPartPoint, point, &now);
  ChartPointFormat* e = ListGrow(&c->pointFormatCount, &c->pointFormats);
  if (e == nullptr) return msg::kOutOfMemory;
  e->point = uint16_t(point);
  std::memcpy(e->fill, &now, 6);
  *out = e->fill;
  return 0;
}

// Returns the flag bit if the axis has its own value of that kind, else 0 with out untouched.
// Combined bits are refused.
int ChartAxisValueGet(int axis, int kindBit, uint8_t out[10]) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || axis < 0 || axis > 2) return 0;
  int k = 0;
  switch (kindBit) {
    case 1: k = 0; break;
    case 2: k = 1; break;
    case 4: k = 2; break;
    case 8: k = 3; break;
    default: return 0;
  }
  const int flag = c->image[kChartSetAxisFlags + axis] & kindBit;
  // Values lie by kind, then by axis, 10 bytes each: kind bit 4 on axis 1 is at 30 * 2 + 10 = 70.
  if (flag != 0) std::memcpy(out, c->image + kChartImageAxisValues + 30 * k + 10 * axis, 10);
  return flag;
}

int ChartPlacementGet(int k, uint16_t block[4]) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || k < 0 || k > 3) return 0;
  if (block != nullptr) std::memcpy(block, c->image + kSetPlacementRects + 8 * k, 8);
  // The top two bits are masked off: in the first byte they hold the placement mode, which
  // ChartPlacementModeGet reads.
  return c->image[kSetPlacement + k] & 0x3F;
}

int ChartPlacementSet(int k, uint8_t bits, const uint16_t* block) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || k < 0 || k > 3) return 0;
  const uint8_t old = c->image[kSetPlacement + k];
  // With a user placement bit the new bits are added to the old ones; otherwise they replace the
  // low six and the mode stays. Old 0x85 with bits 0x10 gives 0x95, with bits 0x02 gives 0x82.
  const uint8_t now = (bits & kPlacedByUser) ? uint8_t(old | bits) : uint8_t((old & kPlacementMode) | bits);
  if (int r = ChartJournalSaveField(c, kSetPlacement + k, 1)) return r;
  c->image[kSetPlacement + k] = now;
  // After a user placement the rectangle is saved even if no new one is given, so Undo has it
  // together with the byte.
  if (block != nullptr || (old & kPlacedByUser)) {
    if (int r = ChartJournalSaveField(c, kSetPlacementRects + 8 * k, 8)) return r;
    if (block != nullptr) std::memcpy(c->image + kSetPlacementRects + 8 * k, block, 8);
  }
  return 0;
}

int ChartPlacementModeGet() {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 2;
  const uint8_t b = c->image[kSetPlacement];
  // 0x40 reads as mode 0 and 0x80 as mode 1. With both bits clear, or without a chart, the mode is
  // 2.
  return b >= 64 ? (b >> 7) & 1 : 2;
}

int ChartPlacementModeSet(int mode) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  const uint8_t bits = mode == 0 ? 0x40 : mode == 1 ? 0x80 : 0;
  if (int r = ChartJournalSaveField(c, kSetPlacement, 1)) return r;
  // The low six bits belong to the placement and must survive: 0x53 set to mode 1 becomes 0x93.
  c->image[kSetPlacement] = uint8_t((c->image[kSetPlacement] & ~kPlacementMode) | bits);
  return 0;
}

int ChartOptionTest(uint8_t bits) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  const uint8_t v = c->image[kSetOptions];
  // Inverted options are on when their bit is clear. If the request holds such a bit, its plain
  // bits are ignored.
  if (bits & kChartOptionInverted) return (v & bits & kChartOptionInverted) == 0 ? 1 : 0;
  return (v & bits) != 0 ? 1 : 0;
}

int ChartOptionSet(uint8_t bits, int on) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  const auto group = uint8_t(bits & kChartOptionInverted), plain = uint8_t(bits & ~kChartOptionInverted);
  uint8_t v = c->image[kSetOptions];
  // Switching on sets the plain bits and clears the inverted ones; switching off does the reverse.
  // Unlike ChartOptionTest, one call handles both sorts.
  v = on ? uint8_t((v | plain) & ~group) : uint8_t((v & ~plain) | group);
  return ChartSettingSetTo(kSetOptions, v);
}

int ChartChoiceGet(uint16_t* word) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  if (word != nullptr) *word = ChartImageWord(*c, kSetChoiceWord);
  // The choice is stored with bit 1 flipped: stored 0 reads as 2, and stored 2 as 0.
  return (c->image[kSetOptions] & kChartChoiceMask) ^ 2;
}

int ChartChoiceSet(int choice) {
  const ChartSettings* c = CurrentChartRecord;
  // Choices 0 to 2 are accepted; anything else returns 0 and changes nothing.
  if (c == nullptr || choice == 3 || choice < 0 || choice > 3) return 0;
  return ChartSettingSetTo(kSetOptions, uint8_t((c->image[kSetOptions] & ~kChartChoiceMask) | (choice ^ 2)));
}

uint16_t ChartPartValueGet(uint16_t key) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || c->partValues == nullptr) return 0;
  for (uint16_t i = 0; i < c->partValueCount; ++i)
    if (c->partValues[i].key == key) return c->partValues[i].value;
  return 0;
}

int ChartPartValueSet(uint16_t key, uint16_t value) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  // ChartPartValueGet returns 0 for a key that is not there, so a stored value must not be 0.
  if (value == 0) value = 1;
  ChartChangedNotify();
  // A known key is overwritten in place, which keeps keys single; the list grows for a new key
  // alone.
  for (uint16_t i = 0; c->partValues != nullptr && i < c->partValueCount; ++i) {
    if (c->partValues[i].key != key) continue;
    if (int r = ChartJournalSaveBytes(&c->partValues[i].value, sizeof(uint16_t))) return r;
    c->partValues[i].value = value;
    return 0;
  }
  ChartPartValue* e = ListGrow(&c->partValueCount, &c->partValues);
  if (e == nullptr) return msg::kOutOfMemory;
  e->key = key;
  e->value = value;
  return 0;
}

int ChartPartDelete(int part, int index) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  // Clears the listed texts in order and stops at the first failure. The numbers are the same as
  // the font slots of those parts, such as 12 and 13 for the title.
  auto texts = [](std::initializer_list<int> list) {
    for (int n : list)
      if (int r = TextClear(n)) return r;
    return 0;
  };
  int r = 0;
  switch (part) {
    case kChartPartMinorGrid: return ChartFlagChange(index, 0x80, 0);
    case kChartPartMajorGrid: return ChartFlagChange(index, 0x40, 0);
    case kChartPartSeries:
    case kChartPartSeriesToo: {
      if (index < 0 || index >= kChartSeriesMax) return 0;
      // The entry goes first, then the label group and the ranges that belonged to the series.
      if ((r = ChartSeriesEntryRemove(c, index)) != 0) return r;
      if ((r = ChartSlotClearJournaled(kChartSlotLabelGroup)) != 0) return r;
      // The first series have ranges up to the labels, the later ones also a legend range.
      const int last = index < kGraphSeriesFirstWide ? kGraphSubLabels : kGraphSubLegend;
      for (int k = kGraphSubData; k <= last; ++k)
        if ((r = ChartSlotClearJournaled(ChartItemSlot(index, k))) != 0) return r;
      break;
    }
    case kChartPartLabels:
      if (index < 0 || index >= kChartSeriesMax) return 0;
      // Type 4 controls its labels through option bits, so these are switched off and no range is
      // cleared.
      if (Type(c) == 4) r = ChartOptionSet(0x78, 0);
      else if (ChartSlotClearJournaled(ChartItemSlot(index, kGraphSubLabels)) != 0)
        r = ChartSlotClearJournaled(kChartSlotLabelGroup);
      if (r != 0) return r;
      break;
    case kChartPartXRange:
      if ((r = ChartSlotClearJournaled(kGraphSlotX)) != 0) return r;
      break;
    case kChartPartTitleFrame: return texts({12, 13});
    case kChartPartTitle: return index == 0 || index == 1 ? texts({12 + index}) : 0;
    case kChartPartNoteFrame: return texts({14, 15});
    case kChartPartNote: return index == 0 || index == 1 ? texts({14 + index}) : 0;
    case kChartPartAxisTitle: return index >= 0 && index <= 2 ? texts({9 + index}) : 0;
    case kChartPartAxisLabels: return index >= 0 && index <= 2 ? texts({6 + index}) : 0;
    case kChartPartLegendFrame:
    case kChartPartLegend: {
      if (Type(c) == 4 && !ChartOptionTest(0x20))
        if ((r = ChartSlotClearJournaled(kGraphSlotX)) != 0) return r;
      // The first six series have their legend in texts 0 to 5; the later ones keep it in their
      // entry and are handled by the loop.
      if ((r = texts({0, 1, 2, 3, 4, 5})) != 0) return r;
      for (int s = kGraphSeriesFirstWide; s < kChartSeriesMax; ++s) {
        if ((r = ChartSlotClearJournaled(ChartItemSlot(s, kGraphSubLegend))) != 0) return r;
        ChartSeriesEntry* e = ChartFindEntry(c, s);
        if (e == nullptr || e->legend == nullptr) continue;
        // The pointer is saved and cleared before the string is given away. UndoDeferFree keeps
        // the string for Undo, and a nonzero result means it must be freed here.
        if ((r = ChartJournalSaveBytes(&e->legend, sizeof e->legend)) != 0) return r;
        char* legend = e->legend;
        e->legend = nullptr;
        const auto size = uint16_t(std::strlen(legend) + 1);
        if (UndoDeferFree(legend, size) != 0) MemFree(legend, size);
      }
      return ChartSlotClearJournaled(kChartSlotLegendRange);
    }
    default: return 0;
  }
  ChartChangedNotify();
  return 0;
}
