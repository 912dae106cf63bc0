// The chart records of worksheet files: the older part of every chart's
// settings in records 17 (settings) and 18 (texts), the newer part in the
// chart sub-records 10800-10807 of type-27 records, which the file layer
// writes from the same fields and this reader takes back.
#include <cstring>
#include <initializer_list>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartset.h"
#include "chartsvc.h"
#include "charset.h"
#include "currency.h"
#include "msgnum.h"
#include "namedict.h"
#include "openfile.h"
#include "printnamed.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"
#include "wksformat.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"

namespace {

// Record 17's layout.
constexpr int kR17Name = 1;
constexpr int kR17Settings = 17;        // settings 0-70
constexpr int kR17Words = 88;           // settings 275-292
constexpr int kR17Formats = 106;        // settings 263-274
constexpr int kR17Reals = 118;          // settings 79-138
constexpr int kSettingsHeadBytes = 71;
constexpr int kWordBytes = 18;
constexpr int kFormatBytes = 12;
constexpr int kRealCount = 6;
constexpr int kRealBytes = 10;
// The blocks adjoin without gaps: 17 + 71 = 88, 88 + 18 = 106, 106 + 12 = 118, and six reals of 10
// bytes end the record at 178. A block that changes size moves every block after it.
static_assert(kR17Reals + kRealCount * kRealBytes == kChartRecord17Bytes);
static_assert(kR17Settings + kSettingsHeadBytes == kR17Words && kR17Words + kWordBytes == kR17Formats &&
              kR17Formats + kFormatBytes == kR17Reals);

// Chart types written in their older form, and what they become.
constexpr uint8_t kTypeRadar = 8, kTypeRadarOlder = 0;
constexpr uint8_t kTypeMixed = 10, kTypeMixedOlder = 5;
constexpr uint8_t kTypeFilledA = 1, kTypeFilledB = 3, kTypeFilledC = 6, kTypeAreaBars = 7;
constexpr uint8_t kKindFilled = 8;

constexpr int kSetGrid = 25, kSetScaleMode = 28, kSetGridAxis = 61, kSetPlacement2 = 73;
constexpr uint8_t kPlacementAfterLoad = 8;
// In an axis flag byte the two low bits follow the scale mode and the two top bits switch the grid
// lines, so each group is changed by mask without touching the other.
constexpr uint8_t kFlagScaleBits = 0x03, kFlagMajorGrid = 0x40, kFlagMinorGrid = 0x80;
constexpr int kSetUpperValues = 139, kSetChoiceWords = 293, kSetRects = 299;

// The sub-record head: type, chart index, pad, chart id.
constexpr int kSubHead = 6;
// 60 bytes of upper values, 6 of choice words, 32 of rectangles, 8 of placement and one type byte
// make 107.
constexpr int kSubMainPayload = 107;
constexpr int kSubSeriesPayload = 18;
constexpr int kSubSeriesFontPayload = 4;
constexpr int kSubFontSlotsPayload = 2 * kChartFontSlotCount;
// A part-formats payload of at least this size but below kChartPartFormatBytes is still accepted;
// only its first 92 bytes are then used.
constexpr int kSubPartFormatsShort = 92;
constexpr uint16_t kTextRoom = 514;

// Put together byte by byte, low byte first, so p needs no alignment: 0x30 0x2A gives 0x2A30,
// which is 10800.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The chart whose record 17 was read last, by identity: the record itself
// could go while the file is read.
struct LoadTarget {
  // False until a record 17 has found its chart, and false again after one that is skipped, so
  // that the texts following a skipped chart are dropped and do not land in the chart before it.
  bool set;
  int16_t file;
  uint8_t index;
  uint16_t id;
};
LoadTarget g_target{};

// NamedChartByIdentity takes no file; it is handed over in ChartWorkFile, which is put back before
// returning. The default chart has no dictionary entry to search for and comes straight from the
// file. The result can be null, and callers must check it.
ChartSettings* ChartOf(int16_t file, uint8_t index, uint16_t id) {
  if (index == kChartIndexDefault) return static_cast<ChartSettings*>(FileGetChartList(file));
  const int16_t work = ChartWorkFile;
  ChartWorkFile = file;
  ChartSettings* c = NamedChartByIdentity(index, id);
  ChartWorkFile = work;
  return c;
}

int16_t ReadFile() { return CurrentFile(); }

// The size is worked out again from the text, so a block given here must have been allocated at
// exactly its length plus one, as TextFromFile does. When UndoDeferFree returns 0 the block must
// not be freed here.
void TextFree(char* t) {
  if (t == nullptr) return;
  const auto n = uint16_t(std::strlen(t) + 1);
  if (UndoDeferFree(t, n) != 0) MemFree(t, n);
}

// A text of a record: converted from the file's character set and copied
// into a block of its own; null and 9218 when memory runs out.
int TextFromFile(const uint8_t* field, int size, char** out) {
  *out = nullptr;
  char text[kTextRoom];
  // A text that cannot be converted becomes an empty one. It still gets a one-byte block, so *out
  // is non-null whenever 0 is returned.
  if (!FileTextFromRecord(field, size, text, int(sizeof text))) text[0] = 0;
  const size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MemAlloc(uint16_t(n)));
  if (copy == nullptr) return msg::kOutOfMemory;
  std::memcpy(copy, text, n);
  *out = copy;
  return 0;
}

