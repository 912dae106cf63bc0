// Assigning ranges to the graph range slots of the current chart: one slot
// from the graph command's range argument, a group range spread line by
// line over the 23 series (with the automatic analysis that also finds the
// X labels, legends and titles), the legend range spread over the series'
// legend cells, and the automatic assignment of the data block around the
// cell pointer.
//
// A slot's range is a hidden range name of the current file; assigning it
// defines that name, clearing it deletes it. Each change is journaled as a
// chart operation list first, keeps the slot's range watch in step and is
// reported while notification is on.
#include "chartranges.h"
#include "ranges_internal.h"

#include <algorithm>
#include <cstring>

#include "argref.h"
#include "celladdr.h"
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "ritext.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

using namespace chartranges;

namespace {

const void* g_rangeArg;

bool CellInSheets(CellAddr a) {
  return CellAddrValid(CellAddrColumn(a), CellAddrRow(a), CellAddrSheet(a)) != 0;
}

int Recorded(int r) { return r == msg::kUndoOff ? 0 : r; }

void Notify() {
  if (ChartNotifyOn) ChartChangedNotify();
}

// The slot's hidden name, copied out of the shared name buffer.
void SlotName(int slot, char* out) {
  const char* name = CurrentChartRangeName(slot);
  int i = 0;
  for (; name && name[i] && i < kGraphNameMax - 1; ++i) out[i] = name[i];
  out[i] = 0;
}

// The range the argument reaches, with its kind: 0 a range (plain or
// through a name of this file), 9484 a name that holds a value, 9305 any
// other thing.
int ArgRange(const void* arg, RangeDesc* out) {
  if (!arg) return kMsgNotRangeOrName;
  const uint8_t kind = ValueTag(arg) & kRefKindMask;
  if (kind == kRefValueName) return kMsgValueName;
  if (ArgIsNotPlainRange(arg) && !LastRefIsNameKind()) return kMsgNotRangeOrName;
  if (ArgToRange(arg, out, 0) != 0) return kMsgNotRangeOrName;
  if (ArgRangeStart(arg) == CellAddr(-1)) return kMsgNotRangeOrName;
  // A range handed in from outside is a range of the sheets only when both
  // corners are cells of them.
  if (!CellInSheets(out->start) || !CellInSheets(out->end)) return kMsgNotRangeOrName;
  return 0;
}

// Defines the slot's hidden name to a box of the current file, or to an
// alias of a temporary range item of another file.
int DefineSlot(int slot, int named, int16_t file, CellAddr first, CellAddr last) {
  char name[kGraphNameMax];
  SlotName(slot, name);
  RangeDesc box;
  MakeRangeDesc(&box, first, last);
  NameItemData* out = nullptr;
  if (named) {
    NameItemData* temp = nullptr;
    if (int r = TempRangeRefCreate(&temp, &box, file)) return r;
    return RangeRefAlias(CurrentFile(), &out, temp, name);
  }
  return RangeRefMake(&out, &box, CurrentFile(), name);
}

// The legend text of a series (chart text n for A-F, the entry's own for
// G-W); null when none.
const char* LegendText(const ChartSettings* c, int series) {
  if (series < kGraphSeriesFirstWide) return ChartTextGet(c, series);
  const ChartSeriesEntry* e = ChartFindEntry(c, series);
  return e ? e->legend : nullptr;
}

// A series' literal legend set (null clears it): chart text n for A-F, the
// entry's text for G-W (journaled; the old text goes to the journal).
int LegendTextSet(ChartSettings* c, int series, const char* text) {
  if (series < kGraphSeriesFirstWide) {
    const uint16_t saved = ChartPendingRegisters().slot;
    ChartPendingRegisters().slot = uint16_t(series);
    const int r = ChartTextSet(text ? text : "");
    ChartPendingRegisters().slot = saved;
    return r;
  }
  ChartSeriesEntry* e = ChartFindEntry(c, series);
  if (!e) return 0;
  char* copy = nullptr;
  if (text && *text) {
    const size_t n = std::strlen(text) + 1;
    if (n > kBlockSizeMax) return msg::kOutOfMemory;
    copy = static_cast<char*>(MemAlloc(uint16_t(n)));
    if (!copy) return msg::kOutOfMemory;
    std::memcpy(copy, text, n);
  }
  if (int r = Recorded(UndoSaveFar(&e->legend, sizeof e->legend))) {
    if (copy) MemFree(copy, uint16_t(std::strlen(copy) + 1));
    return r;
  }
  if (char* old = e->legend) {
    const auto size = uint16_t(std::strlen(old) + 1);
    if (UndoDeferFree(old, size)) MemFree(old, size);
  }
  e->legend = copy;
  Notify();
  return 0;
}

int TextSet(int n, const char* text) {
  const uint16_t saved = ChartPendingRegisters().slot;
  ChartPendingRegisters().slot = uint16_t(n);
  const int r = ChartTextSet(text ? text : "");
  ChartPendingRegisters().slot = saved;
  return r;
}

int TextSetMessage(int n, uint16_t message) {
  char text[kSeriesLegendBuffer];
  MessageText(message, text, sizeof text);
  return TextSet(n, text);
}

int SlotClear(int slot) { return ChartSlotClearJournaled(slot); }

// One cell or box to a slot, through the journaled slot assignment.
int AssignBox(int slot, int named, int16_t file, CellAddr first, CellAddr last) {
  ChartPendingRegisters().slot = uint16_t(slot);
  return ChartSlotRangeAssign(named, file, &first, &last);
}

uint8_t ChartType() { return CurrentChartRecord ? CurrentChartRecord->image[kChartImageType] : 0; }

int SelectionRangeCount() {
  uint16_t cursor = 0;
  RangeDesc r;
  int n = 0;
  for (int start = 1; n < 2 && SelectionRangeNext(start, &cursor, &r); start = 0) ++n;
  return n;
}

}  // namespace

