// The dialog manager's static texts (classes 11 and 52) and their drawn
// variants: the samples that preview what a formatting dialog will do while
// the user changes it, line-style swatches, the style gallery's preview,
// fixed pictures and the page-orientation preview. Every such control owns a
// window of class "Gimstatic" or "GimWysbygi", superclasses of "static".
//
// Also the drawing of owner-drawn list and combo items as samples (colours,
// patterns, border lines, texts) that the list classes hand over.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "dlgmgr.h"

struct DRAWITEMSTRUCT;

constexpr uint8_t kClassStatic = 11, kClassStaticWide = 52;
constexpr const char* kGimstaticClass = "Gimstatic";
constexpr const char* kGimWysbygiClass = "GimWysbygi";

// Style word (style B bits 0-15): bit 0 set makes a drawn variant, whose
// kind is the word with bit 0 cleared. Style B bit 16: the text in a
// normal-weight copy of the window's font.
enum SampleKind : uint16_t {
  kSampleFont = 2, kSampleNumber = 4, kSampleCell = 8, kSampleObject = 32, kSampleLine = 64,
  kSampleLineMarker = 256, kSampleSwatch = 512, kSampleGallery = 1024, kSamplePicture = 2048,
  kSampleInterfaceFont = 4096, kSampleOrientation = 8192, kSamplePicture248 = 0x4000,
  kSamplePictureBase = 0x8000,
};
constexpr uint32_t kStaticStyleDrawn = 0x0001;
constexpr uint32_t kStaticNormalWeight = 0x00010000;
uint16_t SampleKindOf(const DlgControl* control);   // 0 for a plain static text

// Messages of the class beyond the dialog manager's own.
constexpr uint16_t kStaticSetText = 12, kStaticGetText = 13, kStaticTextLength = 14,
                   kStaticSetFromRecord = 2080, kStaticCopyText = 2086, kStaticCopyFrom = 2110,
                   kStaticLinkedChanged = 2131, kStaticElementOf = 2045;
// The item number of the first paint: every linked control is read, nothing drawn.
constexpr uint16_t kSampleReadAll = 99;

int32_t DlgStaticClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam);
LRESULT CALLBACK GimStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// StaticClassRegister: both window classes, once until unregistered; 0, or
// -500 with message 9469 set.
int32_t StaticClassRegister(HINSTANCE instance);
void StaticClassUnregister(HINSTANCE instance);
int StaticClassRegistered();
// StaticAttach: the control's window found by its id in the dialog window,
// its private record made; -10 when the dialog has no such window.
int32_t StaticAttach(DlgControl* control);
// StaticGreyTextPaint: the window's text, mnemonic markers removed, greyed
// at the top left; the window is validated.
void StaticGreyTextPaint(HWND window, HDC dc);
// MnemonicStrip: `text` without its '&' markers (the character after each
// kept, so "&&" gives "&") into out (size bytes with the terminator);
// answers the length.
int MnemonicStrip(const char* text, char* out, int size);
// The window's control element and private record (null when none).
DlgControl* StaticElementOf(HWND window);
void* StaticRecordOf(HWND window);

// ---------------------------------------------------------------- records
// Colour fields are RGB values; -1 means no value and suppresses the
// drawing that needs it.
#pragma pack(push, 1)
struct FontSampleRecord {
  char face[33];
  uint16_t size;
  int32_t text;
  int32_t backB;
  int32_t backA;
  int16_t pattern;
  uint8_t attributes;       // kFontSample...
  uint8_t underlineStyle;   // 1 double, 2 thick, other single
  uint16_t initialised;
  uint8_t faceInfoValid;
  uint8_t pitchFamily;
  uint8_t charSet;
};
struct NumSampleRecord {
  uint16_t decimals;
  uint8_t currency;
  uint8_t dateSelection;
  uint8_t timeSelection;
  uint16_t format;          // bits 0-6 the format code, bit 9 parentheses
  uint16_t initialised;
  int16_t position;         // in the format-code table, -1 for no format
  char text[512];
  uint8_t fromCell;
  int16_t fixed;
};
struct SidePair {
  uint8_t style;
  uint8_t colour;
};
struct CellSampleRecord {
  int32_t text;
  int32_t background;
  int32_t patternColour;
  int16_t pattern;
  SidePair outline, left, right, top, bottom;
  uint8_t frameStyle;
  uint8_t frameColour;
  int32_t gridColour;
  uint8_t gridShown;
  uint16_t initialised;
  uint8_t flags;            // kCellSample...
  char text1[10];
  char text2[10];
};
struct SwatchRecord {
  int16_t rect[4];
  uint8_t pressed;
  uint8_t selected;
  uint8_t highlighted;
  uint8_t style;
  int32_t colour;
  int32_t background;
  uint8_t rectKnown;
  uint8_t loaded;
  uint8_t fromHolder;
};
struct OrientSampleRecord {
  uint8_t initialised;
  int16_t selection;
  HBITMAP pages[2];
  char* labels[2];
  HFONT labelFont;
};
#pragma pack(pop)
static_assert(sizeof(FontSampleRecord) == 56, "font sample record layout");
static_assert(sizeof(NumSampleRecord) == 526, "number-format sample record layout");
static_assert(sizeof(CellSampleRecord) == 54, "cell-format sample record layout");