// The flag byte of each axis made to agree with its scale mode.
void ScaleBitsAgree(ChartSettings* c) {
  // A non-zero mode sets both low bits and zero clears both: flags 0x40 become 0x43 with mode 255
  // and stay 0x40 with mode 0.
  for (int a = 0; a < 3; ++a) {
    uint8_t& f = c->image[kChartSetAxisFlags + a];
    if (c->image[kSetScaleMode + a] != 0) f |= kFlagScaleBits;
    else f &= uint8_t(~kFlagScaleBits);
  }
}

// Record 18 holds the chart index, the text number, the text and a closing zero. "Sales" therefore
// makes 5 + 3 = 8 bytes, and a text too long for the record is cut so that those three extra bytes
// still fit.
int WriteText(WksRecordWriter writer, FileHandleRec* handle, uint8_t index, int n, const char* text) {
  uint8_t rec[kWksRecordDataMax];
  size_t len = std::strlen(text);
  if (len > sizeof rec - 3) len = sizeof rec - 3;
  rec[0] = index;
  rec[1] = uint8_t(n);
  std::memcpy(rec + 2, text, len);
  rec[2 + len] = 0;
  return writer(kRecChartB, handle, uint16_t(len + 3), rec, nullptr);
}

// Record 17 has to go out before the chart's texts, because ChartRecord18Read gives each text to
// the chart whose record 17 came last. A null name leaves the name field zero. The first non-zero
// writer result ends the work and is returned.
int WriteChart(const ChartSettings& c, const char* name, WksRecordWriter writer, FileHandleRec* handle) {
  uint8_t rec[kChartRecord17Bytes] = {};
  rec[0] = c.index;
  if (name != nullptr) {
    const size_t n = std::strlen(name);
    std::memcpy(rec + kR17Name, name, n < size_t(kChartNameMax) ? n : size_t(kChartNameMax));
  }
  std::memcpy(rec + kR17Settings, c.image, kSettingsHeadBytes);
  // Only the copy in the record is changed, 8 to 0 and 10 to 5; the chart keeps its type. ReadMain
  // restores the newer type from the type byte of the main sub-record.
  uint8_t& type = rec[kR17Settings + kChartImageType];
  if (type == kTypeRadar) type = kTypeRadarOlder;
  else if (type == kTypeMixed) type = kTypeMixedOlder;
  std::memcpy(rec + kR17Words, c.image + kChartSetWords, kWordBytes);
  std::memcpy(rec + kR17Formats, c.image + kChartSetFormatWords, kFormatBytes);
  std::memcpy(rec + kR17Reals, c.image + kChartImageAxisValues, kRealCount * kRealBytes);
  if (int r = writer(kRecChartA, handle, kChartRecord17Bytes, rec, nullptr)) return r;
  for (int n = 0; n < kChartTextCount; ++n)
    if (const char* t = ChartTextGet(&c, n))
      if (int r = WriteText(writer, handle, c.index, n, t)) return r;
  return 0;
}

// The callback of NameEnumerate receives nothing but the item's data, so the writer, the handle
// and the result reach it through g_write.
struct WriteWalk {
  WksRecordWriter writer;
  FileHandleRec* handle;
  int result;
};
// Points at a local of ChartRecordsWrite while its walk runs, and must not be kept beyond it.
WriteWalk* g_write = nullptr;