void ChartRangeArgSet(const void* record) { g_rangeArg = record; }
int ChartCommandRangeSet(const RangeDesc* range) {
  g_rangeArg = range;
  return 0;
}
const void* ChartRangeArg() { return g_rangeArg; }

int ChartSlotAssignArg() {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  const int slot = ChartPendingRegisters().slot;
  const void* arg = g_rangeArg;
  RangeDesc range;
  if (int r = ArgRange(arg, &range)) return r;
  if (int r = ChartRangeWatchRemove(slot, c)) return r;
  char name[kGraphNameMax];
  SlotName(slot, name);
  int r;
  if (RangeArgIsNamed(arg)) {
    NameItemData* out = nullptr;
    r = RangeRefAlias(CurrentFile(), &out, static_cast<NameItemData*>(const_cast<void*>(arg)), name);
  } else {
    NameItemData* out = nullptr;
    r = RangeRefMake(&out, &range, CurrentFile(), name);
  }
  if (r) return r;
  if (int w = ChartRangeWatchAdd(slot, c)) return w;
  Notify();
  return 0;
}

int ChartSlotAssignArgJournaled() {
  const uint8_t ops[2] = {kChartOpSlot, uint8_t(ChartPendingRegisters().slot)};
  if (int r = ChartJournalOps(sizeof ops, ops)) return r;
  return ChartSlotAssignArg();
}

int SeriesDataRangeAssign() {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  if (int r = ChartFontSlotsEnsure(c)) return r;
  if (int r = ChartSlotAssignArgJournaled()) return r;
  const int slot = ChartPendingRegisters().slot;
  if (slot >= kGraphSlotData && slot < kGraphSlotData + kGraphSeriesFirstWide)
    if (int r = ChartSeriesEntryAdd(c, slot - kGraphSlotData)) return r;
  return ChartSettingSetTo(kChartSetAutoRanges, 0);
}

int ChartSlotRangeAssign(int named, int16_t file, CellAddr* first, CellAddr* last) {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  const int slot = ChartPendingRegisters().slot;
  if (int r = ChartSlotClearJournaled(slot)) return r;
  ChartPendingRegisters().slot = uint16_t(slot);
  if (int r = DefineSlot(slot, named, file, *first, *last)) return r;
  Notify();
  if (int r = ChartRangeWatchAdd(slot, c)) return r;
  // The next line: a row down for series in rows, else a column right; a
  // line at the sheet's edge has no next one and stays.
  auto step = [](CellAddr a) {
    const unsigned row = CellAddrRow(a), col = CellAddrColumn(a), sheet = CellAddrSheet(a);
    if (ChartGroupOrientation == kOrientRowwise) return row < unsigned(kLastRow) ? MakeCellAddr(col, sheet, row + 1) : a;
    return col < unsigned(kLastColumn) ? MakeCellAddr(col + 1, sheet, row) : a;
  };
  *first = step(*first);
  *last = step(*last);
  return 0;
}

int RangeArgIsNamed(const void* value) {
  if (!value) return 0;
  const uint8_t kind = ValueTag(value) & kRefKindMask;
  return kind == kRefOtherFileName || kind == kRefOtherFileRange ? 1 : 0;
}

