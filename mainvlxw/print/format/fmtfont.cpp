// Fonts: the default font set, face-name mapping, font creation and
// measurement, the face and size lists, and the journaled changes of a
// file's eight fonts.
#include "fmtfont.h"

#include <algorithm>
#include <cstring>

#include <win/gdi.h>
#include <win/user.h>

#include "dispsvc.h"
#include "error.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "pool.h"
#include "settings.h"
#include "slots.h"
#include "workdir.h"

namespace {

constexpr char kSans[] = "Arial MT";
constexpr char kSerif[] = "TimesNewRomanPS";
constexpr char kCourier[] = "Courier";
constexpr char kSymbol[] = "Symbol";
constexpr char kMappingSection[] = "FontMapping";
// Both the first size ReadList tries and the amount it adds each time the text does not fit.
constexpr int kMappingStep = 512;
constexpr int kRasterSizeMax = 8;
// In tenths of a device unit, the scale of a font record's size, so no cell font is asked for
// below 3 units.
constexpr int kMinCellHeight = 30;
// A row for each face class and a column for each name mode, the second being the one for
// kNameModePsToTt. FontFallbackFacesLoad flattens it to 2 * class + mode, the index that
// FallbackIndex works out again.
constexpr uint16_t kFaceTextFirst[4][2] = {{3447, 3444}, {3448, 3445}, {3449, 3446}, {3429, 3429}};
constexpr uint16_t kDefaultFontFile = 3432;
constexpr uint16_t kStandardSizes[] = {6, 8, 10, 12, 14, 18, 24, 32, 48, 72};

FontSetup g_setup = {0, 0, false, 0, false, 100, 0, 0, 0x030A, {}};

// [FontMapping]: keys and values as consecutive terminated texts.
char* g_mapKeys = nullptr;
uint16_t g_mapKeysSize = 0;
char* g_mapValues = nullptr;
uint16_t g_mapValuesSize = 0;

int16_t g_helvSizes[kRasterSizeMax];
int g_helvCount = 0;
int16_t g_tmsSizes[kRasterSizeMax];
int g_tmsCount = 0;

// A cache of one record, owned here. A pointer got from CellFontRealize dies when a different font
// is asked for or when FontEntryRebuild drops the entry.
FontRecord* g_cellFont = nullptr;      // the current cell font record (screen)
FontRecord* g_printerFont = nullptr;   // the printer's font while printing
// Static storage, which is why FontRecordFree turns it away.
FontRecord g_defaultRecord;            // answered when nothing can be made

void ShowMessage(uint16_t message) {
  SetError(int16_t(message));
  ReportError();
}

bool Same(const char* a, const char* b) { return WysStrCompareNoCase(a, b) == 0; }

// The configured context belongs to whoever set it, so `release` is true only for one obtained
// here. Each caller has to pass that answer on to ReleaseDC, or screen contexts leak.
HDC ScreenDC(bool* release) {
  *release = false;
  if (g_setup.screenDC) return g_setup.screenDC;
  *release = true;
  return GetDC(0);
}

}  // namespace

FontSetup* FontSetupGet() { return &g_setup; }

void FontFallbackFacesLoad() {
  for (int c = 0; c < 4; ++c)
    for (int m = 0; m < 2; ++m) {
      const char* face = FormatTextById(kFaceTextFirst[c][m]);
      // A text that cannot be found is replaced by the built-in face of the class, in both
      // columns.
      WysStrCopy(g_setup.fallbackFaces[2 * c + m], face ? face : FontFaceOfClass(uint8_t(c)), kFontFaceSize);
    }
}

// Face class, then size in points: the first entry is class 0 at 12 points, the fourth class 1 at
// 6.
const FontDefault kDefaultFontSet[kFileFontCount] = {{0, 12}, {0, 14}, {0, 24}, {1, 6},
                                                     {1, 8},  {1, 10}, {1, 12}, {3, 12}};

const char* FontFaceOfClass(uint8_t faceClass) {
  switch (faceClass) {
    case kFaceSans: return kSans;
    case kFaceSerif: return kSerif;
    case kFaceCourier: return kCourier;
    case kFaceSymbol: return kSymbol;
    default: return "";
  }
}

// An exact match against the four built-in names, unlike the case-blind Same used for mapping. Any
// other name becomes kFaceOther, for which FontFaceOfClass has only an empty text, so the name
// cannot be recovered from the class.
uint8_t FontClassOfFace(const char* face) {
  if (WysStrCompare(face, kSymbol) == 0) return kFaceSymbol;
  if (WysStrCompare(face, kCourier) == 0) return kFaceCourier;
  if (WysStrCompare(face, kSerif) == 0) return kFaceSerif;
  if (WysStrCompare(face, kSans) == 0) return kFaceSans;
  return kFaceOther;
}

void FontDescriptionDefault(int n, FontDescription* out) {
  std::memset(out, 0, sizeof *out);
  // An index outside the eight leaves a zeroed description with an empty face, not the caller's
  // old contents.
  if (n < 0 || n >= kFileFontCount) return;
  out->size = kDefaultFontSet[n].size;
  out->faceClass = kDefaultFontSet[n].faceClass;
  WysStrCopy(out->face, FontFaceOfClass(out->faceClass), sizeof out->face);
}

