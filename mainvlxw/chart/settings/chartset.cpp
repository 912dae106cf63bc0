// The chart settings record: settings by number, range slots, hidden range
// names, series entries and font slots.
#include "chartset.h"
#include "msgnum.h"

#include <cstring>

#include "nameitem.h"
#include "openfile.h"
#include "slots.h"
#include "undo.h"

namespace {


// The colour table of the colour choices, and the hatches of the hatch
// choices.
constexpr uint8_t kColourTable[24] = {255, 129, 68, 168, 50, 124, 70, 174, 132, 186, 131, 172,
                                      118, 159, 95, 129, 68, 168, 50, 124, 70, 174, 132, 186};
constexpr uint8_t kHatchTable[8] = {2, 17, 3, 4, 18, 5, 6, 1};
// ChartItemSlot's table for series A-F: data, labels, colour, hatch, legend, sixth.
constexpr uint8_t kSeriesSlotBase[6] = {kGraphSlotData, kGraphSlotLabels, kGraphSlotColour,
                                        kGraphSlotHatch, kGraphSlotText, kGraphSlotSixth};
constexpr char kHexDigits[] = "0123456789ABCDEF";

// One buffer serves all names made by GraphRangeNameMake, so a returned name is good only until
// the next one is made.
char g_nameBuffer[kGraphNameMax];

// The old bytes of a field go to the journal before a change; undo being
// off counts as success.
int SaveOld(void* address, uint16_t n) {
  int r = UndoSaveFar(address, n);
  return r == 9491 ? 0 : r;
}

void DeferFree(void* block, uint16_t size) {
  // A nonzero result means the journal did not take the block, so it is freed at once. On 0 the
  // journal owns it and it must not be touched here.
  if (block && UndoDeferFree(block, size)) MemFree(block, size);
}

}  // namespace

uint8_t ChartSettingByte(const ChartSettings* c, int n) {
  return n >= 0 && n < kChartImageBytes ? c->image[n] : 0;
}

void ChartSettingByteStore(ChartSettings* c, int n, uint8_t value) {
  if (n >= 0 && n < kChartImageBytes) c->image[n] = value;
}

uint16_t ChartSettingWord(const ChartSettings* c, int n) {
  int pos = kChartSetWords + 2 * n;
  // Both bytes of the word must lie inside the image. Reads outside give 0, and stores outside are
  // ignored.
  return pos >= 0 && pos + 2 <= kChartImageBytes ? ChartImageWord(*c, pos) : 0;
}

void ChartSettingWordStore(ChartSettings* c, int n, uint16_t value) {
  int pos = kChartSetWords + 2 * n;
  if (pos < 0 || pos + 2 > kChartImageBytes) return;
  // The low byte comes first: 0x1234 is stored as 0x34, 0x12.
  c->image[pos] = uint8_t(value);
  c->image[pos + 1] = uint8_t(value >> 8);
}

// The reals are 80-bit extended reals, the native long double of the
// machine; only their ten significant bytes are kept in the image.
long double ChartSettingReal(const ChartSettings* c, int n) {
  long double v = 0;
  if (n < 0 || n >= kChartAxisValueCount) return v;
  // Values are packed 10 bytes apart, not sizeof(long double), so value 2 starts 20 bytes into the
  // area.
  std::memcpy(&v, c->image + kChartImageAxisValues + 10 * n, 10);
  return v;
}

void ChartSettingRealStore(ChartSettings* c, int n, long double value) {
  if (n < 0 || n >= kChartAxisValueCount) return;
  std::memcpy(c->image + kChartImageAxisValues + 10 * n, &value, 10);
}

uint32_t ChartFormatWord(const ChartSettings* c, int n) {
  if (n < 0 || n > 2) return 0;
  uint32_t v;
  std::memcpy(&v, c->image + kChartSetFormatWords + 4 * n, 4);
  return v;
}

void ChartFormatWordStore(ChartSettings* c, int n, uint32_t value) {
  if (n >= 0 && n <= 2) std::memcpy(c->image + kChartSetFormatWords + 4 * n, &value, 4);
}

