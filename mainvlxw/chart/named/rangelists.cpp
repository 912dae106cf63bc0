// The chart-ranges dialog's lists: filled from the current chart, one line
// per series, and edited from what the user types into a line.
#include "chartlists.h"

#include <cstring>

#include "celladdr.h"
#include "cellpaint.h"
#include "chartnamed.h"
#include "chartranges.h"
#include "chartset.h"
#include "dlglists.h"
#include "mbcs.h"
#include "msgnum.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "ritext.h"
#include "view.h"

namespace {

constexpr uint8_t kTypeHloc = 5, kTypeRadar = 8, kTypeMixed = 10, kTypeXY = 2, kTypePie = 6;
constexpr int kPieSeries = 3;
constexpr int kSetChartFlags = 66;
constexpr uint8_t kFlagRows3D = 0x02;
constexpr int kFormatBuffer = 600;

uint8_t Type() { return CurrentChartRecord != nullptr ? CurrentChartRecord->image[kChartImageType] : 0; }

// The range a reference reaches: a plain range, or a name's box.
bool RangeOf(const NameItemData* item, RangeDesc* out) {
  if (item == nullptr) return false;
  const uint8_t kind = item->kind & kRefKindMask;
  const NameItemData* target = item;
  if (kind == kRefAlias && item->record != nullptr && item->record->target != nullptr)
    target = static_cast<const NameItemData*>(item->record->target);
  const uint8_t k = target->kind & kRefKindMask;
  if ((k != kRefRangeName && k != kRefRange) || target->record == nullptr) return false;
  MakeRangeDesc(out, target->record->start, target->record->end);
  return true;
}

// A typed text parsed as a reference in the current sheet; false when it
// is no range.
bool TypedRange(const char* text, RangeDesc* out) {
  if (text == nullptr || text[0] == 0) return false;
  RangeDesc d;
  const char* cursor = text;
  void* result = nullptr;
  if (TextToValue(&d, &cursor, CurrentSheet(), &result, 0) != 0 || result == nullptr) return false;
  if (result == &d) {
    *out = d;
    return true;
  }
  return RangeOf(static_cast<const NameItemData*>(result), out);
}

void Copy(char* out, const char* text, size_t room) {
  size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n >= room) {
    const char* end = text + room - 1;
    CharAlignBack(text, &end);
    n = size_t(end - text);
  }
  if (n != 0) std::memcpy(out, text, n);
  out[n] = 0;
}

uint16_t LabelMessage(int series, int flag) {
  const uint8_t type = Type();
  if (type == kTypeHloc && series < 5) return uint16_t(kMsgListLabelHloc + series);
  if (type == kTypeMixed && series < 5) {
    if (flag && (series == 2 || series == 3)) return uint16_t(kMsgListNoRange + series);
    return uint16_t(kMsgListLabelHloc + series);
  }
  return uint16_t(kMsgListLabelSeries + series);
}

template <typename Item>
Item* Append(ChainList* list, uint16_t id) {
  ChainIter it;
  ChainIterInit(0, &it, list);
  ChainToEnd(&it);
  auto* item = static_cast<Item*>(ChainAppend(&it));
  if (item == nullptr) return nullptr;
  std::memset(item, 0, sizeof *item);
  item->head.id = id;
  return item;
}

template <typename Item>
Item* ItemAt(ChainList* list, int n) {
  ChainIter it;
  ChainIterInit(0, &it, list);
  ChainSeek(&it, uint16_t(n));
  return static_cast<Item*>(ChainCurrent(&it));
}

// The legend text of a series: the entry's own, or chart text n for A-F.
const char* LegendOf(int series) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return nullptr;
  if (const ChartSeriesEntry* e = ChartFindEntry(c, series))
    if (e->legend != nullptr) return e->legend;
  return series < kGraphSeriesFirstWide ? ChartTextGet(c, series) : nullptr;
}

// The series item's display text from its legend: the literal legend, or
// the legend cell.
void SeriesDisplay(ChartRangeListItem* item, int series, int flag) {
  char cell[kChartListRangeBytes];
  const int has = SeriesSubRangeText(series, kGraphSubLegend, cell);
  ChartItemLabelBuild(flag, has ? cell : nullptr, LegendOf(series), item);
}

int FixedList(ChainList* list, const uint16_t* messages, int count) {
  ChainIter it;
  ChainIterInit(0, &it, list);
  ChainToEnd(&it);
  for (int i = 0; i < count; ++i) {
    auto* text = static_cast<char*>(ChainAppend(&it));
    if (text == nullptr) return msg::kOutOfMemory;
    std::memset(text, 0, kChartListFixedBytes);
    MessageText(messages[i], text, kChartListFixedBytes);
  }
  return 0;
}

}  // namespace