void FontFaceSansSet(FontDescription* d) {
  if (!d) return;
  WysStrCopy(d->face, kSans, sizeof d->face);
  d->faceClass = kFaceSans;
  d->pitchFamily = 34;
}

void FontFaceSerifSet(FontDescription* d) {
  if (!d) return;
  WysStrCopy(d->face, kSerif, sizeof d->face);
  d->faceClass = kFaceSerif;
  d->pitchFamily = 18;
}

// ---------------------------------------------------------------------------
// Face mapping
// ---------------------------------------------------------------------------

void FontMappingFree() {
  if (g_mapKeys) MemFree(g_mapKeys, g_mapKeysSize);
  if (g_mapValues) MemFree(g_mapValues, g_mapValuesSize);
  g_mapKeys = g_mapValues = nullptr;
  g_mapKeysSize = g_mapValuesSize = 0;
}

namespace {

// A list that grows in steps while the settings text does not fit, then is
// shrunk to what it holds.
bool ReadList(const char* key, char** out, uint16_t* outSize, uint16_t* used) {
  for (uint32_t size = kMappingStep; size + kMappingStep <= kBlockSizeMax; size += kMappingStep) {
    auto* b = static_cast<char*>(MemAlloc(uint16_t(size)));
    if (!b) return false;
    int n = IniGetString(kMappingSection, key, "", b, int(size));
    if (key == nullptr ? n < int(size) : n < int(size) - 1) {
      // An empty section counts as one used byte holding 0, so FontMappingLoad can test the first
      // byte to see whether there are keys.
      uint16_t keep = uint16_t(key == nullptr ? (n ? n : 1) : n + 1);
      if (key == nullptr && n == 0) b[0] = 0;
      *out = b;
      *outSize = uint16_t(size);
      *used = keep;
      return true;
    }
    // MemFree takes the size of the block, so it has to be the size allocated in this round.
    MemFree(b, uint16_t(size));
  }
  return false;
}

}  // namespace

// Answers 1 when a mapping is in force, also when it was loaded earlier; a changed section is read
// again only after FontMappingFree. The globals are set last, so each failure on the way leaves
// the mapping unloaded and FontMappingLookup returning faces unchanged.
int FontMappingLoad() {
  if (g_mapKeys) return 1;
  char* keys = nullptr;
  uint16_t keysSize = 0, keysUsed = 0;
  if (!ReadList(nullptr, &keys, &keysSize, &keysUsed)) return 0;
  if (keys[0] == 0) {
    MemFree(keys, keysSize);
    return 0;
  }
  // The values in the order of the keys.
  uint32_t valuesSize = 0;
  char value[256];
  // A first pass adds up the lengths, a second fills the block. Values "Helv" and "Courier" take 5
  // + 8 bytes, and one more for the zero that ends the list.
  for (const char* k = keys; *k; k += std::strlen(k) + 1)
    valuesSize += uint32_t(IniGetString(kMappingSection, k, "", value, sizeof value)) + 1;
  // Checked before the cast below, which would cut a larger total down to 16 bits.
  if (valuesSize + 1 > kBlockSizeMax) {
    MemFree(keys, keysSize);
    return 0;
  }
  auto* values = static_cast<char*>(MemAlloc(uint16_t(valuesSize + 1)));
  if (!values) {
    MemFree(keys, keysSize);
    return 0;
  }
  char* p = values;
  for (const char* k = keys; *k; k += std::strlen(k) + 1) {
    int n = IniGetString(kMappingSection, k, "", value, sizeof value);
    std::memcpy(p, value, size_t(n) + 1);
    p += n + 1;
  }
  *p = 0;
  // Shrunk to fit.
  if (auto* fit = static_cast<char*>(MemAlloc(keysUsed + 1))) {
    std::memcpy(fit, keys, keysUsed);
    fit[keysUsed] = 0;
    MemFree(keys, keysSize);
    keys = fit;
    keysSize = uint16_t(keysUsed + 1);
  }
  g_mapKeys = keys;
  g_mapKeysSize = keysSize;
  g_mapValues = values;
  g_mapValuesSize = uint16_t(valuesSize + 1);
  return 1;
}

// The result is either the argument itself or a pointer into the values list, so it must be copied
// before FontMappingFree. The first of several equal keys wins, and a key with an empty value maps
// to the face asked for.
const char* FontMappingLookup(const char* face) {
  if (!g_mapKeys || !face) return face;
  const char* v = g_mapValues;
  for (const char* k = g_mapKeys; *k; k += std::strlen(k) + 1, v += std::strlen(v) + 1)
    if (WysStrCompareNoCase(k, face) == 0) return *v ? v : face;
  return face;
}