// Copies list entries of the payload onto the end of a record's list.
template <typename Item>
int ListAppend(Item** list, uint16_t* count, const uint8_t* payload, unsigned bytes) {
  // Bytes left over after the last whole item are ignored, and a payload shorter than one item
  // leaves the list as it is.
  const unsigned more = bytes / sizeof(Item);
  if (more == 0) return 0;
  const unsigned total = unsigned(*count) + more;
  // Tested before the size is narrowed to 16 bits for MemAlloc. On this failure and the next, the
  // old list and its count are still untouched.
  if (total * sizeof(Item) > kBlockSizeMax) return msg::kOutOfMemory;
  auto* grown = static_cast<Item*>(MemAlloc(uint16_t(total * sizeof(Item))));
  if (grown == nullptr) return msg::kOutOfMemory;
  if (*list != nullptr && *count != 0) std::memcpy(static_cast<void*>(grown), *list, *count * sizeof(Item));
  std::memcpy(reinterpret_cast<uint8_t*>(grown) + *count * sizeof(Item), payload, more * sizeof(Item));
  // The old block goes only after its items are copied. Its size is taken from the count, so a
  // list must always be allocated for exactly count items.
  if (*list != nullptr) MemFree(*list, uint16_t(*count * sizeof(Item)));
  *list = grown;
  *count = uint16_t(total);
  return 0;
}

// The caller has checked that all 107 bytes are there. They hold upper values at 0, choice words
// at 60, rectangles at 66, placement at 98 and the type at 106.
int ReadMain(ChartSettings* c, const uint8_t* p) {
  std::memcpy(c->image + kChartImagePlacement, p + 98, 8);
  const uint8_t stored = p[106];
  uint8_t& type = c->image[kChartImageType];
  // The stored type is believed only where it fits the older form from record 17: 5 with a stored
  // 10 becomes 10, 0 with a stored 8 becomes 8, but 5 with a stored 3 stays 5.
  if (stored != type) {
    if (type == kTypeMixedOlder && stored == kTypeMixed) type = kTypeMixed;
    else if (type == kTypeRadarOlder && stored == kTypeRadar) type = kTypeRadar;
  }
  ScaleBitsAgree(c);
  const uint8_t grid = c->image[kSetGrid], gridAxis = c->image[kSetGridAxis];
  // Axis 0 follows grid bit 2. Axes 1 and 2 follow bit 1, and the grid axis setting can leave one
  // of them out: grid 1 with grid axis 0 wants lines on axis 1 only, while grid 3 with grid axis 2
  // wants them on all three.
  const bool wants[3] = {(grid & 2) != 0, (grid & 1) != 0 && gridAxis != 1, (grid & 1) != 0 && gridAxis != 0};
  for (int a = 0; a < 3; ++a) {
    uint8_t& f = c->image[kChartSetAxisFlags + a];
    // An unwanted axis loses its major bit only. A wanted axis gets the major bit just when it has
    // neither, so one with minor lines alone, 0x80, stays that way.
    if (!wants[a]) f &= uint8_t(~kFlagMajorGrid);
    else if ((f & (kFlagMajorGrid | kFlagMinorGrid)) == 0) f |= kFlagMajorGrid;
  }
  std::memcpy(c->image + kSetChoiceWords, p + 60, 6);
  std::memcpy(c->image + kSetRects, p + 66, 32);
  std::memcpy(c->image + kSetUpperValues, p, 60);
  return 0;
}