int GroupRangeAssign(int mode, int fromArgument, int automatic) {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  const int sub = mode > 1 ? kGraphSubLabels : kGraphSubData;
  const int group = mode > 1 ? kGraphSlotLabelGroup : (automatic ? kGraphSlotAutoGroup : kGraphSlotDataGroup);
  if (group == kGraphSlotDataGroup)
    if (int r = ChartFontSlotsEnsure(c)) return r;

  // One entry for every slot the spread may change.
  uint8_t ops[2 * (kChartSeriesMax + 1)];
  uint16_t n = 0;
  for (int s = 0; s < kChartSeriesMax; ++s) {
    ops[n++] = kChartOpSlot;
    ops[n++] = uint8_t(ChartItemSlot(s, sub));
  }
  if (mode == 0) {
    ops[n++] = kChartOpSlot;
    ops[n++] = uint8_t(kGraphSlotX);
  }
  if (int r = ChartJournalOps(n, ops)) return r;

  const void* source = g_rangeArg;
  if (!fromArgument) {
    ChartPendingRegisters().slot = uint16_t(group);
    if (int r = ChartSlotAssignArg()) return r;
    source = ChartRangeLookup(group);
  }
  RangeDesc range;
  if (ArgRange(source, &range) != 0) return kMsgNotRangeOrName;
  const int named = RangeArgIsNamed(source);
  const int16_t file = named ? RefFileId(source) : CurrentFile();
  RangeDescNormalize(&range);

  uint16_t flags = 0;
  ChartRangeAnalysis an{};
  an.start = range.start;
  an.end = range.end;
  if (automatic) {
    if (ChartGroupOrientation == kOrientAutomatic) {
      if (int r = TextSetMessage(kChartTextXTitle, kMsgChartXTitleDefault)) return r;
      if (int r = TextSetMessage(kChartTextYTitle, kMsgChartYTitleDefault)) return r;
      if (SelectionRangeCount() > 1) return MultiRangeChartAssign();
    }
    ChartRangeOrientation(&an, &flags, ChartType());
  } else if (mode == 0) {
    flags |= kRangeFirstLineX;
  }
  const bool rowwise = automatic ? (flags & kRangeRowwise) != 0 : ChartGroupOrientation == kOrientRowwise;
  // The spread steps by the orientation the analysis chose.
  const uint16_t savedOrientation = ChartGroupOrientation;
  ChartGroupOrientation = rowwise ? kOrientRowwise : kOrientColumnwise;

  const Box box{int(CellAddrSheet(an.start)), int(CellAddrRow(an.start)), int(CellAddrColumn(an.start)),
                int(CellAddrRow(an.end)), int(CellAddrColumn(an.end))};
  int lines = rowwise ? box.r1 - box.r0 + 1 : box.c1 - box.c0 + 1;
  lines = std::max(lines, 0);
  CellAddr first = an.start;
  CellAddr last = rowwise ? At(box.sheet, box.r0, box.c1) : At(box.sheet, box.r1, box.c0);
  const CellAddr xFirst = first, xLast = last;
  if (flags & kRangeFirstLineX) {
    const int all = lines;
    lines = std::max(lines - 1, 0);
    if (all > 1) {
      first = rowwise ? At(box.sheet, box.r0 + 1, box.c0) : At(box.sheet, box.r0, box.c0 + 1);
      last = rowwise ? At(box.sheet, box.r0 + 1, box.c1) : At(box.sheet, box.r1, box.c0 + 1);
    }
  }
  lines = std::min(lines, kChartSeriesMax);

  int r = 0;
  for (int i = 0; r == 0 && i < lines; ++i) {
    ChartPendingRegisters().slot = uint16_t(ChartItemSlot(i, sub));
    r = ChartSlotRangeAssign(named, file, &first, &last);
    if (r == 0 && sub == kGraphSubData) r = ChartSeriesEntryAdd(c, i);
    if (r == 0 && automatic && !LegendText(c, i)) {
      char legend[kSeriesLegendBuffer];
      SeriesDefaultLegend(i, legend);
      r = LegendTextSet(c, i, legend);
    }
  }
  for (int s = lines; r == 0 && s < kChartSeriesMax; ++s) {
    r = SlotClear(ChartItemSlot(s, sub));
    if (r == 0 && sub == kGraphSubData) r = ChartSeriesEntryRemove(c, s);
  }
  if (r == 0 && (flags & kRangeFirstLineX)) r = AssignBox(kGraphSlotX, named, file, xFirst, xLast);

  if (r == 0 && automatic) {
    // The orientation is kept in the mode bits of the first placement byte:
    // bit 7 rowwise, bit 6 columnwise.
    const uint8_t placement = uint8_t((c->image[kChartSetOrientBits] & 0x3F) | (rowwise ? 0x80 : 0x40));
    r = ChartSettingSetTo(kChartSetOrientBits, placement);
    if (r == 0 && (flags & kRangeLegends)) {
      CellAddr cell = an.legendStart;
      for (int i = 0; r == 0 && i < lines; ++i) {
        r = LegendTextSet(c, i, nullptr);
        if (r == 0) {
          // Legends run across the series: the slot assignment steps down a
          // column for series in rows, along a row for series in columns.
          CellAddr a = cell, b = cell;
          ChartPendingRegisters().slot = uint16_t(ChartItemSlot(i, kGraphSubLegend));
          r = ChartSlotRangeAssign(0, file, &a, &b);
          cell = a;
        }
      }
      for (int s = lines; r == 0 && s < kChartSeriesMax; ++s) r = SlotClear(ChartItemSlot(s, kGraphSubLegend));
    }
    if (r == 0) {
      if (flags & kRangeTitle) {
        r = TextSet(kChartTextTitle, nullptr);
        if (r == 0) r = AssignBox(kGraphSlotTitle, 0, file, an.title, an.title);
      } else if (!ChartTextGet(c, kChartTextTitle)) {
        r = TextSetMessage(kChartTextTitle, kMsgChartTitleDefault);
      }
    }
    if (r == 0)
      r = (flags & kRangeTitle2) ? AssignBox(kGraphSlotTitle2, 0, file, an.title2, an.title2) : SlotClear(kGraphSlotTitle2);
    if (r == 0)
      r = (flags & kRangeXLabels) ? AssignBox(kGraphSlotX, 0, file, an.xStart, an.xEnd) : SlotClear(kGraphSlotX);
  }
  if (!automatic) ChartGroupOrientation = savedOrientation;
  return r;
}