namespace {

struct RasterCollect {
  int16_t* sizes;
  int* count;
};

int CollectRaster(const LOGFONT* lf, const TEXTMETRIC*, int type, LPARAM data) {
  if (!(type & RASTER_FONTTYPE)) return 1;
  auto* c = reinterpret_cast<RasterCollect*>(data);
  // GDI gives a negative height for character height, so the sign is dropped before the sizes are
  // compared. Once eight are held, further ones are passed over.
  if (*c->count < kRasterSizeMax) c->sizes[(*c->count)++] = int16_t(lf->lfHeight < 0 ? -lf->lfHeight : lf->lfHeight);
  return 1;
}

}  // namespace

// Until this has run, RasterSizeIs finds nothing and FontRealize puts no bitmap face in place of a
// scalable one. Running it again starts both lists afresh.
void RasterSizesLoad() {
  g_helvCount = g_tmsCount = 0;
  bool release;
  HDC dc = ScreenDC(&release);
  if (!dc) return;
  RasterCollect helv{g_helvSizes, &g_helvCount}, tms{g_tmsSizes, &g_tmsCount};
  EnumFonts(dc, "Helv", CollectRaster, LPARAM(&helv));
  EnumFonts(dc, "Tms Rmn", CollectRaster, LPARAM(&tms));
  if (release) ReleaseDC(0, dc);
}

int RasterSizeIs(const char* face, int height) {
  const int16_t* sizes = Same(face, "Helv") ? g_helvSizes : g_tmsSizes;
  // A face other than these two gets a count of 0, so the list chosen above is not read for it.
  int count = Same(face, "Helv") ? g_helvCount : Same(face, "Tms Rmn") ? g_tmsCount : 0;
  for (int i = 0; i < count; ++i)
    if (sizes[i] == height) return 1;
  return 0;
}

// The resolution counts only while printing: 12 points at 300 dots per inch are 50 units. On the
// screen a point is one unit at zoom 100, so 12 points at zoom 150 are 18.
int16_t ScaleToDeviceUnits(int16_t points, int resolution) {
  if (g_setup.printing) return MulDivRound(points, int16_t(resolution), 72);
  return MulDivRound(points, int16_t(g_setup.zoom), 100);
}

// The way back from ScaleToDeviceUnits. The quotient is taken in sixteenths and half a point is
// added before the last division: 16 units at zoom 150 give 170 sixteenths, then 178 / 16 = 11. A
// zero divisor answers kFmtOverflow.
int16_t DeviceToPoints(int16_t units, int resolution) {
  if (g_setup.printing) {
    if (resolution == 0) return kFmtOverflow;
    return int16_t((int32_t(units) * 16 * 72 / resolution + 8) / 16);
  }
  if (g_setup.zoom == 0) return kFmtOverflow;
  return int16_t((int32_t(units) * 16 * 100 / g_setup.zoom + 8) / 16);
}

// ---------------------------------------------------------------------------
// Creating fonts
// ---------------------------------------------------------------------------

namespace {
// 0 means that none is set; FontCreateFromDesc then asks the device context, or takes 96 without
// one.
int g_fontResolution = 0;
}  // namespace

// Points times zoom percent, in tenths of a unit: size 12 at zoom 75 gives 90, a height of 9
// units. Size 6 at zoom 25 would give 15 and is raised to 30.
int ZoomedTenths(int16_t size, int16_t zoom) {
  return std::max<int>(kMinCellHeight, MulDivRound(size, zoom, 10));
}

void FontResolutionSet(int dotsPerInch) { g_fontResolution = dotsPerInch > 0 ? dotsPerInch : 0; }

namespace {
HFONT CreateAtHeight(FontDescription* d, int16_t height, int* failed) {
  // Written into the caller's description, so the character set stays changed after the call.
  // FontRealize does the same on a copy.
  if (Same(d->face, "Wingdings") || Same(d->face, "ITC Zapf Dingbats")) d->charSet = 2;
  HFONT f = CreateFont(height, 0, d->escapement, d->orientation, (d->style & kFontBold) ? 700 : 400,
                       (d->style & kFontItalic) ? 1 : 0, 0, 0, d->charSet, 2, 0, 2, d->pitchFamily, d->face);
  if (failed) *failed = f ? 0 : -1;
  // The caller gets a usable font even on failure, so `failed` is the only sign that the face was
  // not made and that the result is a shared stock font.
  return f ? f : HFONT(GetStockObject(SYSTEM_FONT));
}
}  // namespace

HFONT FontCreateFromDesc(FontDescription* d, HDC dc, int* failed) {
  int dpi = g_fontResolution ? g_fontResolution : dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  // A negative height asks GDI for character height without internal leading: 12 points at 96 dots
  // per inch become -16.
  return CreateAtHeight(d, int16_t(-MulDivRound(int16_t(d->size), int16_t(dpi), 72)), failed);
}

HFONT FontCreateZoomed(FontDescription* d, HDC dc, int16_t zoom, int* failed) {
  // The preview makes its fonts at the resolution it draws the page at.
  if (g_fontResolution != 0 || zoom <= 0) return FontCreateFromDesc(d, dc, failed);
  // The tenths are cut off, not rounded: size 10 at zoom 75 gives 75 tenths and a font of 7 units.
  return CreateAtHeight(d, int16_t(-(ZoomedTenths(d->size, zoom) / 10)), failed);
}

