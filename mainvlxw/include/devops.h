// The output device layer: one current output device (a device context, the
// mode word saying what kind of target it is, the drawing attributes) and the
// table of 42 drawing operations through which every painter draws. Which
// table is installed decides whether calls draw directly or are recorded.
#pragma once
#include <win/gdi.h>
#include "msgnum.h"

#include <cstdint>

// ---------------------------------------------------------------- colours
// A colour index: a palette index 0-255 in the low byte; 0x4000 darkens the
// colour to three quarters of each component; 0x8000 on the line colour
// draws lines by inverting. 0xFFFF (-1) is an unset colour: nothing drawn.
using ColorIndex = uint16_t;
constexpr ColorIndex kColorDarken = 0x4000;
constexpr ColorIndex kColorInvert = 0x8000;
constexpr ColorIndex kColorUnset = 0xFFFF;
constexpr int kPaletteSize = 256;
constexpr int kBasicColors = 16;
constexpr uint8_t kPaletteWhite = 15;   // basic colour 1
constexpr uint8_t kPaletteBlack = 255;  // basic colour 0
constexpr int kUserColorCount = 18;

// The palette index of each of the 16 basic colours, in basic-colour order.
extern const uint8_t kBasicColorIndex[kBasicColors];
// The built-in palette: entry 0 white, 255 black, every entry palette-relative.
const PALETTEENTRY* BuiltinPalette();
// PaletteColorGet: RGB of palette entry n & 255 of the palette in use
// (host service 1182).
COLORREF PaletteColorGet(int n);
// LineColorRgb: RGB of basic colour n & 15 (host service 1181);
// BasicColorIndex: its palette index.
COLORREF LineColorRgb(int n);
uint8_t BasicColorIndex(int n);
// NearestPaletteIndex: the index 1-255 of the built-in palette nearest to rgb
// by the sum of absolute component differences, the lowest on a tie (host
// service 433). BasicColorNearest: the basic colour 0-15 found the same way
// (host service 434).
int NearestPaletteIndex(COLORREF rgb);
int BasicColorNearest(COLORREF rgb);
// BasicOfPaletteIndex: the nearest basic colour of a palette entry, stopping
// at the first exact match. UserColorNearest: the nearest of the first seven
// entries of the user colour list (palette indices 0 and 15 give 7).
int BasicOfPaletteIndex(int n);
int UserColorNearest(int n);
// PaletteReduce: the basic colour's palette index that a palette index
// reduces to on targets of 4 planes or fewer.
uint8_t PaletteReduce(int n);
// ColorCodeToIndex / ColorIndexToCode: the 12-bit colour codes of the older
// format side files; an unknown code gives 255, an index without a code the
// code of the nearest listed colour.
uint8_t ColorCodeToIndex(uint16_t code);
uint16_t ColorIndexToCode(int n);
// UserColorsGet / UserColorsSet: the 18-entry user colour list as one block.
void UserColorsGet(uint8_t out[kUserColorCount]);
void UserColorsSet(const uint8_t in[kUserColorCount]);
// ColorIndexRgb: the RGB of a colour index of the palette in use, darkened
// by 0x4000.
COLORREF ColorIndexRgb(ColorIndex c);

// ---------------------------------------------------------------- patterns
constexpr int kFillPatterns = 64;
constexpr int kDitherPatterns = 32;
constexpr int kGradientFirst = 60, kGradientLast = 63, kGradientBands = 32;
constexpr int kLineStyles = 8;
constexpr int kLinePatterns = 14;
// The 8 x 8 bits of a fill pattern (rows top down) of the screen or printer
// set; negative numbers -1 to -32 are the dither patterns of gradients.
const uint8_t* FillPatternBits(int pattern, bool printer);
// LineStyleMask: the 16-bit dash mask of line style 0-7.
uint16_t LineStyleMask(int style);
// LinePatternBits: the 8 rows of line pattern 0-13 (screen form).
const uint8_t* LinePatternBits(int n);
// LinePatternBrush: an 8 x 8 brush of line pattern n, its 1 bits in
// `colour` over `background`; with `complement` the rows inverted (the
// printer form).
HBRUSH LinePatternBrush(int n, COLORREF colour, COLORREF background, bool complement);

