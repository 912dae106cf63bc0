// The older kind's graph records (types 45 and 46): the block built from a
// chart's settings for the older-kind save, and read back into a chart.
// Numbers in the block are little-endian; types and series formats use the
// older numbering.
#include "oldergraph.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "celladdr.h"
#include "chartcurrent.h"
#include "chartops.h"
#include "chartset.h"
#include "chartsvc.h"
#include "charset.h"
#include "currency.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "printnamed.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "slots.h"
#include "wksread.h"
#include "wkssave.h"

namespace {

// The block's layout.
constexpr int kOffRanges = 0;
constexpr int kOffType = 104;
constexpr int kOffGrid = 105;
constexpr int kOffColour = 106;
constexpr int kOffFormats = 107;
constexpr int kOffLabelPos = 113;
constexpr int kOffScale1 = 119;
constexpr int kOffScale2 = 136;
constexpr int kOffLongTexts = 153;
constexpr int kOffShortTexts = 313;
constexpr int kOffFormat0 = 433;
constexpr int kOffFormat1 = 434;
constexpr int kOffWord275 = 435;
constexpr int kOffByte34 = 437;
constexpr int kOffByte35 = 438;
constexpr int kOffSubKind = 439;
constexpr int kOffOptions = 440;
constexpr int kOffPlacement = 442;
static_assert(kOffPlacement + 1 == kOlderGraphBlockBytes);
constexpr int kLongText = 40, kShortText = 20;
constexpr int kRangeBytes = 8;
constexpr int kScaleBytes = 17;

// The thirteen ranges in block order: X, data A-F, data labels A-F.
constexpr int kRangeSlots[13] = {31, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37};
constexpr int kLongTextItems[4] = {12, 13, 9, 10};
constexpr int kShortTextItems[6] = {0, 1, 2, 3, 4, 5};

// Settings (chart bytes) named by the block.
constexpr int kSetGrid = 25, kSetTwoWay = 26, kSetScale1 = 28, kSetScale2 = 29;
constexpr int kSetByte34 = 34, kSetByte35 = 35, kSetByte62 = 62, kSetByte65 = 65, kSetByte66 = 66;
constexpr int kSetPlacementBits = 72;
constexpr int kSetFormat0 = 263, kSetFormat1 = 267, kSetFormat0Top = 266, kSetFormat1Top = 270;
constexpr int kSetWord275 = 275;
constexpr uint8_t kTwoWayOn = 2, kTwoWayOff = 1;
constexpr uint8_t kAxisGridBit = 0x40;
constexpr uint8_t kSeriesFormatArea = 4;
constexpr uint8_t kByte62Set = 2;   // 1 is a choice the older kind has no bit for

// The limits of the two scales: slots of the limit table (real n at 79 + 10n).
constexpr int kScale1Low = 0, kScale1High = 3, kScale2Low = 1, kScale2High = 4;
// Each scale in the block: its flag byte, then its low and high limits.
struct Scale {
  int offset, flag, low, high;
};
constexpr Scale kScales[2] = {{kOffScale1, kSetScale1, kScale1Low, kScale1High},
                              {kOffScale2, kSetScale2, kScale2Low, kScale2High}};

// The current type's older form and its sub-kind (0xFF: sub-kind 5 when
// byte 65 is set, else 0).
constexpr uint8_t kOlderTypeOf[11] = {4, 1, 0, 5, 2, 4, 1, 4, 4, 4, 3};
constexpr uint8_t kSubKindOf[11] = {0xFF, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
constexpr uint8_t kOlderFormatOf[6] = {3, 1, 2, 0, 3, 0};
// Reading: older types 0-5, older formats 0-3, and the type an older type 0
// takes from its sub-kind 0-6.
constexpr uint8_t kTypeOfOlder[6] = {2, 1, 4, 10, 0, 3};
constexpr uint8_t kFormatOfOlder[4] = {3, 1, 2, 0};
constexpr uint8_t kTypeOfSubKind[7] = {2, 5, 7, 2, 0, 0, 2};
constexpr uint8_t kSubKindAllArea = 4, kSubKindByte65 = 5, kSubKindMax = 6;
constexpr uint8_t kOlderTypeMax = 5;

// Option bits (offset 440).
constexpr uint16_t kOptByte62 = 0x0001, kOptByte65 = 0x0002, kOptFlag0 = 0x0004, kOptSeriesA = 0x0008;
constexpr uint16_t kOptFlagsHigh = 0x00F0;   // bits 4-7 of byte 66
constexpr int kOptSeriesBShift = 11;        // bits 11-15: series B-F

constexpr uint16_t kRoomText = 513;

void PutWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint8_t B(const ChartSettings* c, int n) { return c->image[n]; }

// The range of a name item (an alias followed to what it stands for); false
// when it holds no range.
bool ItemRange(const NameItemData* item, CellAddr* start, CellAddr* end) {
  if (item == nullptr || item->record == nullptr) return false;
  const uint8_t kind = item->kind & kRefKindMask;
  if (kind == kRefAlias) return ItemRange(static_cast<const NameItemData*>(item->record->target), start, end);
  if (kind != kRefRangeName && kind != kRefRange && kind != kRefCallerRange) return false;
  *start = item->record->start;
  *end = item->record->end;
  return true;
}

// The range of a name item when it lies on the sheet saved, whose first
// cell saved the older kind measures from.
bool SavedSheetRange(const NameItemData* item, CellAddr* start, CellAddr* end) {
  if (!ItemRange(item, start, end)) return false;
  const unsigned sheet = CellAddrSheet(g_wksSave.first);
  return CellAddrSheet(*start) == sheet && CellAddrSheet(*end) == sheet;
}

// A range as the older kind writes it: relative to the first cell saved, and
// only on the sheet saved (-1, 0, -1, 0 for none).
void RangeToBlock(const NameItemData* item, uint8_t out[kRangeBytes]) {
  PutWord(out, 0xFFFF);
  PutWord(out + 2, 0);
  PutWord(out + 4, 0xFFFF);
  PutWord(out + 6, 0);
  CellAddr s = 0, e = 0;
  if (!SavedSheetRange(item, &s, &e)) return;
  const CellAddr origin = g_wksSave.first;
  PutWord(out, uint16_t(CellAddrColumn(s) - CellAddrColumn(origin)));
  PutWord(out + 2, uint16_t(CellAddrRow(s) - CellAddrRow(origin)));
  PutWord(out + 4, uint16_t(CellAddrColumn(e) - CellAddrColumn(origin)));
  PutWord(out + 6, uint16_t(CellAddrRow(e) - CellAddrRow(origin)));
}

// A limit as an 8-byte double; false (and eight 0 bytes) when the value has
// no double form.
bool LimitToBlock(long double v, uint8_t out[8]) {
  std::memset(out, 0, 8);
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<double>::max()) return false;
  const double d = double(v);
  std::memcpy(out, &d, 8);
  return true;
}

// A text converted to the file's set into a zero-filled field, cut to the
// field less its terminator (at a character's start).
bool TextToBlock(const char* text, uint8_t* field, int size) {
  std::memset(field, 0, size_t(size));
  if (text == nullptr || text[0] == 0) return true;
  char converted[kRoomText + 1];
  if (!FileTextTranslate(text, converted, int(sizeof converted), 1)) {
    std::strncpy(converted, text, sizeof converted - 1);
    converted[sizeof converted - 1] = 0;
  }
  size_t n = std::strlen(converted);
  bool whole = true;
  if (n > size_t(size - 1)) {
    whole = false;
    const char* end = converted + (size - 1);
    CharAlignBack(converted, &end);
    n = size_t(end - converted);
  }
  std::memcpy(field, converted, n);
  return whole;
}

// Settings that the block has no place for.
bool SettingsLost(const ChartSettings* c, int16_t file) {
  if (B(c, kChartImageType) > 4) return true;
  for (int n = 0; n <= 15; ++n)
    if (B(c, n)) return true;
  for (int n : {22, 23, 24, 31, 32, 33, 36, 37, 38, 39, 40, 41, 42, 63, 64, 68, 69, 70})
    if (B(c, n)) return true;
  if (B(c, kSetByte66) & 0x02) return true;
  if (B(c, 61) == 1 || B(c, kSetByte62) == 1) return true;
  for (int slot = 0; slot <= 24; ++slot)
    if (GraphNameLookup(slot, file, c) != nullptr) return true;
  return false;
}

struct NamedWalk {
  WksRecordWriter writer;
  FileHandleRec* handle;
  uint16_t type;
  int result;
  bool lost;
};
NamedWalk* g_walk = nullptr;

// Writes one record; a lost setting is noted for the save's warning.
int WriteBlock(const ChartSettings* c, const char* name, uint16_t type, FileHandleRec* handle,
               WksRecordWriter writer, bool* lost) {
  uint8_t record[kOlderNamedGraphBytes] = {};
  uint8_t* block = record;
  uint16_t length = kOlderGraphBlockBytes;
  if (name != nullptr) {
    TextToBlock(name, record, kOlderGraphNameBytes);
    block = record + kOlderGraphNameBytes;
    length = kOlderNamedGraphBytes;
  }
  if (OlderGraphBuild(c, block) != 0) *lost = true;
  return writer(type, handle, length, record, nullptr);
}

// Text item n of the block: a literal is stored as the chart's text; a
// backslash text is a reference, stored as the item's range.
int TextFromBlock(ChartSettings* c, int item, const uint8_t* field, int size) {
  char text[kRoomText];
  if (!FileTextFromRecord(field, size, text, int(sizeof text))) text[0] = 0;
  ChartSettings* const kept = CurrentChartRecord;
  CurrentChartRecord = c;
  const int r = ChartTextEntry(text, GraphRangeNameMake(kGraphSlotText + item, c), item);
  CurrentChartRecord = kept;
  return r;
}

// One range of the block on the read's first sheet, relative to the read
// origin; empty ranges clear the item.
int RangeFromBlock(ChartSettings* c, int slot, const uint8_t* p, int16_t file) {
  const char* name = GraphRangeNameMake(slot, c);
  char hidden[kGraphNameMax];
  std::memcpy(hidden, name, sizeof hidden);
  hidden[sizeof hidden - 1] = 0;
  const uint16_t c0 = Word(p), r0 = Word(p + 2), c1 = Word(p + 4), r1 = Word(p + 6);
  if (c0 == 0xFFFF || c1 == 0xFFFF) return RangeArgumentStore(nullptr, hidden, file);
  if (c0 > 255 || c1 > 255 || r0 > 8191 || r1 > 8191) return kMsgChartFileDamaged;
  auto column = [](uint16_t v) { return unsigned((v - g_wksReadOriginCol) & 0xFF); };
  auto row = [](uint16_t v) { return unsigned((v - g_wksReadOriginRow) & 0x1FFF); };
  const unsigned sheet = unsigned(WksReadFirstSheet());
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(column(c0), sheet, row(r0)), MakeCellAddr(column(c1), sheet, row(r1)));
  const RangeBounds b = RangeBoundsOrdered(d);
  MakeRangeDesc(&d, MakeCellAddr(b.startColumn, sheet, b.startRow), MakeCellAddr(b.endColumn, sheet, b.endRow));
  return RangeArgumentStore(&d, hidden, file);
}

