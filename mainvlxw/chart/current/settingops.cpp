// The graph setting operations of the graph commands and the add-in host
// services, and the clearing of a chart record.
#include "chartops.h"

#include <cstring>
#include <initializer_list>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartpart.h"
#include "chartranges.h"
#include "chartsvc.h"
#include "namedobj.h"
#include "objplace.h"
#include "cmdstack.h"
#include "events.h"
#include "mbcs.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "slots.h"
#include "refrecord.h"
#include "undo.h"
#include "view.h"

namespace {

// Indexed by the item register, and the order differs from the stored values: item 0 stores 1,
// item 1 stores 2 and item 2 stores 0.
constexpr uint8_t kFormatByItem[5] = {1, 2, 0, 3, 4};
// Also indexed by the item register: item 1 stores position 3 and item 3 stores position 1.
constexpr uint8_t kLabelPositionByItem[5] = {0, 3, 4, 1, 2};
constexpr int kWordCount = 28;              // words 275-329
constexpr int kSetChartFlags = 66;
constexpr int kSetType = 27;
constexpr int kSetOrientationFirst = 62;    // 62-65 kept by the options reset
constexpr int kSetDataLabel = 55;
constexpr uint8_t kColourHidden = 254;
constexpr uint8_t kFromRange = 255;
constexpr int kResetImageBytes = kChartImageBytes + 1;   // the image and the chart index
constexpr size_t kTextReferenceMax = 40;
constexpr uint16_t kMsgNotRange = 9484;

ChartAttributeChange g_attribute{0, 0, -1};

// The terminating zero is counted. Allocation, copying and release of a text use this same size,
// so they have to go on agreeing.
uint16_t TextSize(const char* t) { return uint16_t(std::strlen(t) + 1); }

// A nonzero result from UndoDeferFree means that undo did not take the block over, so it is freed
// here at once. Null is accepted. The caller still has to replace the pointer it holds.
void TextRelease(char* text) {
  if (text != nullptr && UndoDeferFree(text, TextSize(text)) != 0) MemFree(text, TextSize(text));
}

// The old byte goes into the journal before it is overwritten; if that fails, the field keeps its
// value.
int EntryByte(uint8_t* field, uint8_t v) {
  if (int r = ChartJournalSaveBytes(field, 1)) return r;
  *field = v;
  return 0;
}

// Runs an operation with one register set for the call; that register's
// old value is put back afterwards.
template <typename T, typename Op>
int WithRegister(T ChartPending::*field, T value, Op op) {
  ChartPending& p = ChartPendingRegisters();
  const T kept = p.*field;
  p.*field = value;
  const int r = op();
  // This runs whatever op returned, so a failing operation leaves the register restored too. Other
  // registers that op writes, such as slot or byte, are not put back here.
  p.*field = kept;
  return r;
}

int ClearSub(int series, int sub) { return ChartSlotClearJournaled(ChartItemSlot(series, sub)); }

// ChartTextSet takes the text number from the slot register, so the register is lent to it for the
// call. The empty string ends up stored as a null text.
int TextClear(int n) {
  ChartPending& p = ChartPendingRegisters();
  const uint16_t slot = p.slot;
  p.slot = uint16_t(n);
  const int r = ChartTextSet("");
  p.slot = slot;
  return r;
}

// Works in a fixed order: save the record, clear slots and texts through their journaled
// operations, reset the record, copy back what survives, then release the old blocks. A step that
// fails returns at once with its code.
int ResetOptions(ChartSettings* c) {
  // The whole record as it was: its image with the index, the blocks it
  // points to and what follows them. The watch list stays out: the slot
  // clears below record each watch of their own.
  if (int r = ChartJournalSaveField(c, 0, kResetImageBytes)) return r;
  auto* tail = reinterpret_cast<uint8_t*>(&c->fontSlots);
  if (int r = ChartJournalSaveBytes(tail, uint16_t(reinterpret_cast<uint8_t*>(c + 1) - tail))) return r;
  // These pointers and counts are taken before GraphRecordReset, so that the blocks can still be
  // released with their right sizes after it.
  ChartFontSlots* fonts = c->fontSlots;
  ChartPartFormats* formats = c->partFormats;
  // The part value and point format lists go with the other options too,
  // and are freed with the journal rather than lost.
  ChartPartValue* values = c->partValues;
  const uint16_t valueCount = c->partValueCount;
  ChartPointFormat* points = c->pointFormats;
  const uint16_t pointCount = c->pointFormatCount;
  for (int slot = 0; slot <= kChartSlotLegendRange; ++slot) {
    // The data ranges, the X range and the data group range are skipped, which is what lets the
    // plotted data survive an options reset.
    if ((slot >= kGraphSlotData && slot <= kGraphSlotX) || slot == kChartSlotDataGroup) continue;
    if (int r = ChartSlotClearJournaled(slot)) return r;
  }
  for (int s = kGraphSeriesFirstWide; s < kChartSeriesMax; ++s)
    for (int k = kGraphSubLabels; k <= kGraphSubLegend; ++k)
      if (int r = ClearSub(s, k)) return r;
  for (int n = 0; n < kChartTextCount; ++n)
    if (int r = TextClear(n)) return r;
  uint8_t kept[kChartImageBytes];
  std::memcpy(kept, c->image, sizeof kept);
  const uint16_t seriesCount = c->seriesCount;
  ChartSeriesEntry* series = c->series;
  GraphRecordReset(c);
  // Three pieces of the old image come back: the six value axis bytes of series A-F, the chart
  // type, and the four orientation bytes.
  std::memcpy(c->image + kChartSetValueAxis, kept + kChartSetValueAxis, 6);
  c->image[kSetType] = kept[kSetType];
  std::memcpy(c->image + kSetOrientationFirst, kept + kSetOrientationFirst, 4);
  // The series list goes back into the record before the loop below, which walks it through
  // c->seriesCount.
  c->seriesCount = seriesCount;
  c->series = series;
  // Follows the rule of TextRelease: null is skipped, and a block that undo does not take is freed
  // directly.
  auto defer = [](void* block, size_t size) {
    if (block != nullptr && UndoDeferFree(block, uint16_t(size)) != 0) MemFree(block, uint16_t(size));
  };
  defer(fonts, sizeof(ChartFontSlots));
  defer(formats, sizeof(ChartPartFormats));
  defer(values, valueCount * sizeof(ChartPartValue));
  defer(points, pointCount * sizeof(ChartPointFormat));
  for (uint16_t i = 0; i < c->seriesCount; ++i) {
    ChartSeriesEntry& e = c->series[i];
    // The whole entry is saved while it still holds its legend pointer, before that text is
    // released and the pointer cleared.
    if (int r = ChartJournalSaveBytes(&e, sizeof e)) return r;
    TextRelease(e.legend);
    e.legend = nullptr;
    // valueAxis is left out on purpose of the result: it has to stay in step with the value axis
    // bytes kept in the image above.
    e.colourChoice = e.hatchChoice = e.sixth = e.kind = e.labelPosition = 0;
  }
  GraphRefreshRequest();
  return 0;
}

}  // namespace