// ---------------------------------------------------------------- device
// The mode word of the current device.
constexpr uint16_t kModePane = 0x01;
constexpr uint16_t kModeWindowA = 0x04;
constexpr uint16_t kModeWindowB = 0x08;
constexpr uint16_t kModeScreenMask = 0x0F;
constexpr uint16_t kModePrinter = 0x10;
constexpr uint16_t kModeMetafile = 0x20;
constexpr uint16_t kFontNone = 9999;
constexpr uint16_t kErrNoMemory = msg::kOutOfMemory;

// The drawing attributes set through entries 29 to 34.
struct DrawAttrs {
  int16_t background;    // colour index a
  int16_t fill;          // colour index b
  int16_t pattern;       // fill pattern 0-63
  int16_t line;          // line colour index
  int16_t lineStyle;     // 0-7
  int16_t lineWidth;
  int16_t linePatternMode;  // 0, or a line pattern number + 1
};

// DeviceState: the one current output device.
struct DeviceState {
  HDC dc;
  uint16_t mode;
  HPEN pen;
  COLORREF penColor;
  int16_t brushStyle, brushColor, brushHatch;  // description of the brush
  HBRUSH brush;
  COLORREF brushRgbA, brushRgbB;  // the colours the brush was made from
  int16_t patternInForce;
  int16_t gradient;
  int16_t dpiY, dpiX, screenDpiY, screenDpiX;
  int16_t numColors, planes;
  int16_t mono;  // 8 when the target has fewer than 4 colours
  HRGN clipRegion;
  int16_t clipCache[4];  // last clip applied; -1 none
  COLORREF textColor;
  uint8_t* patternMemory;  // 80 bytes: header, two colours, 32 pattern bytes
  int16_t scaleShiftX, scaleShiftY;
  uint8_t printerLanguage;
  int16_t clipPending;
  HRGN extraClip;
  HBITMAP patternBitmap;
  const PALETTEENTRY* palette;
  bool printerPatterns;  // the fill-pattern table in use
  const void* fontRecord;
  uint16_t fontNumber;
  // Beyond the record: what the primitives read.
  HPEN penOwned;
  int16_t scrollX, scrollY;  // accumulated scroll offsets, modulo 8
  bool grayPreview;
  bool brushValid;
};
DeviceState& Device();
DrawAttrs& DeviceAttrs();

// DeviceSelect: makes dc with the mode word the current device. The same
// context only resets; another tears the previous device down first and sets
// the new one up. 9218 when set-up ran out of memory, else 0.
int DeviceSelect(HDC dc, uint16_t mode);
// OutputContextSet: dc becomes the output context with its device kind
// (kModePrinter, kModeMetafile), the painter set up for it after its set-up
// for the previous one was torn down; 0, or 9218 when it cannot be set up.
int OutputContextSet(HDC dc, uint16_t kind);
// DeviceSetUp / DeviceTearDown / DeviceReset of the current context.
int DeviceSetUp();
void DeviceTearDown();
void DeviceReset();
// DeviceIsPrinter / DeviceIsScreen / DeviceIsMetafile of the current mode.
bool DeviceIsPrinter();
bool DeviceIsScreen();
bool DeviceIsMetafile();

// DeviceSave: a whole device selection saved around nested painting. The
// save is counted: only the outermost restore selects again.
struct DeviceSaveRec {
  HDC dc;
  uint16_t mode;
  int16_t windowWidth, windowHeight;
  int16_t charWidth, rowHeight;
  uint8_t drawingState[52];
  DrawAttrs attrs;
};
void DeviceSelectionSave(DeviceSaveRec* save);
int DeviceSelectionRestore(const DeviceSaveRec* save);
int DeviceSaveDepth();

// Test and set-up switches of the device.
void DeviceWindowMetricsSet(int16_t charWidth, int16_t rowHeight);
// The switch of the print engine that lets pattern brushes follow the
// scroll offsets on metafile targets too.
void DeviceMetafileCompatibleSet(bool on);
// The switch of the drawing and chart layers for pattern lines.
void DevicePatternLinesSet(bool on);
void DeviceExtraClipSet(HRGN rgn);