long double LimitFromBlock(const uint8_t* p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  return static_cast<long double>(d);
}

}  // namespace

void OlderTitleFromRange(const ChartSettings* chart, int textItem, char* out, int room) {
  if (room <= 0) return;
  out[0] = 0;
  CellAddr s = 0, e = 0;
  if (!SavedSheetRange(GraphNameLookup(kGraphSlotText + textItem, chart->ownerFile, chart), &s, &e)) return;
  const CellAddr origin = g_wksSave.first;
  char text[64];
  char* cursor = text;
  const char* limit = text + sizeof text - 1;
  auto corner = [&](CellAddr a) {
    EmitColumnLetters(&cursor, limit, uint16_t(CellAddrColumn(a) - CellAddrColumn(origin)));
    EmitUnsigned(&cursor, limit, uint16_t(CellAddrRow(a) - CellAddrRow(origin) + 1));
  };
  *cursor++ = '\\';
  corner(s);
  if (s != e) {
    *cursor++ = '.';
    *cursor++ = '.';
    corner(e);
  }
  *cursor = 0;
  std::strncpy(out, text, size_t(room - 1));
  out[room - 1] = 0;
}

int OlderGraphBuild(const ChartSettings* c, uint8_t out[kOlderGraphBlockBytes]) {
  std::memset(out, 0, kOlderGraphBlockBytes);
  const int16_t file = c->ownerFile;
  bool lost = SettingsLost(c, file);
  for (int i = 0; i < 13; ++i)
    RangeToBlock(GraphNameLookup(kRangeSlots[i], file, c), out + kOffRanges + kRangeBytes * i);
  const uint8_t type = B(c, kChartImageType);
  uint8_t older = 4, sub = 0;
  if (type < sizeof kOlderTypeOf) {
    older = kOlderTypeOf[type];
    sub = kSubKindOf[type] == 0xFF ? (B(c, kSetByte65) ? 5 : 0) : kSubKindOf[type];
  }
  out[kOffType] = sub != 0 ? 0 : older;
  out[kOffGrid] = B(c, kSetGrid);
  out[kOffColour] = B(c, kSetTwoWay) == kTwoWayOn ? 255 : 0;
  for (int s = 0; s < 6; ++s) {
    const uint8_t f = B(c, kChartSetKind + s);
    if (f < sizeof kOlderFormatOf) out[kOffFormats + s] = kOlderFormatOf[f];
    else lost = true;
    out[kOffLabelPos + s] = B(c, kChartSetLabelPos + s);
  }
  for (const Scale& s : kScales) {
    out[s.offset] = B(c, s.flag);
    if (!LimitToBlock(ChartSettingReal(c, s.low), out + s.offset + 1)) lost = true;
    if (!LimitToBlock(ChartSettingReal(c, s.high), out + s.offset + 9)) lost = true;
  }
  auto text = [&](int item, uint8_t* field, int size) {
    const char* t = ChartTextGet(c, item);
    if (t != nullptr) {
      if (!TextToBlock(t, field, size)) lost = true;
      return;
    }
    char ref[kLongText];
    OlderTitleFromRange(c, item, ref, size);
    TextToBlock(ref, field, size);
  };
  for (int i = 0; i < 4; ++i) text(kLongTextItems[i], out + kOffLongTexts + kLongText * i, kLongText);
  for (int i = 0; i < 6; ++i) text(kShortTextItems[i], out + kOffShortTexts + kShortText * i, kShortText);
  out[kOffFormat0] = B(c, kSetFormat0);
  out[kOffFormat1] = B(c, kSetFormat1);
  PutWord(out + kOffWord275, ChartImageWord(*c, kSetWord275));
  out[kOffByte34] = B(c, kSetByte34) ? 255 : 0;
  out[kOffByte35] = B(c, kSetByte35) ? 255 : 0;
  out[kOffSubKind] = sub;
  uint16_t options = 0;
  if (B(c, kSetByte62)) options |= kOptByte62;
  if (B(c, kSetByte65)) options |= kOptByte65;
  if (B(c, kSetByte66) & 0x01) options |= kOptFlag0;
  if (B(c, kChartSetKind) == kSeriesFormatArea) options |= kOptSeriesA;
  options |= uint16_t(B(c, kSetByte66) & kOptFlagsHigh);
  for (int s = 1; s < 6; ++s)
    if (B(c, kChartSetKind + s) == kSeriesFormatArea) options |= uint16_t(1u << (kOptSeriesBShift + s - 1));
  PutWord(out + kOffOptions, options);
  out[kOffPlacement] = uint8_t(B(c, kSetPlacementBits) >> 6);
  return lost ? kMsgOlderFormatLost : 0;
}