int ReadSeries(ChartSettings* c, uint16_t type, const uint8_t* p, unsigned payload) {
  const int s = p[0];
  // A series number beyond the range is passed over without an error, so the rest of the file can
  // still be read.
  if (s >= kChartSeriesMax) return 0;
  // A record too short for its payload is damaged before it makes an entry.
  if ((type == kSubChartSeries && payload < kSubSeriesPayload) ||
      (type == kSubChartSeriesFont && payload < kSubSeriesFontPayload))
    return kMsgChartFileDamaged;
  if (int r = ChartSeriesEntryAdd(c, s)) return r;
  ChartSeriesEntry* e = ChartFindEntry(c, s);
  if (e == nullptr) return 0;
  const uint8_t chartType = c->image[kChartImageType];
  switch (type) {
    case kSubChartSeries:
      if (payload < kSubSeriesPayload) return kMsgChartFileDamaged;
      e->valueAxis = p[1];
      // Types 1, 3 and 6 force the filled kind. Wide series, and all series of type 7, take the
      // kind from this record; the others take it from the settings, so record 17 must have been
      // read first.
      if (chartType == kTypeFilledA || chartType == kTypeFilledB || chartType == kTypeFilledC) e->kind = kKindFilled;
      else if (s >= kGraphSeriesFirstWide || chartType == kTypeAreaBars) e->kind = p[2];
      else e->kind = c->image[kChartSetKind + s];
      std::memcpy(e->line, p + 5, 3);
      e->symbol = p[8];
      std::memcpy(e->fill, p + 9, 6);
      e->sixth = p[15];
      e->colourChoice = p[16];
      e->hatchChoice = p[17];
      return 0;
    case kSubChartLegend: {
      char* copy = nullptr;
      // The caller guarantees at least one payload byte, so the size is never negative. The new
      // legend is made before the old one is freed, and running out of memory leaves the old one
      // in place.
      if (int r = TextFromFile(p + 1, int(payload) - 1, &copy)) return r;
      TextFree(e->legend);
      e->legend = copy;
      return 0;
    }
    default:
      if (payload < kSubSeriesFontPayload) return kMsgChartFileDamaged;
      e->labelFont = Word(p + 2);
      return 0;
  }
}

}  // namespace

ChartSettings* ChartSettingsRecordAt(int16_t file) { return static_cast<ChartSettings*>(FileGetChartList(file)); }

// The file's default chart goes first and without a name, then the named charts in the
// dictionary's order. A missing default chart or dictionary is no error.
int ChartRecordsWrite(FileHandleRec* handle, WksRecordWriter writer) {
  const int16_t file = g_wksSave.fileId;
  if (const ChartSettings* c = ChartSettingsRecordAt(file))
    if (int r = WriteChart(*c, nullptr, writer, handle)) return r;
  NameDict* d = NamedChartDictionary();
  if (d == nullptr) return 0;
  WriteWalk w{writer, handle, 0};
  // The previous pointer is put back after the walk, so a walk started inside another does not
  // lose the outer one's state.
  WriteWalk* const outer = g_write;
  g_write = &w;
  NameEnumerate(d, file, [](void* data) {
    const auto* c = static_cast<const ChartSettings*>(data);
    // The error code travels in the result field, since the callback's own return value goes to
    // NameEnumerate and not to the caller.
    g_write->result = WriteChart(*c, NameItemText(c), g_write->writer, g_write->handle);
    return g_write->result != 0 ? 2 : 0;
  });
  g_write = outer;
  return w.result;
}

int ChartSettingsWrite(FileHandleRec* handle, WksRecordWriter writer) { return ChartRecordsWrite(handle, writer); }