int SeriesDataUsable(int series) {
  RangeDesc d;
  return RangeOf(ChartSeriesRangeLookup(series, kGraphSubData), &d) ? 1 : 0;
}

int SlotRangeText(int slot, char* buffer) {
  buffer[0] = 0;
  NameItemData* item = ChartRangeLookup(slot);
  if (item == nullptr) return 0;
  return ChartSlotReferenceText(item, buffer, kChartListRangeBytes) == 0 ? 1 : 0;
}

int SeriesSubRangeText(int series, int sub, char* buffer) { return SlotRangeText(ChartItemSlot(series, sub), buffer); }

void ChartItemLabelBuild(int flag, const char* rangeText, const char* text, ChartRangeListItem* item) {
  const int series = item->id >= kChartListSeriesId && item->id < kChartListXId ? item->id - kChartListSeriesId : 0;
  char label[kChartListDisplayBytes];
  label[0] = 0;
  MessageText(LabelMessage(series, flag), label, sizeof label);
  Copy(item->display, label, sizeof item->display);
  const size_t used = std::strlen(item->display);
  const size_t room = sizeof item->display - used;
  if (room <= 1) return;
  char second[kFormatBuffer] = {};
  if ((text != nullptr && text[0] != 0) || rangeText == nullptr) {
    if (text != nullptr) Copy(second, text, sizeof second);
  } else {
    RangeDesc d;
    if (TypedRange(rangeText, &d)) CellShownText(d.start, second, kChartListDisplayBytes);
  }
  Copy(item->display + used, second, room);
}

int ChartColourHatchList(ChainList* list) {
  for (int s = 0; s < kChartSeriesMax; ++s) {
    if (!SeriesDataUsable(s)) continue;
    auto* item = Append<ChartColourHatchItem>(list, uint16_t(kChartListSeriesId + s));
    if (item == nullptr) return msg::kOutOfMemory;
    SeriesSubRangeText(s, kGraphSubColour, item->head.range);
    SeriesSubRangeText(s, kGraphSubHatch, item->range2);
    SeriesDisplay(&item->head, s, 0);
  }
  return 0;
}

int ChartLegendList(ChainList* list) {
  const uint8_t type = Type();
  if (type == kTypePie) {
    auto* item = Append<ChartLegendItem>(list, kChartListXId);
    if (item == nullptr) return msg::kOutOfMemory;
    SlotRangeText(kGraphSlotX, item->head.range);
    item->rangeFlag = 1;
    char label[kChartListDisplayBytes] = {};
    MessageText(kMsgListLabelSlices, label, sizeof label);
    Copy(item->head.display, label, sizeof item->head.display);
    return 0;
  }
  for (int s = type == kTypeMixed ? 2 : 0; s < kChartSeriesMax; ++s) {
    if (!SeriesDataUsable(s)) continue;
    auto* item = Append<ChartLegendItem>(list, uint16_t(kChartListSeriesId + s));
    if (item == nullptr) return msg::kOutOfMemory;
    if (const char* legend = LegendOf(s)) {
      Copy(item->head.range, legend, sizeof item->head.range);
    } else {
      item->rangeFlag = uint16_t(SeriesSubRangeText(s, kGraphSubLegend, item->head.range));
    }
    SeriesDisplay(&item->head, s, 0);
  }
  auto* group = Append<ChartLegendItem>(list, kChartListGroupId);
  if (group == nullptr) return msg::kOutOfMemory;
  MessageText(kMsgListGroup, group->head.display, sizeof group->head.display);
  SlotRangeText(kGraphSlotLegendGroup, group->head.range);
  group->rangeFlag = 1;
  return 0;
}

int ChartLabelList(ChainList* list) {
  uint16_t last = 0;
  for (int s = 0; s < kChartSeriesMax; ++s) {
    if (!SeriesDataUsable(s)) continue;
    auto* item = Append<ChartLabelItem>(list, uint16_t(kChartListSeriesId + s));
    if (item == nullptr) return msg::kOutOfMemory;
    SeriesSubRangeText(s, kGraphSubLabels, item->head.range);
    const ChartSeriesEntry* e = ChartFindEntry(CurrentChartRecord, s);
    item->position = e != nullptr ? e->labelPosition : 0;
    last = item->position;
    SeriesDisplay(&item->head, s, 0);
  }
  auto* group = Append<ChartLabelItem>(list, kChartListGroupId);
  if (group == nullptr) return msg::kOutOfMemory;
  MessageText(kMsgListGroup, group->head.display, sizeof group->head.display);
  SlotRangeText(kGraphSlotLabelGroup, group->head.range);
  group->position = last;
  return 0;
}

