// The state of the page being laid out and of the job producing it, shared by
// the job, the page layout and the cell renderer.
#pragma once
#include <cstdint>

#include "printjob.h"

#include <win/wintypes.h>

struct PrintPageState {
  PageSettings job;            // the job's copy of the page settings
  PageNumbering numbering;
  int16_t printableWidth = 0, printableHeight = 0;
  int16_t printScale = 5120;
  int16_t pageCounter = 0;     // the page being produced
  int16_t firstOutputPage = 1; // pages before it are counted, not drawn
  int16_t lastOutputPage = 9999;
  int16_t offsetX = 0;         // horizontal centring
  int16_t bodyTop = 0;
  int16_t frameWidth = 0;      // page units
  int16_t headerLine = 14;     // header line height, points
  int16_t headerBaseline = 11;
  int headerSheet = 0;
  int rangeFirstColumn = 0;    // the range's first column (non-printing rows)
  int rangeIndex = 0;
  int target = kTargetRanges;
  uint16_t options = 0;
  int16_t mode = kJobPrint;
  bool recordingMemory = false;
  bool recordingPicture = false;
  LineStateBlock* lineStates[2] = {nullptr, nullptr};  // title columns, body
  char* headerBuffer = nullptr;                         // 550 bytes
  const char* zeroText = nullptr;
  int16_t textColour = 255;
  int16_t shadowColour = 255;
  int16_t gridColour = 255;
  int16_t backgroundColour = 255;
  int16_t pictureWidth = 0, pictureHeight = 0;  // a recorded graphic's size
  bool postScript = false;                      // the job's printer language
  int16_t status = -1;
};
PrintPageState& PageState();

constexpr int kHeaderBufferSize = 550;
constexpr int kHeaderPartMax = 511;

// ------------------------------------------------------------ graphics
constexpr uint16_t kMsgNoGraphic = 4424;
constexpr int kFitActual = 5, kFitStretch = 6, kFitKeep = 7;
// Display modes of drawn objects painted over a printed page.
constexpr int kPaintPrint = 80, kPaintOnePage = 1104;
struct DrawObject;
// PrintGraphicSelected: 1 when one chart or other drawn object is selected
// on the working sheet.
int PrintGraphicSelected();
// SelectedGraphicRange: the selected object's cell range becomes the stored
// print range, and the object the one the job prints; 0, or 4424 when none
// is selected. want: the kind asked for, 0 any.
int SelectedGraphicRange(int want);
int DrawObjectMatch(const DrawObject* object, uint16_t id, uint8_t kind);
// GraphicPlace: the transformation that fits the printed object to the
// page; GraphicPlaceReset forgets the first page's measures.
void GraphicPlace(int fit, uint16_t options, int16_t mode);
void GraphicPlaceReset();
// A quadrant of a page: its rectangle in page units and its cells.
struct ObjectQuadrant {
  int16_t left, top, right, bottom;
  int firstColumn, lastColumn, firstRow, lastRow;
};
constexpr int kQuadrantTitleRows = 1, kQuadrantCorner = 2, kQuadrantBody = 4, kQuadrantTitleColumns = 8;
void ObjectsOverQuadrant(int quadrant, const ObjectQuadrant& q);
// TitleClipRegions: on a printer that is not PostScript, the cells printed
// under drawn objects are clipped to the quadrants asked for (a mask of
// kQuadrant* bits; rects holds the rectangles in the order of the bits): the
// quadrants' union, without the worksheet frame, becomes the device's clip
// region until TitleClipRelease gives back the plain page rectangle. false
// when no region was made (nothing asked, or the region cannot be made).
bool TitleClipRegions(int quadrants, const ObjectQuadrant* rects);
void TitleClipRelease();
// PrintAreaAutoExtend: with option 0x20 the first print range grows over the
// cells of the drawn objects of its sheets; answers the range that replaced
// it, or null. PrintAreaAutoRestore puts the replaced entry back.
// ObjectExtentsCollect: when the options print drawn objects, the cells
// the drawn objects of each sheet cover go into two tables, their columns
// and their rows; 0, or 4356 when the tables cannot be made.
// ObjectExtentsRelease frees them; ObjectExtentsOf answers a sheet's
// extent (false when the tables hold none for it).
struct ObjectExtent {
  uint16_t first, last;  // columns, or rows
};
uint16_t ObjectExtentsCollect(uint16_t options);
void ObjectExtentsRelease();
bool ObjectExtentsOf(int sheet, ObjectExtent* columns, ObjectExtent* rows);
struct RangeDesc;
const RangeDesc* PrintAreaAutoExtend(uint16_t options);
void PrintAreaAutoRestore();

// PrintSheetSkipped: a hidden sheet is left out of pagination and printing,
// unless the view shows hidden sheets.
bool PrintSheetSkipped(int sheet);

// CellPrintCachesReset: the renderer measures fonts again (every page).
void CellPrintCachesReset();

// Character widths into page units, from the page's left edge of the cells.
int16_t CharsToUnits(int chars);
