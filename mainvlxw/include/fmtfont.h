// Fonts of the formatting module: the font description kept in a format
// set's font table, the realised font record the painter and the print
// engine draw with, face-name mapping for the screen and the printer, and
// the journaled changes of a file's eight fonts.
#pragma once

#include <cstdint>

#include <win/wintypes.h>

// Face classes.
constexpr uint8_t kFaceSans = 0;      // "Arial MT"
constexpr uint8_t kFaceSerif = 1;     // "TimesNewRomanPS"
constexpr uint8_t kFaceCourier = 2;   // "Courier"
constexpr uint8_t kFaceSymbol = 3;    // "Symbol"
constexpr uint8_t kFaceOther = 255;

constexpr int kFontFaceSize = 32;     // face names with their terminator
constexpr int kFileFontCount = 8;     // entries 0-7 of a font table: the file's fonts
constexpr int kFontTableMax = 4096;
constexpr uint8_t kFontEntryUsed = 0x80;
constexpr int kFontWidthCount = 256;

// Style bits of the description's style byte; the realise calls take the
// style as 0 plain, 1 bold, 2 italic, 3 bold italic.
constexpr uint8_t kFontBold = 0x01;
constexpr uint8_t kFontItalic = 0x02;

#pragma pack(push, 1)
struct FontDescription {
  uint16_t size;            // points
  uint16_t secondSize;      // 0: the same as size
  int16_t escapement;       // tenths of a degree
  int16_t orientation;
  uint8_t flags;
  uint8_t underline;        // bit 0 underline on
  uint8_t charSet;
  uint8_t pitchFamily;
  uint8_t style;            // kFontBold, kFontItalic
  uint8_t reserved[2];
  uint8_t faceClass;        // kFace...
  uint8_t underlineStyle;   // the chart text settings carry a text colour here
  char face[kFontFaceSize];
};
static_assert(sizeof(FontDescription) == 49);

// An entry of a format set's font table.
struct FontTableEntry {
  FontDescription* desc;
  uint8_t flags;            // kFontEntryUsed
};

// A realised font (a stock record has no width table).
struct FontRecord;
using FontTextOut = int (*)(FontRecord* font, int x, int y, const char* text, int n);
struct FontRecord {
  int16_t ascent;
  int16_t height;
  int16_t size;             // tenths of device units
  int16_t zero;
  int16_t averageWidth;     // stock records
  int16_t digitWidth;       // stock records
  uint8_t printer;          // 1 when made for the printer
  uint8_t realised;         // 1 when created from a description
  FontTextOut textOut;
  FontTextOut secondOut;
  int16_t lineThickness;    // size / 220, rounded
  int16_t* widths;          // the width table below, or null
  HFONT font;
  int16_t number;           // font number, or the stock number
  int16_t escapement;
  int16_t orientation;
  uint8_t style;
  int16_t overhang;
  char requested[kFontFaceSize];
  char realisedFace[kFontFaceSize];
  int16_t widthTable[kFontWidthCount];   // less the overhang
};
#pragma pack(pop)

// Targets of FontRealize.
constexpr int kFontForPrinter = 1;
constexpr int kFontForMeasure = 2;   // the screen, measuring while printing
constexpr int kFontForScreen = 3;

// Font-mapping modes (set by the display set-up).
constexpr int kNameModePsToTt = 1;   // PostScript names shown with TrueType faces
constexpr int kNameModeTtToPs = 2;

// What the display set-up gives the font layer. Tests set it directly.
struct FontSetup {
  int nameMode;               // kNameMode..., other values: no name mapping
  uint16_t displayFlags;      // bits 0-3 raster substitution, 4 printer mapping on screen, 5 printer measures
  bool noSubstBitmapFonts;    // the "NO_SUBST_BITMAP_FONTS" switch
  int printerKind;            // 3 PostScript, 1 PCL 5, else none
  bool printing;
  int zoom;                   // percent, screen
  HDC screenDC;               // null: a screen context made on demand
  HDC printerDC;              // null: no printer
  int windowsVersion;         // 0x0300 for 3.0, 0x030A for 3.1
  char fallbackFaces[8][kFontFaceSize];   // by 2 x class + TrueType-name bit
};
FontSetup* FontSetupGet();
// FontFallbackFacesLoad: the eight fallback faces from the formatting texts.
void FontFallbackFacesLoad();

