// The font table of a format set: 49-byte font descriptions addressed by
// font number (eight numbered fonts with bold and italic variants, further
// fonts added on demand), the GDI fonts made from them, and the selection of
// a cell's font into the current output device. The table itself lives in
// the format set (fontTable, fontCount, fontCapacity); the slot numbers and
// the GDI font cache of each set are kept here beside it.
#pragma once
#include <win/gdi.h>

#include <cstdint>

#include "fmtfont.h"
#include "fmtstate.h"

// How this layer reads the fields of a FontDescription:
//   flags           layout kind in bits 5-7 (kFontLayoutWrap breaks lines)
//   style           kFontBold, kFontItalic, kFontUnderline
//   reserved[0]     the underline kind 1-7
//   underlineStyle  the palette index of the font's own colour
constexpr uint8_t kFontUnderline = 4;
constexpr uint8_t kFontLayoutWrap = 0x20;
constexpr int kFontTableStep = 64;
constexpr int kFontSlots = 8;
constexpr int kFontFirstFree = 32;  // numbers from here on are further fonts
constexpr int kFontBoldBit = 8, kFontItalicBit = 16;
constexpr int kFontCacheSize = 32;
constexpr int16_t kFontStockSystem = -1, kFontStockFixed = -2;
constexpr int16_t kFontCacheInvalid = 9876;
constexpr uint16_t kErrFontTableFull = 9586, kErrNoFormatSet = 9587;
constexpr uint8_t kClassSans = 0, kClassSerif = 1, kClassFixed = 2, kClassSymbol = 3, kClassScript = 4,
                  kClassDecorative = 5;

struct FontCacheEntry {
  HFONT font;
  int16_t number, size, escapement, orientation, variant;
  int16_t zoom;  // the screen zoom it was made at (0: the device's resolution)
  char face[32];
  uint16_t faceSum;
};

// What this layer keeps per format set beside its font table.
struct FontSetState {
  int16_t slotFont[kFontSlots];  // -1 when none
  FontCacheEntry cache[kFontCacheSize];  // most recently used last
  int16_t cacheCount;
};
// FontSetStateOf: the state of a format set (made on first use; null
// without a set or memory).
FontSetState* FontSetStateOf(const FormatSet* set);

// FontCheckValue: the sum of the record's 49 bytes modulo 128.
uint8_t FontCheckValue(const FontDescription* r);

// FontTableCreate: 64 entries with the eight default fonts (entry 32 a copy
// of entry 0). 0 when memory is out, else 1.
int FontTableCreate(FormatSet* t);
// FontTableFree: frees every record and the array.
void FontTableFree(FormatSet* t);
// FontTableMemoryRelease: only the records and the array, at the program's
// very end when the window system and its fonts are gone already.
void FontTableMemoryRelease(FormatSet* t);

// FontFindOrAddIn: the number of an equal record of table t (from entry 0
// with searchAll, else from 32), or the number of a new entry holding a copy;
// below 32 the answer carries 8 and 16 for the record's bold and italic.
// -1 when the table has 4096 entries or memory is out.
int FontFindOrAddIn(FormatSet* t, const FontDescription* r, bool searchAll);
// FontFindOrAdd: the same on the current format set (-1 without one); host
// service 435.
int FontFindOrAdd(const FontDescription* r, bool searchAll);
// FontSetAt: a copy of the record at a number (below 32: slot n & 7 with its
// variants), growing the table; 0, 9218 or 9586. Host service 1157.
int FontSetAt(FormatSet* t, int number, const FontDescription* r);
// FontRecordById / FontRecordIn: the record of a font number, or null. Host
// service 436 (current format set).
FontDescription* FontRecordById(int number);
FontDescription* FontRecordIn(FormatSet* t, int number);
// FontCopyToFormatSet: adds the source font (variant bits of 8-31 turned
// into attributes) to the target and marks it used; 0, 9587, 9218 or 9586.
int FontCopyToFormatSet(FormatSet* source, int number, FormatSet* target, int* out);
void FontMarkUsed(int number);
void FontsMarkUnused();
// FontNextUsed: the next entry after number with bit 7 set, or -1.
int FontNextUsed(FormatSet* t, int number);
// FontSetDefault: entries 0, 8, 16 and 24 take font n's record and flag.
void FontSetDefault(FormatSet* t, int number);
// FontFaceRequest: finds or adds (from 32) a sans-serif font of the
// technology's face with that size, bold flag and own colour.
int FontFaceRequest(int16_t size, bool bold, uint8_t colour);
int FontFaceRequestDefault();
void FontChecksumRefresh(FormatSet* t, int number);
void FontFacePostScriptSans(FontDescription* r);
void FontFacePostScriptSerif(FontDescription* r);
void FontCharsetPitch(FontDescription* r);
// FontSlotRefresh: the technology's face, the sheet's text colour, no
// attributes, the check value and the slot's number for slot 0-7.
void FontSlotRefresh(FormatSet* t, int slot);
void FontSlotsRefreshAll();
// FontsResetAllFiles: each open file selected in turn and its set's fonts
// dropped (made again from the records at their next use); the file that
// was selected and the set that was current are put back, without a
// current cell font.
void FontsResetAllFiles();
// FontListLine: the slot's 38-character line of the font list.
void FontListLine(FormatSet* t, int slot, char out[39]);
int16_t FontSizeOf(int number);
// FontPaintSize: the size the painter writes font `number` at, and the
// width fitting measures it by: its record's, 10 without a record or a size.
int FontPaintSize(int number);
int16_t SizeFourFifths(int16_t size);
void FontServiceNothing(uint16_t word);

// The display's font settings (decided at display start-up).
void FontTechnologySet(int technology);
int FontTechnology();
void FontFaceSubstitutionSet(bool on, bool defaultFontSet);
// FontDefaultFaceKeep: a default face was chosen: font 0 keeps it when the
// slots are refreshed.
void FontDefaultFaceKeep();
void FontSheetTextColourSet(uint8_t colour);
// FontStandardFace: the standard face of class 0-3 for the technology.
void FontStandardFace(int faceClass, char out[32]);

// Selecting a cell's font into the current device.
struct CellFontMetrics {
  int16_t height, ascent, avgWidth;
};
// CellFontSelect: selects font number n (attribute overrides kFontBold and
// kFontItalic add to its variant) into the device; answers the previous
// font number.
int16_t CellFontSelect(int16_t number, CellFontMetrics* metrics, uint8_t overrides);
void FontDeselect();
// FontSelectionDrop: the system font selected again and no cell font
// current, so that the set's GDI fonts can be deleted.
void FontSelectionDrop();
// FontCacheReset (declared with the display's services): drops the current
// cell font and releases the GDI fonts of the current format set.
void FontCacheInvalidate(FormatSet* t, int number);
const FontDescription* CurrentCellFontRecord();

// FontInfoFill: the metrics of font info->number.
struct FontInfo {
  int16_t number;
  int16_t lineSpacing, ascent, descent, halfAverage, extra;
};
void FontInfoFill(FontInfo* info);
// CellEditFont: the in-cell editor's font for a font number; *stock = 1 when
// the system font had to be used.
HFONT CellEditFont(int16_t number, int* stock);

// Typeface slots of the older side-file formats.
#pragma pack(push, 1)
struct TypefaceSlot {
  int16_t size;
  char face[32];
  uint8_t faceClass;
  int16_t used;
};
#pragma pack(pop)
static_assert(sizeof(TypefaceSlot) == 37);
int TypefaceSlotsBuild();
int TypefaceSlotOf(int number);
void TypefaceSlotsFree();
const TypefaceSlot* TypefaceSlots();