int ChartDataRangeList(ChainList* list) {
  const uint8_t type = Type();
  auto* x = Append<ChartDataRangeItem>(list, kChartListXId);
  if (x == nullptr) return msg::kOutOfMemory;
  SlotRangeText(kGraphSlotX, x->head.range);
  uint16_t xLabel = type == kTypeXY ? kMsgListLabelXY : kMsgListLabelX;
  if (type == kTypePie) xLabel = SlotRangeText(kGraphSlotX, x->head.range) ? kMsgListLabelSlices : kMsgListLabelNoLabels;
  MessageText(xLabel, x->head.display, sizeof x->head.display);
  const int count = type == kTypePie ? kPieSeries : kChartSeriesMax;
  ChartSettings* c = CurrentChartRecord;
  for (int s = 0; s < count; ++s) {
    auto* item = Append<ChartDataRangeItem>(list, uint16_t(kChartListSeriesId + s));
    if (item == nullptr) return msg::kOutOfMemory;
    const int has = SeriesSubRangeText(s, kGraphSubData, item->head.range);
    if (type == kTypePie) {
      char label[kChartListDisplayBytes] = {};
      MessageText(uint16_t(kMsgListLabelPie + s), label, sizeof label);
      Copy(item->head.display, label, sizeof item->head.display);
    } else if (!has) {
      char none[kChartListDisplayBytes] = {};
      MessageText(kMsgListNoRange, none, sizeof none);
      ChartItemLabelBuild(0, nullptr, none, &item->head);
    } else {
      SeriesDisplay(&item->head, s, 0);
    }
    const uint8_t kind = s < kGraphSeriesFirstWide && c != nullptr ? c->image[kChartSetKind + s] : 0;
    item->formatClass = c != nullptr ? uint16_t(ChartSeriesFormatClass(c, kind, s)) : 0;
    if (type == kTypeHloc || type == kTypeMixed) {
      item->flag = s >= 5 ? 2 : 0;
    } else if (type == kTypeRadar) {
      item->flag = 2;
    } else {
      item->flag = uint16_t(4 | ((c != nullptr && (c->image[kSetChartFlags] & kFlagRows3D) == 0) ? 1 : 0));
      const ChartSeriesEntry* e = c != nullptr ? ChartFindEntry(c, s) : nullptr;
      item->secondY = e != nullptr && e->valueAxis == 2 ? 1 : 0;
    }
  }
  return 0;
}

int ChartFixedTextListA(ChainList* list) {
  static const uint16_t kTexts[] = {7475, 7476, 7477, 7478, 7479};
  return FixedList(list, kTexts, 5);
}
int ChartFixedTextListB(ChainList* list) {
  static const uint16_t kTexts[] = {11525, 11526, 7389};
  return FixedList(list, kTexts, 3);
}
int ChartFixedTextListC(ChainList* list) {
  static const uint16_t kTexts[] = {7670, 7671, 7672};
  return FixedList(list, kTexts, 3);
}
int ChartFixedTextListD(ChainList* list) {
  static const uint16_t kTexts[] = {7393, 7394, 7395};
  return FixedList(list, kTexts, Type() == kTypeXY ? 2 : 3);
}

int ChartGroupItemSpread(ChainList* list) {
  const uint16_t count = ChainCount(list, 0);
  if (count == 0) return 0;
  auto* group = ItemAt<ChartLabelItem>(list, count - 1);
  if (group == nullptr || group->head.id != kChartListGroupId) return 0;
  RangeDesc d;
  if (!TypedRange(group->head.range, &d)) return 0;
  const unsigned s0 = CellAddrSheet(d.start), s1 = CellAddrSheet(d.end);
  const unsigned c0 = CellAddrColumn(d.start), c1 = CellAddrColumn(d.end);
  const unsigned r0 = CellAddrRow(d.start), r1 = CellAddrRow(d.end);
  int line = 0;
  for (unsigned s = s0; s <= s1; ++s)
    for (unsigned col = c0; col <= c1; ++col, ++line) {
      auto* item = ItemAt<ChartLabelItem>(list, line);
      if (item == nullptr || item->head.id == kChartListGroupId) goto rest;
      if (item->head.id != kChartListSeriesId + line) continue;
      RangeDesc column;
      MakeRangeDesc(&column, MakeCellAddr(col, s, r0), MakeCellAddr(col, s, r1));
      char* cursor = item->head.range;
      RangeDescToTextShort(&column, &cursor, item->head.range + sizeof item->head.range - 1, 0);
      *cursor = 0;
      item->flag = 0;
      item->position = group->position;
    }
rest:
  for (int n = line; n < count - 1; ++n) {
    auto* item = ItemAt<ChartLabelItem>(list, n);
    if (item == nullptr || item->head.id == kChartListGroupId) break;
    item->head.range[0] = 0;
    item->flag = 0;
    item->position = group->position;
  }
  return 0;
}