int OlderCurrentGraphWrite(FileHandleRec* handle, WksRecordWriter writer) {
  const ChartSettings* c = ChartSettingsRecordAt(g_wksSave.fileId);
  if (c == nullptr) return 0;
  bool lost = false;
  const int r = WriteBlock(c, nullptr, kOlderRecCurrentGraph, handle, writer, &lost);
  if (r == 0 && lost) FileIoPendingMessageSet();
  return r;
}

int OlderNamedGraphsWrite(uint16_t type, FileHandleRec* handle, WksRecordWriter writer) {
  NameDict* d = NamedChartDictionary();
  if (d == nullptr) return 0;
  NamedWalk w{writer, handle, type, 0, false};
  NamedWalk* const outer = g_walk;
  g_walk = &w;
  NameEnumerate(d, g_wksSave.fileId, [](void* data) {
    const auto* c = static_cast<const ChartSettings*>(data);
    g_walk->result = WriteBlock(c, NameItemText(c), g_walk->type, g_walk->handle, g_walk->writer, &g_walk->lost);
    return g_walk->result != 0 ? 2 : 0;
  });
  g_walk = outer;
  if (w.result == 0 && w.lost) FileIoPendingMessageSet();
  return w.result;
}

int OlderGraphApply(uint16_t length, ChartSettings* c, const uint8_t* p) {
  if (c == nullptr || p == nullptr) return 0;
  if (length != kOlderGraphBlockBytes && length != kOlderNamedGraphBytes) return kMsgChartFileDamaged;
  const int16_t file = CurrentFile();
  // The type bytes are checked before anything changes.
  const uint8_t older = p[kOffType];
  if (older > kOlderTypeMax) return kMsgChartFileDamaged;
  for (int i = 0; i < 13; ++i)
    if (int r = RangeFromBlock(c, kRangeSlots[i], p + kOffRanges + kRangeBytes * i, file)) return r;
  c->image[kChartImageType] = kTypeOfOlder[older];
  const uint8_t grid = p[kOffGrid];
  c->image[kSetGrid] = grid;
  if (grid & 0x01) c->image[kChartSetAxisFlags + 1] |= kAxisGridBit;
  if (grid & 0x02) c->image[kChartSetAxisFlags] |= kAxisGridBit;
  c->image[kSetTwoWay] = p[kOffColour] != 0 ? kTwoWayOn : kTwoWayOff;
  for (int s = 0; s < 6; ++s) {
    const uint8_t f = p[kOffFormats + s];
    c->image[kChartSetKind + s] = kFormatOfOlder[f < sizeof kFormatOfOlder ? f : 3];
    c->image[kChartSetLabelPos + s] = p[kOffLabelPos + s];
  }
  for (const Scale& s : kScales) {
    c->image[s.flag] = p[s.offset] != 0 ? 255 : 0;
    ChartSettingRealStore(c, s.low, LimitFromBlock(p + s.offset + 1));
    ChartSettingRealStore(c, s.high, LimitFromBlock(p + s.offset + 9));
  }
  for (int i = 0; i < 4; ++i)
    if (int r = TextFromBlock(c, kLongTextItems[i], p + kOffLongTexts + kLongText * i, kLongText)) return r;
  for (int i = 0; i < 6; ++i)
    if (int r = TextFromBlock(c, kShortTextItems[i], p + kOffShortTexts + kShortText * i, kShortText)) return r;
  c->image[kSetFormat0] = p[kOffFormat0];
  c->image[kSetFormat0 + 1] = 0;
  c->image[kSetFormat1] = p[kOffFormat1];
  c->image[kSetFormat1 + 1] = 0;
  c->image[kSetFormat0Top] = uint8_t(CurrencyDefaultIndex());
  c->image[kSetFormat1Top] = uint8_t(CurrencyDefaultIndex());
  const uint16_t w275 = Word(p + kOffWord275);
  PutWord(c->image + kSetWord275, w275 == 0 ? 1 : w275);
  c->image[kSetByte34] = p[kOffByte34];
  c->image[kSetByte35] = p[kOffByte35];
  uint8_t sub = p[kOffSubKind];
  if (sub > kSubKindMax) sub = 0;
  if (older == 0) {
    c->image[kChartImageType] = kTypeOfSubKind[sub];
    if (sub == kSubKindAllArea)
      for (int s = 0; s < 6; ++s) c->image[kChartSetKind + s] = kSeriesFormatArea;
    if (sub == kSubKindByte65) c->image[kSetByte65] = 1;
  }
  const uint16_t options = Word(p + kOffOptions);
  if (options & kOptByte62) c->image[kSetByte62] = kByte62Set;
  if (options & kOptByte65) c->image[kSetByte65] = 1;
  if (options & kOptFlag0) c->image[kSetByte66] |= 0x01;
  if (options & kOptSeriesA) c->image[kChartSetKind] = kSeriesFormatArea;
  c->image[kSetByte66] |= uint8_t(options & kOptFlagsHigh);
  for (int s = 1; s < 6; ++s)
    if (options & (1u << (kOptSeriesBShift + s - 1))) c->image[kChartSetKind + s] = kSeriesFormatArea;
  c->image[kSetPlacementBits] = uint8_t((c->image[kSetPlacementBits] & 0x3F) | ((p[kOffPlacement] & 0x03) << 6));
  // The series and their watches follow the ranges just read.
  ChartSettings* const kept = CurrentChartRecord;
  CurrentChartRecord = c;
  GraphRefreshRequest();
  int r = ChartWatchesAddAll(c);
  for (int s = 0; r == 0 && s < kChartSeriesMax; ++s) {
    if (GraphNameLookup(ChartItemSlot(s, kGraphSubData), file, c) == nullptr) continue;
    r = ChartPartFormatsEnsure(c);
    if (r == 0) r = ChartFontSlotsEnsure(c);
    if (r == 0) r = ChartSeriesEntryAdd(c, s);
  }
  if (r == 0) r = ChartSeriesEntriesSync(c);
  CurrentChartRecord = kept;
  return r;
}