// A change written through this reference is what AxisStyleApply applies the next time it runs.
ChartAttributeChange& ChartPendingAttribute() { return g_attribute; }

// The slot register is left pointing at the cleared slot, so a caller that still needs its own
// slot number must copy it first, as SeriesColourChoose does. The journal entry comes before the
// clear, while the range is still there to be recorded. The change is announced just when the slot
// had a range.
int ChartSlotClearJournaled(int slot) {
  ChartPendingRegisters().slot = uint16_t(slot);
  if (int r = ChartJournalOp(kChartOpSlot, uint8_t(slot), nullptr, 0)) return r;
  if (ChartRangeLookup(slot) != nullptr && ChartNotifyOn) ChartChangedNotify();
  return ChartSlotClear(slot);
}

// The slot register names the first of six consecutive setting bytes and the byte register holds
// the value for all series. Series A-F go through ChartSettingSetTo, which also updates their
// entries; the further series are written straight into theirs.
int SeriesSettingSetAll() {
  ChartSettings* c = CurrentChartRecord;
  const ChartPending& p = ChartPendingRegisters();
  const int n = p.slot;
  const auto v = uint8_t(p.byte);
  if (c == nullptr || n + 5 >= kChartImageBytes) return 0;
  for (int s = 0; s < kGraphSeriesFirstWide; ++s)
    if (int r = ChartSettingSetTo(n + s, v)) return r;
  const uint8_t type = c->image[kSetType];
  for (int s = kGraphSeriesFirstWide; s < kChartSeriesMax; ++s) {
    ChartSeriesEntry* e = ChartFindEntry(c, s);
    // A further series without an entry has nowhere to hold the value and is passed over.
    if (e == nullptr) continue;
    int r = 0;
    switch (n) {
      case kChartSetColour: r = ChartSeriesColourSet(e, v); break;
      case kChartSetHatch: r = ChartSeriesHatchSet(e, v); break;
      case kChartSetSixth: r = EntryByte(&e->sixth, v); break;
      case kChartSetValueAxis: r = EntryByte(&e->valueAxis, v); break;
      case kChartSetLabelPos: r = EntryByte(&e->labelPosition, v); break;
      case kChartSetKind:
        // For chart types 1, 3 and 6 the entry's kind is not taken from this setting; Mirror in
        // the single setting operation makes the same exception.
        if (type != 1 && type != 3 && type != 6) r = EntryByte(&e->kind, v);
        break;
      default: break;
    }
    if (r != 0) return r;
  }
  return 0;
}