namespace {

// The printer-kind and name-mode mappings; answers whether the face was
// changed by the name mode.
bool MapFace(char* face, bool forPrinter, bool rotated) {
  if (forPrinter || (g_setup.displayFlags & 0x10)) {
    if (g_setup.printerKind == 3) {
      if (Same(face, "Arial MT") || Same(face, "Helvetica")) WysStrCopy(face, "Helv", kFontFaceSize);
      else if (Same(face, "TimesNewRomanPS") || Same(face, "Times")) WysStrCopy(face, "Times", kFontFaceSize);
    } else if (g_setup.printerKind == 1 && !rotated && g_setup.windowsVersion == 0x0300) {
      if (Same(face, "Arial MT") || Same(face, "Helvetica")) WysStrCopy(face, "Univers (WN)", kFontFaceSize);
      else if (Same(face, "TimesNewRomanPS") || Same(face, "Times")) WysStrCopy(face, "CG Times (WN)", kFontFaceSize);
    }
  }
  // The second stage sees what the first one left. With printer kind 3 "Arial MT" has already
  // become "Helv", which no name below matches, so the answer is false although the face changed.
  const char* to = nullptr;
  if (g_setup.nameMode == kNameModePsToTt) {
    if (Same(face, "Arial MT")) to = "Arial";
    else if (Same(face, "TimesNewRomanPS")) to = "Times New Roman";
    else if (Same(face, "Courier")) to = "Courier New";
    else if (rotated && Same(face, "MS Sans Serif")) to = "Arial";
    else if (rotated && Same(face, "MS Serif")) to = "Times New Roman";
    if (to) {
      WysStrCopy(face, to, kFontFaceSize);
      return true;
    }
    return false;
  }
  if (g_setup.nameMode == kNameModeTtToPs) {
    if (Same(face, "Arial")) to = "Arial MT";
    else if (Same(face, "Times New Roman")) to = "TimesNewRomanPS";
    else if (Same(face, "Courier New")) to = "Courier";
  }
  // These two are bitmap faces, which GDI does not turn to an angle, so rotated text needs a
  // scalable face even when no name mode asks for one.
  if (!to && rotated && Same(face, "MS Sans Serif")) to = "Arial MT";
  if (!to && rotated && Same(face, "MS Serif")) to = "TimesNewRomanPS";
  if (to) {
    WysStrCopy(face, to, kFontFaceSize);
    return true;
  }
  return false;
}

int FallbackIndex(uint8_t faceClass) {
  int mode = g_setup.nameMode == kNameModePsToTt ? 1 : 0;
  // Classes above 3 have no pair of their own and share that of class 0. Class 2 under
  // kNameModePsToTt gives 5.
  return faceClass <= 3 ? 2 * faceClass + mode : mode;
}

int TextOutRoutine(FontRecord*, int, int, const char*, int) { return 0; }

}  // namespace