int ChartRecord17Read(const uint8_t* data, uint16_t length) {
  if (length < kChartRecord17Bytes) return kMsgChartFileDamaged;
  const int16_t file = ReadFile();
  uint16_t& mode = ChartStateMode();
  // The mode stays on while the settings are loaded. Every later way out has to set it back to 0,
  // the early returns included.
  mode = kChartModeReading;
  ChartSettings* target = nullptr;
  const uint8_t index = data[0];
  if (index == kChartIndexDefault) {
    target = static_cast<ChartSettings*>(FileGetChartList(file));
    if (target == nullptr) {
      mode = 0;
      g_target.set = false;
      return 0;
    }
  } else {
    ChartWorkIdReset();
    char name[kChartNameMax + 1];
    if (!FileTextFromRecord(data + kR17Name, kChartNameMax + 1, name, int(sizeof name))) name[0] = 0;
    name[kChartNameMax] = 0;
    // A named chart's record without a name names nothing to read into.
    if (name[0] == 0) {
      mode = 0;
      g_target.set = false;
      return 0;
    }
    if (int r = NamedChartGetOrCreate(name, &target)) {
      mode = 0;
      g_target.set = false;
      return r;
    }
    // The chart may have been there already under this name, so it is reset before loading and
    // keeps nothing the record does not set.
    GraphRecordReset(target);
  }
  ChartSettings* const kept = CurrentChartRecord;
  // Setting 73 lies beyond the 71 bytes copied below, so this value is not overwritten by them.
  target->image[kSetPlacement2] = kPlacementAfterLoad;
  target->ownerFile = file;
  target->index = index;
  std::memcpy(target->image, data + kR17Settings, kSettingsHeadBytes);
  // ChartSettingSetTo is given only a number and a value, so the chart must be the current one
  // before the loop.
  CurrentChartRecord = target;
  int r = 0;
  // The first failure is kept in r and skips the remaining settings, but loading goes on to the
  // end so that the mode and the current chart are still restored.
  for (int n : {kSetScaleMode, kSetScaleMode + 1, kSetScaleMode + 2, kSetGrid, kSetGridAxis})
    if (r == 0) r = ChartSettingSetTo(n, target->image[n]);
  std::memcpy(target->image + kChartSetWords, data + kR17Words, kWordBytes);
  std::memcpy(target->image + kChartSetFormatWords, data + kR17Formats, kFormatBytes);
  const bool keepCurrency = g_wksPasteFlags != 0;
  for (int a = 0; a < 3; ++a) {
    // Each axis has four format bytes, and the last one is its currency: bytes 3, 7 and 11. It
    // becomes the default currency unless this is a paste and the byte is not zero.
    uint8_t& top = target->image[kChartSetFormatWords + 4 * a + 3];
    if (top == 0 || !keepCurrency) top = uint8_t(CurrencyDefaultIndex());
  }
  for (int k = 0; k < kRealCount; ++k) {
    long double v = ChartSettingReal(target, k);
    // The ten bytes are copied as they stand, then read back as a number, rounded if the switch
    // asks for it, and stored again.
    std::memcpy(target->image + kChartImageAxisValues + kRealBytes * k, data + kR17Reals + kRealBytes * k, kRealBytes);
    v = ChartSettingReal(target, k);
    ValueRoundIfSwitch(&v);
    ChartSettingRealStore(target, k, v);
  }
  mode = 0;
  g_target = {true, file, target->index, ChartImageWord(*target, kChartImageChartId)};
  GraphRefreshRequest();
  if (r == 0) r = ChartWatchesAddAll(target);
  // Only series with a data range in this file get an entry, and the blocks for part formats and
  // font slots are made along with it. The first failure ends the loop.
  for (int s = 0; r == 0 && s < kChartSeriesMax; ++s) {
    if (GraphNameLookup(ChartItemSlot(s, kGraphSubData), file, target) == nullptr) continue;
    r = ChartPartFormatsEnsure(target);
    if (r == 0) r = ChartFontSlotsEnsure(target);
    if (r == 0) r = ChartSeriesEntryAdd(target, s);
  }
  CurrentChartRecord = kept;
  return r;
}

int ChartRecord18Read(const uint8_t* data, uint16_t length) {
  if (length < 2) return kMsgChartFileDamaged;
  const int n = data[1];
  // Texts with an unknown number, or without a chart to belong to, are skipped and the reading
  // goes on.
  if (n >= kChartTextCount || !g_target.set) return 0;
  ChartSettings* c = ChartOf(g_target.file, g_target.index, g_target.id);
  if (c == nullptr) return 0;
  char* copy = nullptr;
  // The copy comes before the old text is freed, so a failure leaves the chart's text as it was. A
  // length of exactly 2 gives an empty text.
  if (int r = TextFromFile(data + 2, int(length) - 2, &copy)) return r;
  TextFree(ChartTextGet(c, n));
  ChartTextStore(c, n, copy);
  return 0;
}