// The slot register holds the word's index, 0-27, and the word register its new value. The old
// word is journaled even when the new one is equal; storing and notifying happen just on a real
// change.
int ChartWordSet() {
  ChartSettings* c = CurrentChartRecord;
  const ChartPending& p = ChartPendingRegisters();
  const int n = p.slot;
  if (c == nullptr || n >= kWordCount) return 0;
  const uint16_t old = ChartSettingWord(c, n);
  if (int r = ChartJournalOp(kChartOpWord, uint8_t(n), &old, sizeof old)) return r;
  if (p.word != old) {
    ChartSettingWordStore(c, n, p.word);
    if (ChartNotifyOn) ChartChangedNotify();
  }
  return 0;
}

int ChartRealSet() {
  ChartSettings* c = CurrentChartRecord;
  const ChartPending& p = ChartPendingRegisters();
  const int n = p.slot;
  if (c == nullptr || n >= kChartAxisValueCount) return 0;
  // Values are 10 bytes each and lie end to end, so value 3 starts 30 bytes after the first one.
  uint8_t* at = c->image + kChartImageAxisValues + 10 * n;
  if (int r = ChartJournalOp(kChartOpReal, uint8_t(n), at, 10)) return r;
  // The comparison is by bytes, so a different encoding of an equal number counts as a change.
  if (std::memcmp(at, p.real, 10) != 0) {
    std::memcpy(at, p.real, 10);
    if (ChartNotifyOn) ChartChangedNotify();
  }
  return 0;
}

// Selector 0-2 picks the format word, and only bits inside the mask are replaced. With old 0x21,
// mask 0x0F and bits 0x02 the word becomes 0x22; a high byte of 5 then makes it 0x05000022. A
// negative high byte leaves the top eight bits to the mask alone.
int AxisStyleApply() {
  ChartSettings* c = CurrentChartRecord;
  const int n = ChartPendingRegisters().selector;
  if (c == nullptr || n > 2) return 0;
  const uint32_t old = ChartFormatWord(c, n);
  if (int r = ChartJournalOp(kChartOpFormat, uint8_t(n), &old, sizeof old)) return r;
  uint32_t now = (old & ~g_attribute.mask) | (g_attribute.bits & g_attribute.mask);
  if (g_attribute.highByte >= 0) now = (now & 0x00FFFFFFu) | (uint32_t(g_attribute.highByte & 0xFF) << 24);
  if (now != old) ChartFormatWordStore(c, n, now);
  // Called even when the word stayed the same, and without the ChartNotifyOn test that the word
  // and real setters make.
  ChartChangedNotify();
  return 0;
}