// `size` is in tenths of a device unit; style 1 is bold, 2 italic and 3 both. The extra rotation
// is added to escapement and orientation alike. The caller owns the record and gives it back
// through FontRecordFree; null means no memory or no font.
FontRecord* FontRealize(const FontDescription* d, int style, int size, int extraRotation, int target) {
  auto* r = static_cast<FontRecord*>(MemAllocZero(sizeof(FontRecord)));
  if (!r) return nullptr;
  bool forPrinter = target == kFontForPrinter;
  bool release = false;
  HDC dc = forPrinter && g_setup.printerDC ? g_setup.printerDC : ScreenDC(&release);
  int escapement = d->escapement + extraRotation;
  bool rotated = escapement != 0;
  char face[kFontFaceSize];
  // The user's own mapping comes first, so the built-in rules of MapFace work on its result.
  WysStrCopy(face, FontMappingLookup(d->face), sizeof face);
  bool mapped = MapFace(face, forPrinter, rotated);
  int height = size / 10;
  int weight = (style == 1 || style == 3) ? 700 : 400;
  BYTE italic = (style == 2 || style == 3) ? 1 : 0;
  // Bitmap faces stand in only for upright screen text and only at a height they really have,
  // since GDI would otherwise stretch them.
  if (!forPrinter && (g_setup.displayFlags & 0x0F) && !rotated) {
    if (!g_setup.noSubstBitmapFonts && (Same(face, "Arial") || Same(face, "Arial MT") || Same(face, "Helvetica"))) {
      if (RasterSizeIs("Helv", height)) WysStrCopy(face, "Helv", sizeof face);
    } else if (!g_setup.noSubstBitmapFonts &&
               (Same(face, "Times New Roman") || Same(face, "TimesNewRomanPS") || Same(face, "Times"))) {
      if (RasterSizeIs("Tms Rmn", height)) WysStrCopy(face, "Tms Rmn", sizeof face);
    }
  }
  uint8_t charSet = d->charSet;
  if (Same(face, "Wingdings") || Same(face, "ITC Zapf Dingbats")) charSet = 2;
  HFONT font = 0;
  bool stock = false;
  TEXTMETRIC tm{};
  char realised[kFontFaceSize] = "";
  // Two rounds at most: the face asked for, then the fallback of its class.
  for (int attempt = 0; attempt < 2; ++attempt) {
    font = CreateFont(int16_t(-height), 0, int16_t(escapement), int16_t(d->orientation + extraRotation), weight,
                      italic, 0, 0, charSet, 2, 0, 2, d->pitchFamily, face);
    stock = font == 0;
    if (stock) font = HFONT(GetStockObject(SYSTEM_FONT));
    HGDIOBJ old = dc ? SelectObject(dc, font) : HGDIOBJ(0);
    if (dc) {
      GetTextMetrics(dc, &tm);
      GetTextFace(dc, sizeof realised, realised);
      // The font has to be out of the context before DeleteObject below, because GDI does not
      // delete a selected one.
      SelectObject(dc, old);
    }
    // CreateFont succeeds for an unknown face by picking a near match, so only the name read back
    // tells whether the wanted face was found.
    bool differs = WysStrCompareNoCase(realised, face) != 0;
    // Another name alone is not enough to retry. The screen font must also miss the height, or a
    // mapped face come out with an ascent of 6 or less, or text of class 4 and above be rotated.
    bool retry = attempt == 0 && differs &&
                 ((!forPrinter && (g_setup.displayFlags & 0x0F) && tm.tmAscent != height) ||
                  (mapped && tm.tmAscent <= 6) || (d->faceClass >= 4 && escapement != 0));
    if (!retry) break;
    if (!stock) DeleteObject(font);
    WysStrCopy(face, g_setup.fallbackFaces[FallbackIndex(d->faceClass)], sizeof face);
    if (!face[0]) WysStrCopy(face, FontFaceOfClass(d->faceClass), sizeof face);
  }
  // Stock here means that the last CreateFont failed. The system font served only for the metrics,
  // and the caller chooses its own substitute.
  if (stock) {
    if (release) ReleaseDC(0, dc);
    MemFree(r, sizeof *r);
    return nullptr;
  }
  // Widths: on the printer's information context when the display measures
  // with it.
  HDC measure = (g_setup.displayFlags & 0x20) && g_setup.printerDC ? g_setup.printerDC : dc;
  if (measure) {
    HGDIOBJ old = SelectObject(measure, font);
    int widths[kFontWidthCount];
    // A zero width for the digit 0 is taken as a failed call, even if GDI reported success; each
    // character is then measured by itself.
    bool ok = GetCharWidth(measure, 0, kFontWidthCount - 1, widths) && widths['0'] != 0;
    for (int c = 0; c < kFontWidthCount; ++c) {
      if (!ok) {
        char ch = char(c);
        widths[c] = LOWORD(GetTextExtent(measure, &ch, 1));
      }
      // The overhang of a synthesized bold or italic is part of each GDI width. It is taken off so
      // that a sum over the table does not count it once per character.
      r->widthTable[c] = int16_t(widths[c] - tm.tmOverhang);
    }
    SelectObject(measure, old);
  }
  if (release) ReleaseDC(0, dc);
  r->ascent = tm.tmAscent;
  r->height = tm.tmHeight;
  r->size = int16_t(size);
  r->printer = forPrinter ? 1 : 0;
  // Marks the font as created here, which is what lets FontRecordFree delete it. Stock records
  // leave this at 0.
  r->realised = 1;
  r->textOut = TextOutRoutine;
  r->secondOut = d->faceClass == 6 || target == kFontForMeasure ? TextOutRoutine : nullptr;
  // The size is in tenths, so the line is one unit thick for every 22 units of height: size 440
  // gives 2.
  r->lineThickness = MulDivRound(int16_t(size), 1, 220);
  // Points into the record itself, so a copy made by assignment would still read the table of the
  // original.
  r->widths = r->widthTable;
  r->font = font;
  r->escapement = int16_t(escapement);
  r->orientation = int16_t(d->orientation + extraRotation);
  r->style = uint8_t(style);
  r->overhang = tm.tmOverhang;
  WysStrCopy(r->requested, d->face, sizeof r->requested);
  WysStrCopy(r->realisedFace, realised, sizeof r->realisedFace);
  return r;
}

void FontRecordFree(FontRecord* r) {
  if (!r || r == &g_defaultRecord) return;
  if (r->font && r->realised) DeleteObject(r->font);
  MemFree(r, sizeof *r);
}