// ---------------------------------------------------------------- primitives
// PenApply / BrushApply: make the current pen and brush agree with the
// drawing attributes (rebuilt only when their colours or pattern change).
void PenApply();
void BrushApply();
// PatternBrushCreate: a brush for a fill pattern with colours a (0 bits) and
// b (1 bits); see the device's rules. The caller owns the brush.
HBRUSH PatternBrushCreate(int pattern, COLORREF a, COLORREF b);
// RectFill: fills [x0, x1) x [y0, y1) with the current fill attributes.
void RectFill(int x0, int y0, int x1, int y1);
// PolygonFill: fills a polygon of at least 3 points with the fill attributes.
void PolygonFill(const POINT* points, int count);
// LineDraw: a line from (x0, y0) to (x1, y1) with the line attributes.
void LineDraw(int x0, int y0, int x1, int y1);
// PolylineDraw: segments with the same rules; closed repeats the start joint.
void PolylineDraw(const POINT* points, int count, bool closed);
// LineRectFill: fills the inclusive rectangle with the line colour.
void LineRectFill(int top, int left, int bottom, int right);
// The direct device's rectangle-fill and line hooks: rectangles it fills
// and lines it draws go through them. By default they are the painter's own
// fill and line; a print job puts the printer's in for its duration.
struct DeviceFillHooks {
  void (*fill)(int x, int y, int w, int h);
  void (*line)(int x1, int y1, int x2, int y2);
};
// PainterRectFill: the painter's own fill of (x, y) w by h, its current
// pattern and colours (RectFill); PainterLine: its own line (LineDraw).
void PainterRectFill(int x, int y, int w, int h);
void PainterLine(int x1, int y1, int x2, int y2);
// DeviceFillHooksSet: a null entry is the painter's own routine.
void DeviceFillHooksSet(const DeviceFillHooks& hooks);
const DeviceFillHooks& DeviceFillHooksGet();
// ScrollRect: scrolls the target's rectangle by dx, dy; the uncovered area
// joins `update` (when given) and the brush offsets follow the scroll.
void ScrollRect(const RECT* rect, int dx, int dy, HRGN update);
// CopyRect: BitBlt of one part of the target onto another, clip applied.
void DeviceCopyRect(int x, int y, int w, int h, int sx, int sy);
// ClipRectApply: applies the clip rectangle when it differs from the cache
// (or a printer clip is pending); ClipRectSet stores the drawing's clip.
void ClipRectApply();
// TextColorApply: the text colour, made black on monochrome targets.
void TextColorApply(COLORREF rgb);
// AbsWithSign: |v| in the low word and 0 or -1 (negative v) in the high word.
int32_t AbsWithSign(int16_t v);