int OlderGraphReadCurrent(const uint8_t* block, uint16_t length) {
  if (block == nullptr || length < kOlderGraphBlockBytes) return kMsgChartFileDamaged;
  ChartSettings* c = ChartSettingsRecordAt(CurrentFile());
  if (c == nullptr) return 0;
  return OlderGraphApply(kOlderGraphBlockBytes, c, block);
}

int OlderGraphReadNamed(const uint8_t* data, uint16_t length) {
  if (data == nullptr || length < kOlderNamedGraphBytes) return kMsgChartFileDamaged;
  char name[kOlderGraphNameBytes + 1];
  if (!FileTextFromRecord(data, kOlderGraphNameBytes, name, int(sizeof name))) name[0] = 0;
  name[kChartNameMax] = 0;
  // A record without a name names no chart to read into.
  if (name[0] == 0) return 0;
  ChartWorkIdReset();
  ChartSettings* target = nullptr;
  int r = NamedChartGetOrCreate(name, &target);
  if (r == kMsgChartNoIdentity) return 0;
  if (r != 0) return r;
  GraphRecordReset(target);
  target->ownerFile = CurrentFile();
  r = OlderGraphApply(kOlderNamedGraphBytes, target, data + kOlderGraphNameBytes);
  return r == kMsgChartNoIdentity ? 0 : r;
}
