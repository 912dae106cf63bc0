// The store's single instance, shared by its read and write sides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "attrstore.h"
#include "fmtfont.h"

#include <cstring>

// AttrRunNext: the run at *at of a row's runs (a short run: its length
// byte and a one-byte word; a long run: 0, its length and a 32-bit word),
// *at moved past it; false when the row ends or the run is cut short.
inline bool AttrRunNext(const AttrRow* row, unsigned* at, unsigned* length, uint32_t* word) {
  const unsigned i = *at;
  if (i >= row->length) return false;
  if (row->runs[i] != 0) {
    if (i + 2 > row->length) return false;
    *length = row->runs[i];
    *word = row->runs[i + 1];
    *at = i + 2;
    return true;
  }
  if (i + 6 > row->length) return false;
  *length = row->runs[i + 1];
  std::memcpy(word, row->runs + i + 2, 4);
  *at = i + 6;
  return true;
}

namespace attrs {

struct LastChange {
  bool valid;
  unsigned row, column;
  int sheet;
  uint32_t word;
  AttrRow* from;
  AttrRow* result;
};

struct Store {
  bool ready = false;
  SheetAttrRecord* sheets[kAttrSheets];
  void* displays[kAttrSheets] = {};   // the window layer's display blocks
  SheetAttrRecord defaultRecord;
  AttrGroup defaultGroup;
  alignas(AttrRow) uint8_t defaultRowStore[sizeof(AttrRow) + 8] = {};
  AttrRow* defaultRow = reinterpret_cast<AttrRow*>(defaultRowStore);
  AttrRow* buckets[kAttrBuckets];
  SheetAttrRecord* current = nullptr;
  int currentSheet = 0;
  AttrGroup* currentGroup = nullptr;
  AttrRow* currentRow = nullptr;
  AttrScratchHeader scratch{0xFFFF, 0xFFFF, kAttrRowAutoHeight, 0};
  uint32_t pending = 0;
  AttrRow* lastFound = nullptr;
  LastChange lastChange{};
  uint16_t defaultHeight = 14, defaultSecond = 11, secondValue = 11;
  uint32_t namedStyles[16] = {};
  bool replayRegistered = false;
  uint8_t state = 0;   // kStateHeightsChanged
  AttrRowHeaderChange pendingHeader{};   // applied by the next row-height callback
  bool headerPending = false;
};
extern Store g_attrs;
constexpr uint8_t kStateHeightsChanged = 0x04;

void DefaultsBuild();
void ReplaysRegister();
void cachesClearAll();
void EnsureReady();
AttrRow* BucketHead(AttrRow** slot);
bool IsGroupReference(const AttrGroup* g0);
unsigned GroupReferenceNumber(const AttrGroup* g0);
// The slot's group, a reference resolved; null for a bad reference.
AttrGroup* ResolveIn(SheetAttrRecord* rec, unsigned group);
uint32_t WordInRow(const AttrRow* row, unsigned column);

// The store's blocks hold native pointers: they come from the general pool
// with room to start on an 8-byte boundary; the byte before the block tells
// how far it was moved, so the pool gets back the block it gave.
void* BlockNew(uint16_t n);
// Reached only where they are linked in, so that the store's writers need
// neither the files nor their style tables: the style record of an id on a
// sheet (set by the style tables), the word of a named style of the sheet's
// file (set by the named styles, false when the sheet has no file).
using SheetStyleFn = const StyleRecord* (*)(int sheet, unsigned id);
extern SheetStyleFn g_sheetStyleHook;
using NamedWordFn = bool (*)(int sheet, unsigned n, uint32_t* word);
extern NamedWordFn g_namedWordHook;
// The 49 bytes of a font of the sheet's file (set by the file fonts, null
// when the file has no format set or no such font).
using SheetFontFn = const uint8_t* (*)(int sheet, unsigned font);
extern SheetFontFn g_sheetFontHook;
// A format-data record kept with its file (fileattrs_kept.cpp).
int KeptRecordAdd(int16_t file, const uint8_t* data, uint16_t length);
// The fonts of a file (fileattrs_fonts.cpp): a 4080 record read for the
// file, the fonts read handed to its format set at the end of the read when
// it has one, and a style's font marked in use for the save.
int FontRecordRead(const uint8_t* data, uint16_t length, const FormatReadContext& c);
int FileFontsFinish(int16_t file);
void StyleFontMarkUsed(int16_t file, const StyleRecord& r);
// FontRecordParse: the font number and record of a 4080 record; 0 or 9628.
int FontRecordParse(const uint8_t* data, uint16_t length, unsigned* id, FontDescription* out);
// A record of a scratch table written without the journal (the combine's
// table goes before any undo could reach it).
int StylePutUnjournaled(StyleTable* t, unsigned id, const StyleRecord& r);
// SheetFormatTableMade: the style table of the sheet's file, made when the
// file has none yet; null without a file or memory.
StyleTable* SheetFormatTableMade(int sheet);
// SheetDefaultMetricsCompute: the record's first five default metrics from
// its default word's style and that style's font (the font's own colour,
// colour value B, the alignment and the 2-bit field of the style, the font
// id); a sheet default without a style has the start-up values.
constexpr uint16_t kDefaultMetricText = 255, kDefaultMetricColourB = 15, kDefaultMetricFont = 32;
void SheetDefaultMetricsCompute(int sheet, SheetAttrRecord* rec);
// CurrencyWordFix: a currency word without a currency index in its style
// gets the default index.
int CurrencyWordFix(uint32_t* word, StyleTable* t);
// The combine of a file's attributes (fileattrs_combine.cpp): whether one
// is set up, and the records of the incoming file that it keeps.
bool CombineActive();
int CombineStylePage(unsigned id, const StyleRecord& r);
int CombineFontStore(unsigned id, const FontDescription& r);
int CombineSharedStore(unsigned sheet, unsigned first, unsigned count, unsigned source);
int CombineRowStore(unsigned sheet, unsigned row, const uint8_t* data, uint16_t length);
void BlockFreeNow(void* p, uint16_t n);
int BlockFreeDeferred(void* p, uint16_t n);

// AttrRowRunsDecode: the columns of a row record of n bytes, its runs of
// attribute words from byte 4 on (a word with the top bit has a repeat
// count byte after it, one less than its columns), each word passed
// through fix (which answers 0 or an error) before it fills its columns;
// a record cut short or running past the last column is bad.
constexpr uint32_t kRunRepeat = 0x80000000u;
template <class Fix>
int AttrRowRunsDecode(const uint8_t* d, unsigned n, uint32_t* out, unsigned columns, int bad, Fix fix) {
  unsigned column = 0;
  for (unsigned at = 4; at < n;) {
    if (at + 4 > n) return bad;
    uint32_t v = uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
    at += 4;
    unsigned repeat = 1;
    if (v & kRunRepeat) {
      if (at + 1 > n) return bad;
      repeat = unsigned(d[at++]) + 1;
      v &= ~kRunRepeat;
    }
    if (column + repeat > columns) return bad;
    if (int e = fix(&v)) return e;
    for (unsigned i = 0; i < repeat; ++i) out[column++] = v;
  }
  return 0;
}

}  // namespace attrs