// Texts are general-pool blocks; the image holds each as the pool's 32-bit
// far form, which keeps the image at its size.
char* ChartTextGet(const ChartSettings* c, int n) {
  if (n < 0 || n >= kChartTextCount) return nullptr;
  FarPtr f;
  std::memcpy(&f, c->image + kChartSetTexts + 4 * n, 4);
  return static_cast<char*>(PoolNear(f));
}

// Only the pointer is replaced. The old text is neither freed nor journaled, so a caller that owns
// it must deal with it first.
void ChartTextStore(ChartSettings* c, int n, char* text) {
  if (n < 0 || n >= kChartTextCount) return;
  FarPtr f = PoolFarOf(text);
  std::memcpy(c->image + kChartSetTexts + 4 * n, &f, 4);
}

int ChartFlagTest(int axis, uint8_t mask) {
  if (!CurrentChartRecord || axis < 0 || axis > 2) return 0;
  return (CurrentChartRecord->image[kChartSetAxisFlags + axis] & mask) ? 1 : 0;
}

int ChartItemSlot(int series, int sub) {
  // Low series have one run of slots per kind, so the series number is added to the base of the
  // run. A sub outside 0 to 5 counts as data.
  if (series < kGraphSeriesFirstWide) return kSeriesSlotBase[sub >= 0 && sub < 6 ? sub : 0] + series;
  if (series >= kGraphSeriesX && sub == 0) return kGraphSlotX;
  // Wide series have five slots each, side by side: series 10 with sub 1 is 5 * 10 + 36 + 1 = 87.
  // A sub of 5 would land on the first slot of the next series, so sub must stay below 5 here.
  return 5 * series + 36 + sub;
}

// Entries stand in the order they were added, so the search goes by number. The pointer goes stale
// with the next add or remove, since both replace the whole array.
ChartSeriesEntry* ChartFindEntry(const ChartSettings* c, int series) {
  if (!c || !c->series) return nullptr;
  for (uint16_t i = 0; i < c->seriesCount; ++i)
    if (c->series[i].series == series) return &c->series[i];
  return nullptr;
}

// The name is three lead bytes and then the slot, in one byte below 64 and in two from there on.
// Slot 5 gives byte 37; slot 70 gives kGraphKindLetter and byte 38. The added 32, or 1 for the
// hidden kind, keeps slot 0 from ending the string. The buffer must hold five characters and the
// final zero.
char* GraphRangeNameIndexed(uint8_t index, int slot, char kind, char* buffer) {
  char* p = buffer;
  *p++ = char(kHiddenNameByte);
  *p++ = char(index);
  *p++ = kind;
  if (uint8_t(kind) == kHiddenNameByte) {
    *p++ = char(slot + 1);
  } else if (slot < 64) {
    *p++ = char(slot + 32);
  } else {
    *p++ = char(kGraphKindLetter + slot / 64 - 1);
    *p++ = char(slot % 64 + 32);
  }
  *p = 0;
  return buffer;
}

const char* GraphRangeNameMake(int slot, const ChartSettings* c) {
  // An index of 0 would end the string at its second byte, so such a chart is named by its id
  // instead.
  if (c->index != 0) return GraphRangeNameIndexed(c->index, slot, kGraphKindLetter, g_nameBuffer);
  uint16_t id = ChartImageWord(*c, kChartImageChartId);
  char* p = g_nameBuffer;
  *p++ = char(kHiddenNameByte);
  *p++ = char(slot + 32);
  *p++ = kGraphKindLetter;
  // The highest digit goes first, and there are always four: id 0x1AF becomes "01AF".
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHexDigits[(id >> shift) & 0xF];
  *p = 0;
  return g_nameBuffer;
}

const char* CurrentChartRangeName(int slot) {
  if (!CurrentChartRecord) return nullptr;
  return GraphRangeNameMake(slot, CurrentChartRecord);
}