// The record is freed like the others, but its font stays, because `realised` is left at 0. No
// width table is filled; only the average and digit widths are measured.
FontRecord* StockFontRecord(int number) {
  auto* r = static_cast<FontRecord*>(MemAllocZero(sizeof(FontRecord)));
  if (!r) return nullptr;
  r->font = HFONT(GetStockObject(number == -2 ? SYSTEM_FIXED_FONT : SYSTEM_FONT));
  r->number = int16_t(number);
  bool release;
  HDC dc = ScreenDC(&release);
  if (dc) {
    HGDIOBJ old = SelectObject(dc, r->font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    r->ascent = tm.tmAscent;
    r->height = tm.tmHeight;
    r->averageWidth = tm.tmAveCharWidth;
    r->digitWidth = int16_t(LOWORD(GetTextExtent(dc, "0", 1)));
    GetTextFace(dc, sizeof r->realisedFace, r->realisedFace);
    SelectObject(dc, old);
    if (release) ReleaseDC(0, dc);
  }
  r->textOut = TextOutRoutine;
  return r;
}

namespace {

FontRecord* DefaultRecord() {
  if (!g_defaultRecord.font) {
    g_defaultRecord.font = HFONT(GetStockObject(SYSTEM_FONT));
    g_defaultRecord.textOut = TextOutRoutine;
    // Not a valid font number, so it cannot pass for one of the set's entries.
    g_defaultRecord.number = -1;
  }
  return &g_defaultRecord;
}

// The pointer leads into the set in force, so it depends on the selected sheet and should be
// fetched again after WorkSheetSelect.
const FontDescription* DescriptionOf(int n) {
  if (!CurrentFormatSet || !CurrentFormatSet->fontTable || n < 0 || n >= CurrentFormatSet->fontCount) return nullptr;
  return CurrentFormatSet->fontTable[n].desc;
}

// The face is not compared. A changed face with the same number and size would still match, which
// is why such changes must go through FontEntryRebuild.
bool KeyMatches(const FontRecord* r, int n, int m, int style, int esc, int ori) {
  return r && r->number == n && r->size == m && r->style == style && r->escapement == esc && r->orientation == ori;
}

}  // namespace

// While printing, two fonts are kept: the printer's own in g_printerFont and a measuring one at
// screen resolution, which is the one returned. Otherwise only the screen font is made. The caller
// must not free the result.
FontRecord* CellFontRealize(int n, int style, int extraEscapement, int extraOrientation) {
  const FontDescription* d = DescriptionOf(n);
  if (!d) return DefaultRecord();
  int m;
  bool release;
  HDC screen = ScreenDC(&release);
  int screenRes = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (release) ReleaseDC(0, screen);
  if (g_setup.printing) {
    int res = g_setup.printerDC ? GetDeviceCaps(g_setup.printerDC, LOGPIXELSY) : screenRes;
    // Tenths of a printer dot: 12 points at 300 dots per inch give 500. The 64-bit product keeps
    // large sizes from overflowing before the division.
    m = int(int64_t(d->size) * 10 * res / 72);
  } else {
    m = ZoomedTenths(d->size, int16_t(g_setup.zoom));
  }
  int esc = d->escapement + extraEscapement;
  int ori = d->orientation + extraOrientation;
  if (g_setup.printing) {
    if (!KeyMatches(g_printerFont, n, m, style, esc, ori)) {
      FontRecordFree(g_printerFont);
      g_printerFont = FontRealize(d, style, m, extraEscapement, kFontForPrinter);
      if (g_printerFont) g_printerFont->number = int16_t(n);
    }
    // Measured at the screen's resolution.
    m = int(int64_t(d->size) * 10 * screenRes / 72);
    if (m < kMinCellHeight) m = kMinCellHeight;
  }
  if (!KeyMatches(g_cellFont, n, m, style, esc, ori)) {
    FontRecordFree(g_cellFont);
    g_cellFont = FontRealize(d, style, m, extraEscapement, g_setup.printing ? kFontForMeasure : kFontForScreen);
    // The failure is not cached: g_cellFont is null now, so the next call tries again.
    if (!g_cellFont) return DefaultRecord();
    g_cellFont->number = int16_t(n);
    g_cellFont->printer = 0;
  }
  // Set again on a cache hit too, from a size limited to what 16 bits hold.
  g_cellFont->lineThickness = MulDivRound(int16_t(m > 0x7FFF ? 0x7FFF : m), 1, 220);
  return g_cellFont;
}

int CellTextMeasure(int n, int style, const char* text, int16_t* height) {
  const FontDescription* d = DescriptionOf(n);
  const int length = text ? int(std::strlen(text)) : 0;
  // Without a description the text is measured in the default cell font's
  // terms: ten points high, six points a character.
  if (!d) {
    if (height) *height = 10;
    return 6 * length;
  }
  // The width along the text does not depend on the angle: measured upright,
  // at one device unit per point.
  FontDescription upright = *d;
  upright.escapement = upright.orientation = 0;
  // Size in points times 10 makes the height in units equal to the points, whatever the zoom or
  // resolution. The record is made for this call alone and leaves the cached cell font untouched.
  FontRecord* r = FontRealize(&upright, style, int(d->size) * 10, 0, kFontForMeasure);
  if (height) *height = int16_t(d->size);
  // Without a font a character counts as half the size: five characters at 12 points are 30.
  if (!r) return int(d->size) * length / 2;
  int width = 0;
  // The cast matters where char is signed: a byte above 127 would index in front of the table.
  for (int i = 0; i < length; ++i) width += r->widthTable[uint8_t(text[i])];
  FontRecordFree(r);
  return width;
}

// ---------------------------------------------------------------------------
// Face and size lists
// ---------------------------------------------------------------------------

namespace {

struct FaceCollect {
  uint8_t* buffer;
  int size;
  int used;
  bool full;
};

// Entries lie end to end: pitch and family, character set, name, terminating zero.
// FontEntrySetFace expects the same two bytes ahead of the name.
int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, int type, LPARAM data) {
  auto* c = reinterpret_cast<FaceCollect*>(data);
  if (!(type & (DEVICE_FONTTYPE | TRUETYPE_FONTTYPE))) return 1;
  // Each face once.
  for (int at = 0; at < c->used;) {
    const char* name = reinterpret_cast<const char*>(c->buffer + at + 2);
    if (WysStrCompareNoCase(name, lf->lfFaceName) == 0) return 1;
    at += 2 + int(std::strlen(name)) + 1;
  }
  int len = int(strnlen(lf->lfFaceName, LF_FACESIZE - 1));
  // An entry has to leave 35 bytes free behind it. With 50 bytes left "Courier New" takes 14 and
  // fits, while "Times New Roman" takes 18, leaves 32 and gives up the whole list: the count
  // returns to 0 and the enumeration stops.
  if (c->size - c->used - (3 + len) < 35) {
    c->used = 0;
    c->full = true;
    return 0;
  }
  c->buffer[c->used++] = lf->lfPitchAndFamily;
  c->buffer[c->used++] = lf->lfCharSet;
  std::memcpy(c->buffer + c->used, lf->lfFaceName, size_t(len));
  c->used += len;
  c->buffer[c->used++] = 0;
  return 1;
}

struct SizeCollect {
  uint16_t* sizes;
  int maximum;
  int count;
  bool standard;
  int dpi;
};

int CollectSize(const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM data) {
  auto* c = reinterpret_cast<SizeCollect*>(data);
  // A scalable face has no sizes of its own to list, so one such font ends the enumeration and
  // selects the standard sizes.
  if ((type & TRUETYPE_FONTTYPE) || ((type & DEVICE_FONTTYPE) && !(type & RASTER_FONTTYPE))) {
    c->standard = true;
    return 0;
  }
  if ((type & DEVICE_FONTTYPE) && (type & RASTER_FONTTYPE) && c->dpi > 0) {
    int h = tm ? tm->tmHeight : (lf->lfHeight < 0 ? -lf->lfHeight : lf->lfHeight);
    int hundredths = h * 7200 / c->dpi;
    // Exactly half a point goes down: 25 units at 144 dots per inch are 1250 hundredths and count
    // as 12.
    int points = hundredths / 100 + (hundredths % 100 > 50 ? 1 : 0);
    // Only a size above the last one is added, which keeps the list rising and free of duplicates;
    // a smaller size reported later is dropped.
    if (c->count < c->maximum && (c->count == 0 || points > c->sizes[c->count - 1]))
      c->sizes[c->count++] = uint16_t(points);
  }
  return 1;
}

}  // namespace