// The default font set: class and size of entries 0-7.
struct FontDefault {
  uint8_t faceClass;
  uint16_t size;
};
extern const FontDefault kDefaultFontSet[kFileFontCount];
// FontFaceOfClass: the face name of classes 0-3, "" for others.
const char* FontFaceOfClass(uint8_t faceClass);
// FontClassOfFace: the class a face name gives.
uint8_t FontClassOfFace(const char* face);
// FontDescriptionDefault: entry n (0-7) of the default set.
void FontDescriptionDefault(int n, FontDescription* out);
void FontFaceSansSet(FontDescription* d);
void FontFaceSerifSet(FontDescription* d);

// [FontMapping] of the settings file.
int FontMappingLoad();      // 1 ready, 0 empty or no memory
void FontMappingFree();
const char* FontMappingLookup(const char* face);
// RasterSizesLoad: the "Helv" and "Tms Rmn" raster heights of the screen.
void RasterSizesLoad();
int RasterSizeIs(const char* face, int height);

int16_t ScaleToDeviceUnits(int16_t points, int resolution);
int16_t DeviceToPoints(int16_t units, int resolution);

// FontCreateFromDesc: a GDI font for the description at the resolution of
// the context; the stock system font and *failed = -1 when it cannot be
// made (else 0).
HFONT FontCreateFromDesc(FontDescription* d, HDC dc, int* failed);
// FontCreateZoomed: the same on the screen at a zoom (device units per 100
// points): the font is as high as ZoomedTenths says, in whole device units.
// While a font resolution is set (the preview) the zoom plays no part.
HFONT FontCreateZoomed(FontDescription* d, HDC dc, int16_t zoom, int* failed);
// ZoomedTenths: a size in points at a zoom, in tenths of device units, at
// least 30.
int ZoomedTenths(int16_t size, int16_t zoom);
// FontResolutionSet: fonts are made for this many dots an inch down instead
// of the context's (the preview draws a page smaller than its screen's
// resolution); 0 goes back to the context's.
void FontResolutionSet(int dotsPerInch);
// FontRealize: a record for the description at size (tenths of device
// units), or null; FontRecordFree gives it back.
FontRecord* FontRealize(const FontDescription* d, int style, int size, int extraRotation, int target);
void FontRecordFree(FontRecord* r);
FontRecord* StockFontRecord(int number);
// CellFontRealize: the record of font number n with style; never null.
FontRecord* CellFontRealize(int n, int style, int extraEscapement, int extraOrientation);

// CellTextMeasure: the width of a text in font number n (of the current
// format set) with style, in points, measured upright; *height gets the
// font's size in points. A number without a description measures as the
// default cell font.
int CellTextMeasure(int n, int style, const char* text, int16_t* height);

int PrinterFaceList(uint8_t* buffer, int size);
int FaceSizeList(const char* face, uint16_t* sizes, int maximum);

// The eight fonts of the current format set.
const char* FontEntryName(int n);
uint16_t FontEntrySize(int n);
int FontEntryJournal(int n);
// The fields of a font entry's journal entry after the sub-kind byte: sheet
// (8), entry number (16), size (16), second size (16), class (8), face (33).
constexpr int kFontEntryFields = 1 + 2 + 2 + 2 + 1 + 33;
// FontEntryRestore: the rollback of such an entry; entries 8 and above
// change nothing.
void FontEntryRestore(const uint8_t* fields);
int FontEntrySetFace(int n, const char* text);
int FontEntrySetSize(int n, uint16_t size);
// FontEntryRebuild: re-creates entry n's realised font.
void FontEntryRebuild(int n);
// FontSetLibrary: mode 0 with retrieve resets the eight fonts to the
// default set; mode 0 without it saves them to the default font set file;
// mode 1 asks for a file and reads or writes it (-2 when cancelled).
int FontSetLibrary(int mode, int retrieve);
constexpr int kFontFilePathMax = 160;
constexpr int kFontFileRead = 2;
constexpr int kFontFileWrite = 16;
constexpr int kFontFileCannotOpen = -1;
constexpr uint8_t kFilePromptKind = 3;
constexpr uint16_t kFontPromptRetrieve = 3685, kFontPromptSave = 3686;
constexpr uint16_t kFontPromptTextRetrieve = 3434, kFontPromptTextSave = 3435;
#pragma pack(push, 1)
struct FontFilePrompt {
  uint8_t kind;           // kFilePromptKind
  uint32_t result;
  uint16_t promptKind;
  uint16_t textNumber;
  char answer[kFontFilePathMax];
};
#pragma pack(pop)