// A chart text is held in one of two ways: as a stored string, or as a hidden name that refers to
// a range. Setting one removes the other, so after success they are never both present. Nothing is
// journaled here for the text pointer; ChartTextSet does that before calling.
int ChartTextEntry(const char* text, const char* hiddenName, int textNumber) {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || textNumber < 0 || textNumber >= kChartTextCount || hiddenName == nullptr) return 0;
  char name[kGraphNameMax];
  std::strncpy(name, hiddenName, sizeof name - 1);
  name[sizeof name - 1] = 0;
  const int16_t file = CurrentFile();
  NameItemData* defined = nullptr;
  RangeNameFind(name, file, &defined);
  if (text != nullptr && text[0] == '\\') {
    // A reference: at most 40 characters of it, cut where a character ends.
    char ref[kTextReferenceMax + 1];
    const size_t length = std::strlen(text + 1);
    // A backslash with nothing after it is refused before the old text or name is touched.
    if (length == 0) return kMsgNotRangeOrName;
    size_t n = length < kTextReferenceMax ? length : kTextReferenceMax;
    std::memcpy(ref, text + 1, n);
    ref[n] = 0;
    if (n < length) {
      char* end = ref + n;
      CharAlignBack(ref, &end);
      *end = 0;
    }
    RangeDesc d;
    const char* cursor = ref;
    void* result = nullptr;
    // A name not defined yet is made, so that the text follows it once it is.
    if (TextToValue(&d, &cursor, CurrentSheet(), &result, kTvCreate) != 0 || result == nullptr) return kMsgNotRangeOrName;
    // A result that points at d means the reference was a plain range address; otherwise it is the
    // name item that was found or made.
    NameItemData* target = result == &d ? nullptr : static_cast<NameItemData*>(result);
    // A name that stands for a value has no cells to take the text from.
    if (target != nullptr && (target->kind & kRefKindMask) == kRefValueName) return kMsgNotRange;
    // The old hidden name goes only once the reference has been accepted, so a bad reference
    // leaves the existing link in place.
    if (defined != nullptr)
      if (int r = NameItemUndefine(defined)) return r;
    if (target == nullptr) {
      if (NameItemCreateRange(kRefRangeName, name, file, &d) == nullptr) return msg::kOutOfMemory;
    } else {
      NameItemData* alias = nullptr;
      // For a named target the hidden name becomes an alias of that name instead of receiving a
      // copy of its range.
      if (int r = RangeRefAlias(file, &alias, target, name)) return r;
    }
    TextRelease(ChartTextGet(c, textNumber));
    ChartTextStore(c, textNumber, nullptr);
    return 0;
  }
  if (defined != nullptr)
    if (int r = NameItemUndefine(defined)) return r;
  // Stays null for a null or empty text, which is how a text is removed.
  char* copy = nullptr;
  if (text != nullptr && text[0] != 0) {
    copy = static_cast<char*>(MemAlloc(TextSize(text)));
    if (copy == nullptr) return msg::kOutOfMemory;
    std::memcpy(copy, text, TextSize(text));
  }
  // The old string is released after the copy has been made, so the incoming text may even be the
  // stored one.
  TextRelease(ChartTextGet(c, textNumber));
  ChartTextStore(c, textNumber, copy);
  return 0;
}

// The slot register holds the text number. The order matters: slot and old text are journaled
// first, the watch on the old range is removed while its name still exists, the text is changed,
// and a watch is then added for whatever the name now refers to.
int ChartTextSet(const char* text) {
  ChartSettings* c = CurrentChartRecord;
  const int n = ChartPendingRegisters().slot;
  if (c == nullptr || n >= kChartTextCount) return 0;
  const int slot = kGraphSlotText + n;
  if (int r = ChartJournalOp(kChartOpSlot, uint8_t(slot), nullptr, 0)) return r;
  char* old = ChartTextGet(c, n);
  // The journal gets the pointer and not the characters, which is why the old block is offered to
  // undo on release and not simply freed.
  if (int r = ChartJournalOp(kChartOpText, uint8_t(n), &old, sizeof old)) return r;
  if (int r = ChartRangeWatchRemove(slot, c)) return r;
  char name[kGraphNameMax];
  std::strncpy(name, GraphRangeNameMake(slot, c), sizeof name - 1);
  name[sizeof name - 1] = 0;
  if (int r = ChartTextEntry(text, name, n)) return r;
  ChartChangedNotify();
  return ChartRangeWatchAdd(slot, c);
}