// Answers the bytes used, so 0 stands both for no faces and for a buffer too small to hold them.
int PrinterFaceList(uint8_t* buffer, int size) {
  bool release = false;
  HDC dc = g_setup.printerDC ? g_setup.printerDC : ScreenDC(&release);
  FaceCollect c{buffer, size, 0, false};
  if (dc && size > 0) EnumFonts(dc, nullptr, CollectFace, LPARAM(&c));
  if (release) ReleaseDC(0, dc);
  return c.used;
}

int FaceSizeList(const char* face, uint16_t* sizes, int maximum) {
  SizeCollect c{sizes, maximum, 0, false, 0};
  if (face && face[0] && !Same(face, kSans) && !Same(face, kSerif)) {
    bool release = false;
    HDC dc = g_setup.printerDC ? g_setup.printerDC : ScreenDC(&release);
    if (dc) {
      c.dpi = GetDeviceCaps(dc, LOGPIXELSY);
      EnumFonts(dc, face, CollectSize, LPARAM(&c));
    }
    if (release) ReleaseDC(0, dc);
  }
  // Sizes gathered before a scalable font turned up are discarded. The built-in sans and serif
  // faces skip the enumeration and come here with a count of 0.
  if (c.standard || c.count == 0) {
    c.count = 0;
    for (uint16_t s : kStandardSizes)
      if (c.count < maximum) sizes[c.count++] = s;
  }
  return c.count;
}

// ---------------------------------------------------------------------------
// The eight fonts
// ---------------------------------------------------------------------------

namespace {

FontDescription* EntryOf(int n) {
  // Limited to the eight editable fonts even if the set's own count is higher.
  if (n < 0 || n >= kFileFontCount) return nullptr;
  return const_cast<FontDescription*>(DescriptionOf(n));
}

}  // namespace

const char* FontEntryName(int n) {
  const FontDescription* d = EntryOf(n);
  return d ? d->face : "";
}

uint16_t FontEntrySize(int n) {
  const FontDescription* d = EntryOf(n);
  return d ? d->size : 0;
}