// Reverses GraphRangeNameMake, telling the three forms apart by length alone: 4, 5 or 7
// characters. The out parameters may be null and are written only on success.
int GraphRangeNameDecode(const char* name, uint8_t* index, int* slot, uint16_t* chartId) {
  if (!name || uint8_t(name[0]) != kHiddenNameByte || name[1] == 0 || name[2] != kGraphKindLetter) return 0;
  auto b = [&](int i) { return int(uint8_t(name[i])); };
  size_t n = std::strlen(name);
  uint16_t id = 0;
  int s;
  uint8_t i;
  if (n == 4) {
    i = uint8_t(b(1));
    s = b(3) - 32;
  } else if (n == 5) {
    i = uint8_t(b(1));
    // For slot 70 the bytes are kGraphKindLetter and 38, which gives 64 * 1 + 38 - 32 = 70 again.
    s = 64 * (b(3) - kGraphKindLetter + 1) + b(4) - 32;
  } else if (n == 7) {
    i = 0;
    s = b(1) - 32;
    for (int k = 3; k < 7; ++k) {
      // The table has capitals only, so a name with lower-case digits is refused.
      const char* d = std::strchr(kHexDigits, name[k]);
      if (!d || name[k] == 0) return 0;
      id = uint16_t((id << 4) | (d - kHexDigits));
    }
  } else {
    return 0;
  }
  // The bytes may decode to a number that is no slot, for instance a negative one when the byte is
  // below 32.
  if (s < 0 || s >= kGraphParamCount) return 0;
  if (index) *index = i;
  if (slot) *slot = s;
  if (chartId) *chartId = id;
  return 1;
}

NameItemData* GraphNameLookup(int slot, int16_t file, const ChartSettings* c) {
  if (!c) return nullptr;
  NameItemData* item = nullptr;
  if (!RangeNameFind(GraphRangeNameMake(slot, c), file, &item)) return nullptr;
  return item;
}

NameItemData* ChartRangeLookup(int slot) {
  return GraphNameLookup(slot, CurrentFile(), CurrentChartRecord);
}

NameItemData* ChartSeriesRangeLookup(int series, int sub) { return ChartRangeLookup(ChartItemSlot(series, sub)); }

uint8_t ChartSeriesColour(uint8_t choice, int series) {
  // An explicit choice wins: choice 3 gives 68. Otherwise the series decides, starting at the
  // second table entry: series 0 gives 129 and series 22 the last entry, 186. A series beyond the
  // table gets the first entry, 255.
  if (choice >= 1 && choice <= 8) return kColourTable[choice - 1];
  int i = series + 1;
  return kColourTable[i >= 0 && i < 24 ? i : 0];
}

uint8_t ChartSeriesHatch(uint8_t choice) {
  // A choice of 0 or above 8 gives the same hatch as choice 1, which is 2.
  return choice >= 1 && choice <= 8 ? kHatchTable[choice - 1] : kHatchTable[0];
}

int ChartSeriesAlwaysFilled(const ChartSettings* c, int series) {
  uint8_t type = c->image[kChartImageType];
  if (type == 1 || type == 3 || type == 6) return 1;
  return type == 7 && series < 3 ? 1 : 0;
}

int ChartSeriesFormatClass(const ChartSettings* c, uint8_t kind, int series) {
  uint8_t type = c->image[kChartImageType];
  if (type == 1 || type == 3 || type == 6) return 2;
  if (type == 7) {
    const ChartSeriesEntry* e = ChartFindEntry(c, series);
    // An existing entry decides by its own kind; the rule by series number serves only where there
    // is no entry.
    if (e ? e->kind == 8 : ChartSeriesAlwaysFilled(c, series)) return 2;
  }
  // This has to come before the next test, which would give series 2 and 3 of type 10 class 0.
  if (type == 10 && (series == 2 || series == 3)) return 2;
  if (type == 5 || type == 10) {
    if (series < 4) return 0;
    if (series == 4) return 2;
  }
  // Reached by the remaining types, by series above 4 in types 5 and 10, and by series of type 7
  // that are not filled.
  return kind == 4 ? 1 : 0;
}