// ---------------------------------------------------------------- tables
// The 42 entries of DeviceOps, in entry order. Parameters are the 16-bit
// words the recording table writes, in the order each entry takes them.
struct DeviceOps {
  int (*windowBegin)();                                               // 0
  int (*graphicsInit)(int16_t w, int16_t h, int16_t value);          // 1
  int (*graphicsReset)(int16_t keepDepth);                           // 2
  int (*graphicsSave)();                                             // 3
  int (*graphicsRestore)();                                          // 4
  int (*rectMap)(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags);  // 5
  int (*kindChoose)();                                               // 6
  int (*translate)(int16_t dx, int16_t dy);                          // 7
  int (*scale)(int16_t xn, int16_t yn, int16_t xd, int16_t yd);      // 8
  int (*concat)(const int32_t m[6]);                                 // 9
  int (*clipRestore)();                                              // 10
  int (*clipSet)(int16_t x0, int16_t y0, int16_t x1, int16_t y1);    // 11
  int (*chartOp)(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e);  // 12
  int (*rectangle)(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags);  // 13
  int (*arrowhead)(int16_t size, int16_t tx, int16_t ty, int16_t bx, int16_t by);  // 14
  int (*point)(int16_t x, int16_t y);                                // 15
  int (*curveTo)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);  // 16
  int (*unitSize)(int16_t w, int16_t h);                             // 17
  int (*lineUnit)();                                                 // 18
  int (*marker)(int16_t number, int16_t x, int16_t y, int16_t flags);  // 19
  int (*text)(int16_t font, int16_t x, int16_t y, int16_t colour, int16_t just, int16_t valign,
              int16_t width, int16_t reserved, int16_t attrs, char* text);  // 20
  int (*pageBegin)(const char* name, const uint8_t* settings, int16_t w, int16_t h);  // 21
  int (*pageEnd)();                                                  // 22
  int (*documentEnd)();                                              // 23
  int (*pathNew)();                                                  // 24
  int (*pathPaint)(int16_t flags);                                   // 25
  int (*pathClose)();                                                // 26
  int (*moveTo)(int16_t x, int16_t y);                               // 27
  int (*lineTo)(int16_t x, int16_t y);                               // 28
  int (*setBackground)(int16_t c);                                   // 29
  int (*setFill)(int16_t c);                                         // 30
  int (*setPattern)(int16_t p);                                      // 31
  int (*setLine)(int16_t c);                                         // 32
  int (*setLineStyle)(int16_t s);                                    // 33
  int (*setLineWidth)(int16_t w);                                    // 34
  int (*kindSelect)(int16_t kind);                                   // 35
  int (*axisSet)(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t flags);  // 36
  int (*axisDefault)(int16_t kind);                                  // 37
  // 38: a font of the format set defined on the device: entry number, size,
  // second size, class byte and face name.
  int (*fontDefine)(int16_t entry, int16_t size, int16_t secondSize, int16_t faceClass, const char* face);
  int (*picture)(int16_t kind, const void* data, uint32_t size);     // 39
  int (*drawOp)(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f);  // 40
  int (*object)(int16_t kind, const void* data, uint32_t size);      // 41
};
constexpr int kDeviceOpsEntries = 42;
static_assert(sizeof(DeviceOps) == kDeviceOpsEntries * sizeof(void*));

// The direct table (GdiDevice) and the recording table (RecorderDevice).
extern const DeviceOps GdiDevice;
extern const DeviceOps RecorderDevice;
// The table in place: painters call only through it.
DeviceOps& Ops();
// DeviceOpsInstall: copies the recording or the direct table into place;
// with keep the table in place is kept first for DeviceOpsRestore.
void DeviceOpsInstall(bool recording, bool keep);
void DeviceOpsRestore();
// RecordCacheReset: the recording's six cached attribute values to 0.
void RecordCacheReset();

// The line hooks of the display layer: copy within the target, fill, and a
// line given as (y0, x0, y1, x1).
struct DeviceLineHooks {
  void (*copy)(int x, int y, int w, int h, int sx, int sy);
  void (*fill)(int x0, int y0, int x1, int y1);
  void (*line)(int y0, int x0, int y1, int x1);
};
void DeviceLineHookSet();
const DeviceLineHooks& LineHooks();

// Window-level services of the direct table.
void WindowSizeSet(int16_t width, int16_t height);
void PaintWindowSet(HWND window);
HWND PaintWindow();
int DrawingBoundsReset();
// RectPath, HorizontalLineTo, VerticalLineTo: outlines through the entries.
void RectPath(POINT a, POINT b);
void HorizontalLineTo(int16_t x0, int16_t y, int16_t x1);
void VerticalLineTo(int16_t x, int16_t y0, int16_t y1);
// PointMap: maps a point through the transform, each axis by itself.
POINT PointMap(int16_t x, int16_t y);
// MarkerDrawBegin / MarkerDrawEnd nest; entry 19 draws markers between them.
void MarkerDrawBegin();
void MarkerDrawEnd();
// PreviewPaletteMap: maps a preview's 256 entries to the target's nearest
// colours; answers true (and fills out) when every mapped entry is a gray.
bool PreviewPaletteMap(HDC target, const PALETTEENTRY* in, PALETTEENTRY* out);