// Must run before the entry is changed, since it saves the present values. After the first byte
// come the sheet, three words (number, size, second size), the class and the face, the layout
// FontEntryRestore reads back from offset 0.
int FontEntryJournal(int n) {
  FontDescription* d = EntryOf(n);
  if (!d || !FormatJournalActive()) return 0;
  uint8_t entry[1 + kFontEntryFields] = {};
  uint8_t* p = entry + 1;
  *p++ = uint8_t(WorkSheetNumber());
  uint16_t words[3] = {uint16_t(n), d->size, d->secondSize};
  std::memcpy(p, words, sizeof words);
  p += sizeof words;
  *p++ = d->faceClass;
  std::memcpy(p, d->face, kFontFaceSize);   // the 33rd byte stays 0
  return FormatJournalRecord(entry, kFjFontEntry, sizeof entry);
}

void FontEntryRestore(const uint8_t* f) {
  uint16_t words[3];
  std::memcpy(words, f + 1, sizeof words);
  if (words[0] >= kFileFontCount) return;
  // The sheet comes first because it decides which file's set EntryOf looks in. It stays selected
  // afterwards.
  WorkSheetSelect(f[0]);
  FontDescription* d = EntryOf(words[0]);
  if (!d) return;
  d->size = words[1];
  d->secondSize = words[2];
  d->faceClass = f[7];
  std::memcpy(d->face, f + 8, kFontFaceSize);
  d->face[kFontFaceSize - 1] = 0;
  FontEntryRebuild(words[0]);
}

void FontEntryRebuild(int n) {
  if (g_cellFont && g_cellFont->number == n) {
    // The pointer is cleared at once, or the next CellFontRealize would compare its key with freed
    // memory.
    FontRecordFree(g_cellFont);
    g_cellFont = nullptr;
  }
  FontCacheReset();
}

int FontEntrySetFace(int n, const char* text) {
  FontDescription* d = EntryOf(n);
  if (!d || !text) return 0;
  int r = FontEntryJournal(n);
  // The text carries the pitch and family and the character set ahead of
  // the face, as the face list gives them.
  WysStrCopy(d->face, text + 2, sizeof d->face);
  // Kept in step with the face, because FontRealize picks its fallback by class.
  d->faceClass = FontClassOfFace(d->face);
  FontEntryRebuild(n);
  DisplayRefreshRequest();
  return r;
}

// The answer is that of the journal, 0 when it is inactive; the size is changed either way.
int FontEntrySetSize(int n, uint16_t size) {
  FontDescription* d = EntryOf(n);
  if (!d) return 0;
  int r = FontEntryJournal(n);
  d->size = size;
  FontEntryRebuild(n);
  DisplayRefreshRequest();
  return r;
}

int FontSetLibrary(int mode, int retrieve) {
  if (!CurrentFormatSet) return 0;
  char path[kFontFilePathMax] = "";
  if (mode == 0) {
    if (retrieve) {
      for (int n = 0; n < kFileFontCount; ++n) {
        FontDescription* d = EntryOf(n);
        if (!d) continue;
        // Each font is saved separately before it is overwritten, so the defaults can be taken
        // back one by one.
        FontEntryJournal(n);
        FontDescriptionDefault(n, d);
      }
      FontCacheReset();
      for (int n = 0; n < kFileFontCount; ++n) FontEntryRebuild(n);
      DisplayRefreshRequest();
      return 0;
    }
    PageSettingsReset(0);
    DirGetDefault(path);
    PathAddSeparator(path, sizeof path);
    const char* name = FormatTextById(kDefaultFontFile);
    WysStrCat(path, name ? name : "", sizeof path);
    return FontFileTransfer(path, kFontFileWrite);
  }
  // Mode 1: the user names the file.
  FontFilePrompt request{};
  request.kind = kFilePromptKind;
  request.promptKind = retrieve ? kFontPromptRetrieve : kFontPromptSave;
  request.textNumber = retrieve ? kFontPromptTextRetrieve : kFontPromptTextSave;
  int r = FormatPromptRequest(reinterpret_cast<uint8_t*>(&request));
  // Any answer but 0 from the prompt ends here, before a file is touched.
  if (r != 0) return -2;
  // The answer is used as a path next, so it is terminated whatever the prompt put there.
  request.answer[sizeof request.answer - 1] = 0;
  int e = FontFileTransfer(request.answer, retrieve ? kFontFileRead : kFontFileWrite);
  if (e == kFontFileCannotOpen) {
    ShowMessage(4407);
    return 1;
  }
  // Only a failed read gets this message. A failed write goes back to the caller as its code
  // alone.
  if (e && retrieve) {
    ShowMessage(9619);
    return e;
  }
  if (retrieve) {
    FontCacheReset();
    // The descriptions were replaced underneath the cached cell font, whose key does not show it,
    // so each number is rebuilt.
    for (int n = 0; n < kFileFontCount; ++n) FontEntryRebuild(n);
    DisplayRefreshRequest();
  }
  return e;
}