int ChartSubRecordRead(const uint8_t* data, uint16_t length) {
  if (length < kSubHead) return kMsgChartFileDamaged;
  const uint16_t type = Word(data);
  if (type < kSubChartMain || type > kSubChartPointFormats) return 0;
  // Unlike record 18, a sub-record carries its chart's index and id itself, so it does not depend
  // on which record 17 came last. One whose chart is not found is skipped.
  ChartSettings* c = ChartOf(ReadFile(), data[2], Word(data + 4));
  if (c == nullptr) return 0;
  const uint8_t* p = data + kSubHead;
  const unsigned payload = length - kSubHead;
  ChartSettings* const kept = CurrentChartRecord;
  CurrentChartRecord = c;
  int r = 0;
  switch (type) {
    case kSubChartMain:
      r = payload < kSubMainPayload ? kMsgChartFileDamaged : ReadMain(c, p);
      break;
    case kSubChartFontSlots:
      if (payload < kSubFontSlotsPayload) {
        r = kMsgChartFileDamaged;
        break;
      }
      if (c->fontSlots == nullptr) c->fontSlots = static_cast<ChartFontSlots*>(MemAllocZero(sizeof(ChartFontSlots)));
      if (c->fontSlots == nullptr) {
        r = msg::kOutOfMemory;
        break;
      }
      for (int k = 0; k < kChartFontSlotCount; ++k) c->fontSlots->font[k] = Word(p + 2 * k);
      break;
    case kSubChartPartFormats: {
      if (payload < kSubPartFormatsShort) {
        r = kMsgChartFileDamaged;
        break;
      }
      r = ChartPartFormatsEnsure(c);
      if (r == 0 && c->partFormats == nullptr) r = msg::kOutOfMemory;
      // With a short payload the bytes after the first 92 keep what ChartPartFormatsEnsure left
      // there.
      if (r == 0)
        std::memcpy(c->partFormats, p, payload >= unsigned(kChartPartFormatBytes) ? kChartPartFormatBytes
                                                                                  : kSubPartFormatsShort);
      break;
    }
    // The lists' fields are packed: they are grown through copies.
    case kSubChartPartValues: {
      auto* list = c->partValues;
      uint16_t count = c->partValueCount;
      // Further records of this type add to the list and do not replace it. When ListAppend fails,
      // list and count are unchanged, so storing them back alters nothing.
      r = ListAppend(&list, &count, p, payload);
      c->partValues = list;
      c->partValueCount = count;
      break;
    }
    case kSubChartPointFormats: {
      auto* list = c->pointFormats;
      uint16_t count = c->pointFormatCount;
      r = ListAppend(&list, &count, p, payload);
      c->pointFormats = list;
      c->pointFormatCount = count;
      break;
    }
    default:
      // The series, legend and series font records arrive here. ReadSeries looks at the series
      // number before anything else, so one byte must be present.
      if (payload < 1) {
        r = kMsgChartFileDamaged;
        break;
      }
      r = ReadSeries(c, type, p, payload);
      break;
  }
  CurrentChartRecord = kept;
  return r;
}

// Carries the per-series settings over into the entries, for the series below the wide ones;
// series without an entry are passed over. The chart c stays the current one afterwards.
int ChartSeriesEntriesSync(ChartSettings* c) {
  if (c == nullptr) return 0;
  CurrentChartRecord = c;
  const uint8_t chartType = c->image[kChartImageType];
  for (int s = 0; s < kGraphSeriesFirstWide; ++s) {
    ChartSeriesEntry* e = ChartFindEntry(c, s);
    if (e == nullptr) continue;
    e->valueAxis = c->image[kChartSetValueAxis + s];
    const uint8_t kind = c->image[kChartSetKind + s];
    // The filled kind is used only if the label position setting holds 8 and the chart is type 7
    // or the series' format class is 2; otherwise the kind setting is taken as it is.
    const bool filled = c->image[kChartSetLabelPos + s] == kKindFilled &&
                        (chartType == kTypeAreaBars || ChartSeriesFormatClass(c, kind, s) == 2);
    e->kind = filled ? kKindFilled : kind;
    for (int base : {kChartSetColour, kChartSetHatch}) {
      const uint8_t want = c->image[base + s];
      const uint8_t have = base == kChartSetColour ? e->colourChoice : e->hatchChoice;
      if (want == have) continue;
      // The setting already holds the wanted value, so its lowest bit is flipped first: for 4 the
      // image gets 5, and the call then makes a real change from 5 to 4.
      c->image[base + s] = uint8_t(want ^ 1);
      if (int r = ChartSettingSetTo(base + s, want)) return r;
    }
  }
  return 0;
}

int ChartStyleChangeHook(int) { return 0; }

// Record types not listed give 0, which lets the reading go on past them.
int ChartRecordRead(uint16_t type, const uint8_t* data, uint16_t length) {
  switch (type) {
    case kRecNamedChartA: return PrintRecord15Read(data, length);
    case kRecNamedChartB: return PrintRecord16Read(data, length);
    case kRecChartA: return ChartRecord17Read(data, length);
    case kRecChartB: return ChartRecord18Read(data, length);
    default: return 0;
  }
}