int SeriesColourChoose() {
  ChartPending& p = ChartPendingRegisters();
  // Items 0-7 become colours 1-8, so item 2 stores 3; a higher item stores the hidden value 254.
  p.byte = p.item < 8 ? uint16_t(p.item + 1) : kColourHidden;
  const int slot = p.slot;
  if (int r = ChartSettingSet()) return r;
  // The colour range slot has the same number as the colour setting. It is cleared because a
  // colour chosen directly replaces one taken from a range.
  return ChartSlotClearJournaled(slot);
}

// The range is assigned first and the byte 255, meaning that the colour comes from the range, is
// stored after it. If the assignment fails, the colour setting is unchanged.
int SeriesColourFromRange() {
  const int slot = ChartPendingRegisters().slot;
  if (int r = ChartSlotAssignArgJournaled()) return r;
  return ChartSettingSetTo(slot, kFromRange);
}

// Item 0 applies the byte register to every series, and items 1-6 to one of A-F: item 3 writes the
// byte at kChartSetValueAxis + 2. Higher items do nothing.
int SeriesAxisChoose() {
  ChartPending& p = ChartPendingRegisters();
  if (p.item == 0) {
    p.slot = kChartSetValueAxis;
    return SeriesSettingSetAll();
  }
  if (p.item <= 6) return ChartSettingSetTo(kChartSetValueAxis - 1 + p.item, uint8_t(p.byte));
  return 0;
}

// A selector below kGraphSeriesFirstWide names one series, a selector equal to it means all of
// them, and a larger one changes no setting. The byte register is overwritten with the translated
// value.
int SeriesFormatChoose() {
  ChartPending& p = ChartPendingRegisters();
  if (p.item >= sizeof kFormatByItem) return 0;
  p.byte = kFormatByItem[p.item];
  if (p.selector == kGraphSeriesFirstWide) {
    p.slot = kChartSetKind;
    return SeriesSettingSetAll();
  }
  if (p.selector < kGraphSeriesFirstWide) return ChartSettingSetTo(kChartSetKind + p.selector, uint8_t(p.byte));
  return 0;
}

int LabelRangeAssign() {
  ChartPending& p = ChartPendingRegisters();
  const int slot = p.slot;
  if (int r = ChartSlotAssignArgJournaled()) return r;
  // An item outside the table leaves the label position alone, but the range assigned above stays.
  if (p.item >= sizeof kLabelPositionByItem) return 0;
  p.byte = kLabelPositionByItem[p.item];
  // Label slots and label position settings run in parallel, so the distance from the first label
  // slot is also the distance from the first position byte.
  return ChartSettingSetTo(slot + (kChartSetLabelPos - kGraphSlotLabels), uint8_t(p.byte));
}

int LabelGroupAssign() {
  ChartPending& p = ChartPendingRegisters();
  // Checked before anything is changed, unlike in LabelRangeAssign, so an unknown item assigns no
  // range either.
  if (p.item >= sizeof kLabelPositionByItem) return 0;
  p.byte = kLabelPositionByItem[p.item];
  p.slot = kSetDataLabel;
  if (int r = SeriesSettingSetAll()) return r;
  return GroupRangeAssign(2, 0, 0);
}

namespace {
// Changes one bit by the item register and keeps the others: from 0x14, setting 0x02 gives 0x16
// and clearing 0x04 gives 0x10.
int DepthFlag(uint8_t bit) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  const uint8_t v = c->image[kSetChartFlags];
  return ChartSettingSetTo(kSetChartFlags, ChartPendingRegisters().item != 0 ? uint8_t(v | bit) : uint8_t(v & ~bit));
}
}  // namespace