constexpr uint8_t kFontSampleBold = 0x01, kFontSampleItalic = 0x02, kFontSampleUnderline = 0x04,
                  kFontSampleNormal = 0x08;
constexpr uint8_t kCellSampleOutline = 0x01, kCellSampleLeft = 0x02, kCellSampleRight = 0x04,
                  kCellSampleTop = 0x08, kCellSampleBottom = 0x10, kCellSampleFrame = 0x20,
                  kCellSampleNegativeRed = 0x40;

// The format codes by table position (0-10 the plain formats, 11-15 the
// dates, 16-19 the times).
constexpr int kNumSampleCodes = 20;
extern const uint16_t kNumSampleCodeTable[kNumSampleCodes];

// Updates of the samples, by the item of the linked control that changed:
// 1 when something changed that shows.
int NumSampleUpdate(DlgControl* control, NumSampleRecord* r, uint16_t item);
int NumSampleCodeUpdate(DlgControl* control, NumSampleRecord* r);
int NumSampleDecimalsUpdate(DlgControl* control, NumSampleRecord* r);
int NumSampleParensUpdate(DlgControl* control, NumSampleRecord* r);
int FontSampleUpdate(DlgControl* control, FontSampleRecord* r, uint16_t item);
void FontSampleColorsInit(FontSampleRecord* r);
int CellSampleUpdate(DlgControl* control, CellSampleRecord* r, uint16_t item);
int CellSampleFlagsUpdate(DlgControl* control, CellSampleRecord* r, uint16_t item);
int SwatchValuesLoad(DlgControl* control, SwatchRecord* r, int mask, int selecting);

// The drawing of each variant into the window's DC (client coordinates).
void NumSampleDraw(DlgControl* control, NumSampleRecord* r, HDC dc, int painting);
void FontSampleDraw(DlgControl* control, FontSampleRecord* r, HDC dc);
void CellSampleDraw(DlgControl* control, CellSampleRecord* r, HDC dc);
void SwatchDraw(DlgControl* control, SwatchRecord* r, HDC dc);
void SwatchHighlight(SwatchRecord* r, HDC dc, int on);
void OrientSampleDraw(DlgControl* control, OrientSampleRecord* r, HDC dc);
void GalleryPreviewPaint(DlgControl* control, HDC dc);
void SampleBackgroundFill(HDC dc, const RECT* rect);
// The gallery library's handle (0 while none is loaded); the command that
// closes the gallery dialog frees it.
HINSTANCE* GalleryLibrarySlot();

// SampleRectGrow: the rectangle grown by dx and dy on each side (shrunk
// when negative).
inline void SampleRectGrow(RECT* r, int dx, int dy) {
  r->left = static_cast<int16_t>(r->left - dx);
  r->right = static_cast<int16_t>(r->right + dx);
  r->top = static_cast<int16_t>(r->top - dy);
  r->bottom = static_cast<int16_t>(r->bottom + dy);
}

// LinkedColorGet: linked control n's colour as RGB, -1 when it has none.
int32_t LinkedColorGet(const DlgControl* control, int n);
// SidePairGet: the line style and colour index a side check box holds.
SidePair SidePairGet(const DlgControl* control, int n);
// SidePairHeavier: of two lines the one with the heavier style, on equal
// styles the one in the stronger colour, else the first.
SidePair SidePairHeavier(SidePair a, SidePair b);

// ---------------------------------------------------------------- sample items

// SampleItemMessage: WM_MEASUREITEM and WM_DRAWITEM of an owner-drawn item
// of the control; answers 1.
int32_t SampleItemMessage(DlgControl* control, uint16_t message, void* structure);
void SampleItemDraw(DlgControl* control, const DRAWITEMSTRUCT* item, const RECT* rect);
void SampleItemBackground(DlgControl* control, const DRAWITEMSTRUCT* item, const RECT* rect, int withSample);
// SampleItemKind: the sample kind of a list or combo control (the high
// byte of its style word).
uint8_t SampleItemKind(const DlgControl* control);
// LineStyleDraw: a border line of style 1-8; 0, or -500 after message 9469
// for another style.
int LineStyleDraw(HDC dc, const RECT* rect, int style, COLORREF colour, COLORREF background, int vertical,
                  int centred);
void PatternSampleDraw(HDC dc, HWND window, const RECT* rect, int foreground, int background, int pattern);
COLORREF SampleTextColour(int selected);
// The palette index 1-255 nearest an RGB colour.
int SamplePaletteNearest(COLORREF colour);
// The pattern colours of the palette pop-ups (defaults 255 and 0).
void SamplePatternColoursSet(int foreground, int background);

// Between the class and its variants: the first-paint and update work of
// each drawn kind, the swatch's mouse, the release of a record's objects.
void SamplePaint(DlgControl* control, HWND window, HDC dc, const RECT* paint);
void SampleLinkedChanged(DlgControl* control, HWND window, uint16_t item);
void SwatchMouse(DlgControl* control, HWND window, UINT message, LPARAM point);
void CellSampleGridInit(CellSampleRecord* r);
void OrientSampleRelease(OrientSampleRecord* r);