// Returns 0 for a series out of range or already present as well, so 0 does not prove that an
// entry was added. The new array is built aside, and a failure leaves the record as it was.
int ChartSeriesEntryAdd(ChartSettings* c, int series) {
  if (series < 0 || series >= kChartSeriesMax) return 0;
  if (ChartFindEntry(c, series)) return 0;
  uint16_t n = c->seriesCount;
  auto* grown = static_cast<ChartSeriesEntry*>(MemAllocZero(uint16_t((n + 1) * sizeof(ChartSeriesEntry))));
  if (!grown) return msg::kOutOfMemory;
  // The count and the pointer are one journaled piece, so that an undo puts
  // back the old array whole.
  static_assert(offsetof(ChartSettings, series) == offsetof(ChartSettings, seriesCount) + sizeof(uint16_t));
  if (int r = SaveOld(&c->seriesCount, sizeof c->seriesCount + sizeof c->series)) {
    MemFree(grown, uint16_t((n + 1) * sizeof(ChartSeriesEntry)));
    return r;
  }
  if (n) std::memcpy(grown, c->series, n * sizeof(ChartSeriesEntry));
  ChartSeriesEntry& e = grown[n];
  e.valueAxis = 1;
  e.series = uint16_t(series);
  // Low series take over the choices already held in the image. Wide series have none there and
  // keep the zeros of the allocation, apart from the value axis and the kind.
  if (series < kGraphSeriesFirstWide) {
    e.valueAxis = c->image[kChartSetValueAxis + series];
    e.colourChoice = c->image[kChartSetColour + series];
    e.hatchChoice = c->image[kChartSetHatch + series];
    e.sixth = c->image[kChartSetSixth + series];
    e.labelPosition = c->image[kChartSetLabelPos + series];
    e.kind = c->image[kChartSetKind + series];
  } else {
    e.kind = c->image[kChartSetNewKind];
  }
  // Comes after both branches because it overrides the kind taken from the image.
  if (ChartSeriesAlwaysFilled(c, series)) e.kind = 8;
  e.labelFont = ChartFontSlotGet(c, kChartFontSlotSeriesLabel);
  uint8_t colour = ChartSeriesColour(e.colourChoice, series);
  e.line[0] = colour;
  e.line[1] = 1;
  e.line[2] = 0;
  const uint8_t fill[6] = {255, 1, 0, 15, colour, ChartSeriesHatch(e.hatchChoice)};
  std::memcpy(e.fill, fill, sizeof fill);
  e.symbol = uint8_t(series + 1);
  // The old array goes to the journal, which frees it when it is discarded
  // (an undo puts it back).
  ChartSeriesEntry* old = c->series;
  c->series = grown;
  c->seriesCount = uint16_t(n + 1);
  DeferFree(old, uint16_t(n * sizeof(ChartSeriesEntry)));
  return 0;
}

// Removing a series that has no entry is a success. When the last entry goes, the array pointer
// becomes null and the count 0.
int ChartSeriesEntryRemove(ChartSettings* c, int series) {
  ChartSeriesEntry* e = ChartFindEntry(c, series);
  if (!e) return 0;
  uint16_t n = c->seriesCount;
  auto at = uint16_t(e - c->series);
  ChartSeriesEntry* shrunk = nullptr;
  if (n > 1) {
    shrunk = static_cast<ChartSeriesEntry*>(MemAlloc(uint16_t((n - 1) * sizeof(ChartSeriesEntry))));
    if (!shrunk) return msg::kOutOfMemory;
  }
  if (int r = SaveOld(&c->seriesCount, sizeof c->seriesCount + sizeof c->series)) {
    if (shrunk) MemFree(shrunk, uint16_t((n - 1) * sizeof(ChartSeriesEntry)));
    return r;
  }
  if (shrunk) {
    std::memcpy(shrunk, c->series, at * sizeof(ChartSeriesEntry));
    // Closes the gap: with n = 4 and at = 1, one entry is copied from before the gap and two from
    // after it.
    std::memcpy(shrunk + at, c->series + at + 1, (n - at - 1) * sizeof(ChartSeriesEntry));
  }
  ChartSeriesEntry* old = c->series;
  c->series = shrunk;
  c->seriesCount = uint16_t(n - 1);
  DeferFree(old, uint16_t(n * sizeof(ChartSeriesEntry)));
  return 0;
}

uint16_t ChartFontSlotGet(const ChartSettings* c, int slot) {
  if (!c->fontSlots || slot < 0) return 0;
  if (slot < kChartFontSlotCount) return c->fontSlots->font[slot];
  // Slots past the fixed ones stand for the label fonts of the series. Without a font block this
  // line isn't reached, so these read 0 too, whatever the entries hold.
  const ChartSeriesEntry* e = ChartFindEntry(c, slot - kChartFontSlotSeries);
  return e ? e->labelFont : 0;
}