int ChartItemRangeEdit(ChainList* list, int n) {
  auto* item = ItemAt<ChartLegendItem>(list, n);
  if (item == nullptr) return 0;
  if (item->head.id == kChartListGroupId) {
    RangeDesc d;
    if (!TypedRange(item->head.range, &d)) return 0;
    const unsigned s0 = CellAddrSheet(d.start), s1 = CellAddrSheet(d.end);
    const unsigned c0 = CellAddrColumn(d.start), c1 = CellAddrColumn(d.end);
    const unsigned r0 = CellAddrRow(d.start), r1 = CellAddrRow(d.end);
    const uint16_t count = ChainCount(list, 0);
    int k = 0;
    for (unsigned s = s0; s <= s1; ++s)
      for (unsigned col = c0; col <= c1; ++col)
        for (unsigned row = r0; row <= r1; ++row, ++k) {
          // Cell k goes to the line of series k, up to the group line.
          ChartLegendItem* target = nullptr;
          for (int i = 0; i < count; ++i) {
            auto* at = ItemAt<ChartLegendItem>(list, i);
            if (at == nullptr || at->head.id == kChartListGroupId) break;
            if (at->head.id == kChartListSeriesId + k) target = at;
          }
          if (target == nullptr) continue;
          RangeDesc cell;
          MakeRangeDesc(&cell, MakeCellAddr(col, s, row), MakeCellAddr(col, s, row));
          char* cursor = target->head.range;
          RangeDescToTextShort(&cell, &cursor, target->head.range + sizeof target->head.range - 1, 0);
          *cursor = 0;
          target->rangeFlag = 1;
          ChartItemLabelBuild(0, target->head.range, nullptr, &target->head);
        }
    return 0;
  }
  if (item->rangeFlag == 1) {
    RangeDesc d;
    if (TypedRange(item->head.range, &d)) ChartItemLabelBuild(1, item->head.range, nullptr, &item->head);
    else ChartItemLabelBuild(1, nullptr, "", &item->head);
    return 0;
  }
  ChartItemLabelBuild(0, nullptr, item->head.range, &item->head);
  return 0;
}

int ChartItemLegendShow(ChainList* list, int n) {
  auto* item = ItemAt<ChartLegendItem>(list, n);
  if (item == nullptr || Type() == kTypePie || item->head.id == kChartListXId) return 0;
  if (item->head.id < kChartListSeriesId || item->head.id >= kChartListXId) return 0;
  const int s = item->head.id - kChartListSeriesId;
  char legend[kSeriesLegendBuffer] = {};
  if (const char* own = LegendOf(s)) Copy(legend, own, sizeof legend);
  else if (ChartFindEntry(CurrentChartRecord, s) == nullptr) SeriesDefaultLegend(s, legend);
  if (item->head.range[0] == 0) MessageText(kMsgListNoRange, legend, sizeof legend);
  char cell[kChartListRangeBytes];
  if (SeriesSubRangeText(s, kGraphSubLegend, cell)) ChartItemLabelBuild(0, cell, nullptr, &item->head);
  else ChartItemLabelBuild(0, nullptr, legend, &item->head);
  return 0;
}

void ChartListSourcesRegister() {
  static const struct {
    int position;
    uint16_t size;
    DlgListFillFn fill;
  } sources[] = {
      {8, sizeof(ChartColourHatchItem), ChartColourHatchList}, {9, sizeof(ChartLegendItem), ChartLegendList},
      {10, sizeof(ChartLabelItem), ChartLabelList},            {11, sizeof(ChartDataRangeItem), ChartDataRangeList},
      {12, kChartListFixedBytes, ChartFixedTextListA},         {13, kChartListFixedBytes, ChartFixedTextListB},
      {14, kChartListFixedBytes, ChartFixedTextListC},         {25, kChartListFixedBytes, ChartFixedTextListD},
  };
  for (const auto& s : sources) DlgListSourceSet(s.position, s.size, s.fill);
}