int ChartDepthFlag0Set() { return DepthFlag(0x01); }
int ChartDepthFlag1Set() { return DepthFlag(0x02); }
int ChartDepthFlag2Set() { return DepthFlag(0x04); }

int ChartDepthStyleSet() {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  // The styles live in the high four bits and items 1-4 add to those already set: item 1 followed
  // by item 3 gives 0x50. Item 5 sets all four, any other item clears them, and the low four bits
  // keep the depth flags.
  uint8_t v = c->image[kSetChartFlags];
  switch (ChartPendingRegisters().item) {
    case 1: v |= 0x10; break;
    case 2: v |= 0x20; break;
    case 3: v |= 0x40; break;
    case 4: v |= 0x80; break;
    case 5: v |= 0xF0; break;
    default: v &= 0x0F; break;
  }
  return ChartSettingSetTo(kSetChartFlags, v);
}

int LabelRangeClear(int series) { return ChartSlotClearJournaled(kGraphSlotLabels + series); }

// Empties the record but does not free it. Watches go first, while the names they depend on are
// still defined, and the record is journaled before its pointers are changed.
int ChartRecordClear(ChartSettings* c, int16_t file) {
  if (c == nullptr) return 0;
  if (int r = ChartWatchesRemoveAll(c)) return r;
  if (int r = ChartJournalSaveBytes(c, sizeof *c)) return r;
  for (int n = 0; n < kGraphParamCount; ++n)
    if (NameItemData* item = GraphNameLookup(n, file, c))
      if (int r = NameItemUndefine(item)) return r;
  for (int n = 0; n < kChartTextCount; ++n) {
    ChartJournalKeepText(ChartTextGet(c, n));
    TextRelease(ChartTextGet(c, n));
    ChartTextStore(c, n, nullptr);
  }
  auto defer = [](void* block, size_t size) {
    if (block != nullptr && UndoDeferFree(block, uint16_t(size)) != 0) MemFree(block, uint16_t(size));
  };
  // Legends are released before the array, since their pointers are stored in it.
  for (uint16_t i = 0; c->series != nullptr && i < c->seriesCount; ++i) TextRelease(c->series[i].legend);
  defer(c->series, c->seriesCount * sizeof(ChartSeriesEntry));
  defer(c->fontSlots, sizeof(ChartFontSlots));
  defer(c->partValues, c->partValueCount * sizeof(ChartPartValue));
  defer(c->pointFormats, c->pointFormatCount * sizeof(ChartPointFormat));
  defer(c->partFormats, sizeof(ChartPartFormats));
  // Pointers and counts are cleared last because the sizes above are computed from the counts; the
  // record then refers to none of the released blocks.
  c->series = nullptr;
  c->seriesCount = 0;
  c->fontSlots = nullptr;
  c->partFormats = nullptr;
  c->partValues = nullptr;
  c->partValueCount = 0;
  c->pointFormats = nullptr;
  c->pointFormatCount = 0;
  return 0;
}

