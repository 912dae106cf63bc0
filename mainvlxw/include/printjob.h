// The print engine: page breaks and pagination, the layout of a page, the
// cells of a printed row and the job that walks copies, column strips,
// ranges, sheets and pages through the current output device.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pagesettings.h"
#include "rangedesc.h"

// ------------------------------------------------------------ the sheet
// What the print engine reads of a sheet, in one table: the engine's cells
// by default; preview tests and benchmarks put their own in.
struct PrintCellStyle {
  uint16_t font;          // font entry of the format set (0 default)
  uint8_t attrs;          // text attribute bits (bits 13-15 of the style's word 0, shifted down)
  uint8_t halign;         // 0 none, 1 left, 2 right, 3 centre, 5 fill
  uint8_t valign;         // 0 default, 1 middle, 2 top, 3 bottom
  uint8_t edgeStyle[4];   // kEdgeTop, kEdgeBottom, kEdgeLeft, kEdgeRight: 0-9
  uint8_t edgeColour[4];  // 0-15
  uint8_t pattern;        // shading pattern, 0 none
  uint8_t shadeFore, shadeBack;  // colours of the shading
  uint8_t shadow;         // 1: the cell casts a drop shadow
  uint16_t numFormat;     // 0: the cell's effective format
};
constexpr int kEdgeTop = 0, kEdgeBottom = 1, kEdgeLeft = 2, kEdgeRight = 3;

// Kinds of cell content (as the engine classes them).
constexpr uint8_t kContentEmpty = 0, kContentLabel = 1, kContentNumber = 2, kContentFormula = 3, kContentErr = 4,
                  kContentNa = 5;
struct PrintCell {
  uint8_t kind;
  char prefix;            // a label's prefix character
  const char* text;       // a label's text (without its prefix); the value's text otherwise
  double value;
  uint8_t flags;          // content flags: 0x40 hidden; bits 1 and 4 negative numbers in colour
  PrintCellStyle style;
  uint16_t format;        // a value's effective number-format word
};
constexpr uint8_t kCellHidden = 0x40;
constexpr uint8_t kCellNegativeColour = 0x12;

struct PrintSheetOps {
  int (*select)(int sheet);                      // 0, or non-zero when it cannot be selected
  int (*hidden)(int sheet);                      // 1 hidden
  int (*columnWidth)(int sheet, int column);     // characters, 0 hidden
  uint16_t (*rowHeight)(int sheet, int row);     // points, with kRowManualBreak and kRowShadow
  void (*cell)(int sheet, int column, int row, PrintCell* out);
  int (*hasDisplayRecord)(int sheet);
  const uint8_t* (*columnBreakBits)(int sheet);  // 32 bytes, null when none
  const char* (*zeroText)(int sheet);            // null when zeros show as numbers
  int (*defaultRowHeight)();                     // points
  // The room of a cell's text: width (page units) extended over the
  // following empty cells of the row; null: the cell's run in the band.
  int16_t (*textRoom)(int sheet, int column, int row, int16_t width);
  // A value formatted into at most width characters; null: the value's text
  // cut to them.
  void (*valueText)(int sheet, int column, int row, int width, char* out, int size);
  // The display's working sheet (-1 none); null: the print engine keeps its
  // own (a sheet table of a test).
  int (*working)();
};
constexpr uint16_t kRowManualBreak = 0x4000;
constexpr uint16_t kRowShadow = 0x1000;
constexpr uint16_t kRowHeightPoints = 0x00FF;
// PrintSheetOpsSet: null puts the engine's own back.
void PrintSheetOpsSet(const PrintSheetOps* ops);
const PrintSheetOps& PrintSheet();
extern const PrintSheetOps g_engineSheetOps;

// ------------------------------------------------------------ page breaks
#pragma pack(push, 1)
struct PageBreak {
  PageBreak* next;
  uint16_t kind;          // kBreakAutomatic, kBreakManual, kBreakRangeEdge
  uint16_t page;
  uint8_t sheet;
  uint8_t rangeIndex;
  uint16_t position;      // row or column
  uint16_t spanStart, spanEnd;
};
#pragma pack(pop)
constexpr uint16_t kBreakAutomatic = 0, kBreakManual = 1, kBreakRangeEdge = 2;
constexpr int16_t kNoRangeFilter = -1;

PageBreak* RowBreakList();
PageBreak* ColumnBreakList();
int16_t& PageBreakFilter();
// PageBreakAdd: into the list sorted by sheet and position; an equal record
// (range, position, span) is updated only by an automatic break.
void PageBreakAdd(PageBreak** list, int rows, uint16_t kind, int sheet, int position, uint16_t page);
void ColumnBreakAdd(uint16_t kind, int sheet, int column, uint16_t page);
void RowBreakAdd(uint16_t kind, int sheet, int row, uint16_t page);
void PageBreakListsFree();
// PageBreakListsTake: both lists handed over and emptied; PageBreakListsPut:
// the current ones freed and the given ones installed.
void PageBreakListsTake(PageBreak** rows, PageBreak** columns);
void PageBreakListsPut(PageBreak* rows, PageBreak* columns);
PageBreak* PageBreakFind(PageBreak* start, int low, int high, int spanLow, int spanHigh);
PageBreak* PageBreakNext(int columns, PageBreak* previous);   // host service 1128
// PageBreakLinesDraw: the pane painter's dashed lines of the breaks of the
// current pane's sheet over the rows given, when its display record shows
// page breaks.
void PageBreakLinesDraw(int firstRow, int lastRow);
int RowBreakKindAt(int column, int row);
int ColumnBreakKindAt(int column, int row);
void PaginateSheet();
void PaginateAll();
int PageBreakService(int16_t n);                               // host service 441
// ColumnBreakBitsOf: the sheet's 256 manual column-break bits; null without a
// display record.
uint8_t* ColumnBreakBitsOf(int sheet);
// The working sheet of pagination and printing.
int PrintWorkSheet();
void PrintWorkSheetSet(int sheet);
// PrintWorkSheetSync: the print engine's working sheet taken from the
// display's, where the sheet table has one (at every entry from outside).
void PrintWorkSheetSync();
// The recording state 2 (a picture of a range): no automatic breaks.
void PaginationRecordingSet(int on);
int PaginationRecording();
// PrinterSetupDefault: 1, or 0 when no printer context can be made.
struct PrinterRecord;
int PrinterSetupDefault(PrinterRecord* printer);