int GroupRangeCommand(int automatic) {
  if (int r = GroupRangeAssign(0, 0, automatic)) return r;
  return ChartSettingSetTo(kChartSetAutoRanges, 0);
}

int GroupOrientationCommand() {
  ChartGroupOrientation = ChartPendingRegisters().item;
  return GroupRangeCommand(0);
}

int LegendRangeSpread() {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  NameItemData* item = ChartRangeLookup(ChartPendingRegisters().slot);
  RangeDesc range;
  if (!item || ArgRange(item, &range) != 0) return 0;
  RangeDescNormalize(&range);
  int series = 0;
  const int s0 = int(CellAddrSheet(range.start)), s1 = int(CellAddrSheet(range.end));
  const int c0 = int(CellAddrColumn(range.start)), c1 = int(CellAddrColumn(range.end));
  const int r0 = int(CellAddrRow(range.start)), r1 = int(CellAddrRow(range.end));
  for (int sh = s0; sh <= s1; ++sh)
    for (int col = c0; col <= c1; ++col)
      for (int row = r0; row <= r1; ++row) {
        if (series >= kChartSeriesMax) return 0;
        if (int r = LegendTextSet(c, series, nullptr)) return r;
        if (int r = AssignBox(ChartItemSlot(series, kGraphSubLegend), 0, CurrentFile(), At(sh, row, col), At(sh, row, col)))
          return r;
        ++series;
      }
  return 0;
}

int AutoRangesAssign(const RangeDesc* dataBlock, const RangeDesc* xLabels) {
  ChartSettings* c = CurrentChartRecord;
  if (!c) return 0;
  for (int slot = kGraphSlotData; slot <= kGraphSlotX; ++slot)
    if (int r = SlotClear(slot)) return r;
  if (!dataBlock) return 0;
  if (int r = ChartSettingSetTo(kChartSetAutoRanges, 1)) return r;
  // The graph command's own argument is kept in slot 58 while the block
  // borrows its place.
  const void* saved = g_rangeArg;
  int r = 0;
  if (saved) {
    ChartPendingRegisters().slot = uint16_t(kGraphSlotArgSave);
    r = ChartSlotAssignArg();
  }
  if (r == 0) {
    g_rangeArg = dataBlock;
    ChartGroupOrientation = GraphOrientationSetting();
    const bool xy = ChartType() == kChartTypeXY;
    r = GroupRangeAssign(xy ? 0 : 1, 1, 0);
    if (r == 0 && !xy && xLabels) {
      g_rangeArg = xLabels;
      ChartPendingRegisters().slot = uint16_t(kGraphSlotX);
      r = ChartSlotAssignArg();
    }
  }
  g_rangeArg = saved;
  return r;
}

void SeriesDefaultLegend(int series, char* buffer) {
  int n = MessageText(kMsgSeriesLegendWord, buffer, 511);
  char letters[64];
  MessageText(kMsgSeriesLetters, letters, sizeof letters);
  buffer[n++] = ' ';
  buffer[n++] = series >= 0 && series < int(std::strlen(letters)) ? letters[series] : '?';
  buffer[n] = 0;
}