int ChartResetCommand() {
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr) return 0;
  const int item = ChartPendingRegisters().item;
  switch (item) {
    case kChartResetAll: {
      RaiseEvent(kEventChartRefresh);
      ChartObjectsRefreshBySource(kGraphCurrentChart, CurrentFile(), nullptr, kRefreshRedraw | kRefreshElements);
      MessageSlotClear(kChartMessageSlot);
      // The ranges are journaled before the watches and names that make them up are removed.
      if (int r = ChartJournalOp(kChartOpAllRanges, 0, nullptr, 0)) return r;
      if (int r = ChartWatchesRemoveAll(c)) return r;
      ChartOutputRequest();
      // Has to come before GraphRecordReset, because it finds the blocks to release through the
      // record's own pointers.
      if (int r = ChartRecordClear(c, CurrentFile())) return r;
      GraphRecordReset(c);
      return 0;
    }
    case kChartResetX: return ChartSlotClearJournaled(kGraphSlotX);
    case 2: case 3: case 4: case 5: case 6: case 7: {
      // Items 2-7 stand for series A-F. Item 4 gives series 2 and clears slots 27 and 34 before
      // the series entry is removed.
      const int s = item - 2;
      if (int r = ChartSlotClearJournaled(item + 23)) return r;
      if (int r = ChartSlotClearJournaled(item + 30)) return r;
      return ChartSeriesEntryRemove(c, s);
    }
    case kChartResetRanges: {
      if (int r = ChartJournalOp(kChartOpAllRanges, 0, nullptr, 0)) return r;
      for (int s = 0; s < kChartSeriesMax; ++s) {
        if (int r = ClearSub(s, kGraphSubLabels)) return r;
        if (int r = ChartSeriesEntryRemove(c, s)) return r;
        // Just the further series have their legend, colour and hatch ranges cleared here; those
        // of A-F stay.
        if (s >= kGraphSeriesFirstWide)
          for (int k : {kGraphSubLegend, kGraphSubColour, kGraphSubHatch})
            if (int r = ClearSub(s, k)) return r;
        if (int r = ClearSub(s, kGraphSubData)) return r;
      }
      for (int slot : {kGraphSlotX, kChartSlotDataGroup, kChartSlotLabelGroup})
        if (int r = ChartSlotClearJournaled(slot)) return r;
      ChartOutputRequest();
      return 0;
    }
    case kChartResetOptions: return ResetOptions(c);
    default: return 0;
  }
}

// ------------------------------------------------------------ host services

int HsChartWordSet(uint16_t word) {
  // The word's index is not a parameter: it must already be in the slot register.
  return WithRegister(&ChartPending::word, word, ChartWordSet);
}
int HsSeriesFormatChoose(uint16_t item) {
  return WithRegister(&ChartPending::item, item, SeriesFormatChoose);
}
int HsChartResetCommand(uint16_t item) {
  return WithRegister(&ChartPending::item, item, ChartResetCommand);
}
int HsLabelGroupAssign(uint16_t item) {
  return WithRegister(&ChartPending::item, item, LabelGroupAssign);
}
int HsSeriesColourChoose(uint16_t item) {
  return WithRegister(&ChartPending::item, item, SeriesColourChoose);
}
int HsSeriesAxisChoose(uint16_t item) {
  // The axis value itself is read from the byte register, which the caller has to set beforehand.
  return WithRegister(&ChartPending::item, item, SeriesAxisChoose);
}

// The axis label format word set as it is: this service writes no journal
// entry, so its change cannot be undone.
int HsAxisFormatWordStore(uint32_t value) {
  ChartSettings* c = CurrentChartRecord;
  ChartPending& p = ChartPendingRegisters();
  const int n = p.selector;
  // The slot register takes the selector and keeps it, even when the call then returns without a
  // change.
  p.slot = uint16_t(n);
  if (c == nullptr || n > 2) return 0;
  if (ChartFormatWord(c, n) != value) {
    ChartFormatWordStore(c, n, value);
    ChartChangedNotify();
  }
  return 0;
}

int HsSeriesColourFromRange(const RangeDesc* range) {
  // The range is put in place before the operation that assigns it; if that fails, slot and colour
  // setting are untouched.
  if (int r = ChartCommandRangeSet(range)) return r;
  return SeriesColourFromRange();
}

int HsLabelRangeAssign(uint16_t item, const RangeDesc* range) {
  return WithRegister(&ChartPending::item, item, [&] {
                        if (int r = ChartCommandRangeSet(range)) return r;
                        return LabelRangeAssign();
                      });
}

int HsChartRealSet(const uint8_t* real) {
  if (real == nullptr) return 0;
  ChartPending& p = ChartPendingRegisters();
  // The register is a 10-byte array, which cannot be assigned as WithRegister does, so it is saved
  // and restored by copying. The caller must supply ten readable bytes.
  uint8_t kept[10];
  std::memcpy(kept, p.real, sizeof kept);
  std::memcpy(p.real, real, sizeof kept);
  const int r = ChartRealSet();
  std::memcpy(p.real, kept, sizeof kept);
  return r;
}

int HsChartTextSet(const char* text) { return ChartTextSet(text); }