// PrintOutputHooks: the print layer's routines around the drawing of a
// sheet block's objects: begin, origin (the block's near and far corners in
// page units, measured from the sheet's first cell) and end. The print
// layer's own keep the drawing state, clip the drawing to the block and put
// the state back.
struct PrintOutputHooks {
  void (*begin)();
  void (*origin)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void (*end)();
};
PrintOutputHooks& PrintOutputHooksGet();

// ------------------------------------------------------------ page layout
// PrintScale from the working defaults; PrintScaleUnits turns characters into
// page units.
constexpr int kDefaultCharWidth = 8, kDefaultCharHeight = 80;  // ten characters to the inch
int16_t PrintScaleUnits(int16_t characters);
struct PrintableSize {
  int16_t width, height;
};
PrintableSize PrintableSizeOf(const PageSettings& page);
// HeaderFooterPart: expands one part (up to its '|' or end) into out
// (kPageTextSize bytes, at most 511 characters); answers the position
// after the part.
const char* HeaderFooterPart(const char* text, char* out);
int16_t HeaderFooterPrint(const char* text, int16_t y);
int ColumnStripFind(int n, int* firstColumn, int* endColumn, int* width);
int StripWidestWidth(int n, int* width);
int16_t PageBegin(int16_t status, int sheet, int firstRow, int16_t offset);
int16_t PageEnd(int16_t status, int16_t offset);
int16_t PageBodyPrint(int firstColumn, int firstRow, int endColumn, int endRow, int16_t top, int target,
                      uint16_t options);
int PageInOutputWindow();
// The name of the file of the sheet being printed, for the header code '^'
// (empty when the file has no name): the file layer's by default; tests
// that have no open file put their own in.
const char* PrintFileName();
using PrintFileNameFn = const char* (*)();
void PrintFileNameSet(PrintFileNameFn fn);  // null: the file layer's

// ------------------------------------------------------------ cell rendering
constexpr int kLineStateEntries = 257;
#pragma pack(push, 1)
struct LineStateEntry {
  int16_t y, yFirst, ySecond;
  uint8_t style, colour, secondStyle;
};
#pragma pack(pop)
struct LineStateBlock {
  LineStateEntry e[kLineStateEntries];
};
extern const uint8_t LineStyleWeight[10];
extern const uint8_t LineColourPriority[16];
extern const uint8_t LineColourMap[16];
void HorizontalEdgeDraw(int16_t x1, int16_t y, int16_t x2, int kind, int colour);
void VerticalEdgeDraw(int16_t x, int16_t y1, int16_t y2, int kind, int colour);
int16_t RowPrint(int row, int16_t y, int firstColumn, int lastColumn, int firstRow, int lastRow);
// RowPrintHeight: the height RowPrint gives the row (0 for a remark row or
// one past the last).
int16_t RowPrintHeight(int row, int lastRow);
// Looking left for a label's tail stops after this many characters of widths.
constexpr int kSpillLookBack = 500;

// ------------------------------------------------------------ the job
constexpr int16_t kJobPreview = -1, kJobPrint = 0, kJobToFile = 1, kJobPicture = 2;
constexpr int kTargetRanges = 1, kTargetGraphic = 2;
constexpr uint16_t kJobObjects = 0x10, kJobAutoArea = 0x20, kJobObjectsOver = 0x40;
int RunPrintJob(int16_t mode, uint16_t options, int target, uint16_t saveNibble, int fit);
int PrintCommandGo(int16_t mode);
int PrintSettingsSave(int16_t mode);
int PrintSettingsRestore();
// The format set's print-range list: up to 256 ranges, ended by null.
constexpr int kPrintRangesMax = 256;
// PageSettingsCommit: the working page settings and numbering into the
// current format set, journaled, when they differ.
void PageSettingsCommit();
// The page status shared with the preview.
int16_t& PageStatus();
// The print state byte: kPrintStatePrinting while a job runs.
constexpr uint8_t kPrintStatePrinting = 0x40;
uint8_t PrintStateByte();

// Test seams of the job: the failures a job's set-up can meet.
enum class JobStep { SettingsSave, WorkBlocks, Context, StartDoc, ObjectExtents, Count };
void PrintJobFailInject(JobStep step);

// ------------------------------------------------------------ output dispatch
constexpr int kOutputPic = 1, kOutputCgm = 2, kOutputPrint = 3;
struct OutputArgs {
  int16_t mode;            // type 3
  const char* file;        // types 1 and 2
  int16_t width, height;   // types 1 and 2: the box
};
int OutputDispatch(int type, const OutputArgs* args);
int PicFilePlay(const char* file, int16_t width, int16_t height);
int CgmFilePlay(const char* file, int16_t width, int16_t height);
// The preview's hooks and steps are in preview.h.

// PrintPassWordGet: the print engine's pass word, 1 while it renders the
// selected drawn objects only.
uint16_t PrintPassWordGet();