int ChartFontSlotSet(ChartSettings* c, int slot, uint16_t font) {
  if (slot < 0) return 0;
  if (int r = ChartFontSlotsEnsure(c)) return r;
  uint16_t* word;
  if (slot < kChartFontSlotCount) {
    word = &c->fontSlots->font[slot];
  } else {
    ChartSeriesEntry* e = ChartFindEntry(c, slot - kChartFontSlotSeries);
    // A series without an entry has nowhere to keep a font; the call still reports success.
    if (!e) return 0;
    word = &e->labelFont;
  }
  // An unchanged font adds nothing to the journal.
  if (*word == font) return 0;
  if (int r = SaveOld(word, sizeof *word)) return r;
  *word = font;
  return 0;
}

// This and ChartPartFormatsEnsure call each other, so that either one leaves both blocks in place.
// The recursion ends because each stores its own pointer before it calls the other.
int ChartFontSlotsEnsure(ChartSettings* c) {
  if (!c->fontSlots) {
    auto* block = static_cast<ChartFontSlots*>(MemAllocZero(sizeof(ChartFontSlots)));
    if (!block) return msg::kOutOfMemory;
    if (int r = SaveOld(&c->fontSlots, sizeof c->fontSlots)) {
      MemFree(block, sizeof *block);
      return r;
    }
    // The pointer is set before the text groups are applied, since they receive only the record
    // and can reach the block through nothing else. On an error the block is freed and the pointer
    // set back to null.
    c->fontSlots = block;
    for (int g = 0; g < 3; ++g) {
      if (int r = ChartTextGroupApply(c, g)) {
        MemFree(block, sizeof *block);
        c->fontSlots = nullptr;
        return r;
      }
    }
  }
  return c->partFormats ? 0 : ChartPartFormatsEnsure(c);
}

int ChartPartFormatsEnsure(ChartSettings* c) {
  if (!c->partFormats) {
    auto* block = static_cast<ChartPartFormats*>(MemAllocZero(sizeof(ChartPartFormats)));
    if (!block) return msg::kOutOfMemory;
    if (int r = SaveOld(&c->partFormats, sizeof c->partFormats)) {
      MemFree(block, sizeof *block);
      return r;
    }
    // Without default formats the block stays all zero.
    if (const ChartPartFormats* d = ChartPartFormatsDefault()) *block = *d;
    c->partFormats = block;
    for (int s = 0; s < 6; ++s) {
      int r = ChartSeriesChoiceApply(c, kChartSetColour + s);
      // The hatch is tried only after the colour succeeded, so r keeps the first error.
      if (!r) r = ChartSeriesChoiceApply(c, kChartSetHatch + s);
      if (r) {
        MemFree(block, sizeof *block);
        c->partFormats = nullptr;
        return r;
      }
    }
  }
  // If the fonts fail, the part formats stay. A later call to either function then makes only what
  // is still missing.
  return c->fontSlots ? 0 : ChartFontSlotsEnsure(c);
}

// Gives the record its own copies of texts whose pointers it shares with another record. The old
// blocks are not freed, because they still belong to that other record.
int ChartTextsDuplicate(ChartSettings* c, int first, int n) {
  for (int k = first; k < first + n && k < kChartTextCount; ++k) {
    char* text = ChartTextGet(c, k);
    if (!text) continue;
    size_t len = std::strlen(text) + 1;
    // A text longer than a pool block can hold is treated like a failed allocation.
    char* copy = len <= kBlockSizeMax ? static_cast<char*>(MemAlloc(uint16_t(len))) : nullptr;
    if (!copy) {
      // The pointers not yet copied are dropped, or two records would own the same blocks. With
      // first 0, n 4 and a failure at 2, texts 0 and 1 remain as copies while 2 and 3 become null.
      for (int j = k; j < first + n && j < kChartTextCount; ++j) ChartTextStore(c, j, nullptr);
      return msg::kOutOfMemory;
    }
    std::memcpy(copy, text, len);
    ChartTextStore(c, k, copy);
  }
  return 0;
}
