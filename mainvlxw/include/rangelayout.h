// Macro commands that lay out ranges without a dialog: sum formulas next
// to numbers (GLINTSUM), the quick sort of the data around the cell
// pointer (SORT-ASCENDING, SORT-DESCENDING) and the ready-made table
// layouts (RANGE-TEMPLATE).
#pragma once

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "fmtfont.h"
#include "rangedesc.h"

// The kinds of cells the totals and the quick sort tell apart.
constexpr int kSumKindNumber = 1, kSumKindText = 6, kSumKindBlank = 32;
constexpr uint16_t kMsgTotalsNotRange = 9313, kMsgRegionUnusable = 9330;
// The summing @function's name.
constexpr uint16_t kTextSumFunction = 5425;

// CellKindForSum: 1 a number to be summed, 32 a blank cell, 6 text or a
// date or time; ERR and NA keep their value types. A formula cell takes the
// kind of its value.
int CellKindForSum(CellAddr a);
// SumFormulaText: "@SUM(first..last)" over the two corners (the upper or
// left one written first) into out (room bytes); the text's length.
int SumFormulaText(CellAddr p, CellAddr q, char* out, int room);

// The searches of the totals: the nearest number above or to the left
// (no farther than the top row or left column the pane shows), or
// kNoAddress; and the first row or column of the unbroken run of numbers
// that ends at a cell.
CellAddr NumberAboveFind(CellAddr a);
CellAddr NumberLeftFind(CellAddr a);
unsigned NumberRunTop(CellAddr a);
unsigned NumberRunLeft(CellAddr a);

// RangeTotals: sums into the blank last row and column of each range, or
// into a blank single cell; every target is checked for protection before
// anything is written. The range, or none for the selection (or the cell
// pointer's cell). 0 or the first message.
int RangeTotals(const RangeDesc* range);
int TotalsCheckTargets(CellAddr start, CellAddr end);
int TotalsWrite(CellAddr start, CellAddr end);
int TotalsForBlock(CellAddr start, int write, CellAddr end);
void TotalsRowSums(CellAddr start, CellAddr end);
void TotalsColumnSums(CellAddr start, CellAddr end);
int TotalsSingleCell(CellAddr a);
// Macro command 3932.
int RangeTotalsCommand();

// The quick sort: order 1 ascending, 2 descending.
constexpr int kQuickSortAscending = 1, kQuickSortDescending = 2;
int QuickSort(int order);
// SortRegionFind: widens a single cell or a one-column range to the data
// region around it (two blank lines in a row end it; heading rows of a
// region found from a single cell are left out).
void SortRegionFind(CellAddr* start, CellAddr* end);
// CellBoldAndColour: whether the cell's font is bold, and its text colour.
void CellBoldAndColour(CellAddr a, int* bold, int* colour);
// QuickSortMacroBuild: the macro text that sorts the region by the key
// column in the order, played as macro input; 0 or 9218.
int QuickSortMacroBuild(CellAddr start, CellAddr end, unsigned keyColumn, int order, int singleCell);
// QuickSortMacroText: the text QuickSortMacroBuild plays, into out.
int QuickSortMacroText(CellAddr start, CellAddr end, unsigned keyColumn, int order, char* out, int room);
// MacroTextPlay: plays a text once as macro input; 0 or 9218.
int MacroTextPlay(const char* text);
// MacroTextPlayStartup: nothing to play, as the program starts (a text an
// earlier run left died with its pool).
void MacroTextPlayStartup();
// ColumnLetters: "A" to "IV" into a 4-byte buffer; the first letter.
char* ColumnLetters(unsigned column, char* buffer);
int SortAscendingCommand();
int SortDescendingCommand();

// ------------------------------------------------------------ templates
// A template kind (0-13) dresses a range as a table: the range is cut into
// nine regions by position, and each region takes the kind's cell style,
// font and, on a totals row, number format. Everything comes from the
// constant tables; every change goes through the engine's range attribute
// operations, so the journal puts the range back.
constexpr int kTemplateKinds = 14, kTemplateRegions = 9, kTemplateBands = 3;
constexpr uint16_t kMsgTemplateKind = 9324;
// The regions in reading order.
enum TemplateRegion : int {
  kRegionTopLeft = 0,
  kRegionTop = 1,
  kRegionTopRight = 2,
  kRegionLeft = 3,
  kRegionInterior = 4,
  kRegionRight = 5,
  kRegionBottomLeft = 6,
  kRegionBottom = 7,
  kRegionBottomRight = 8,
};
#pragma pack(push, 1)
struct TemplateRegionEntry {
  uint16_t present;
  RangeDesc range;
};
#pragma pack(pop)
struct TemplateRegionSet {
  TemplateRegionEntry regions[kTemplateRegions];
};
// The steps of TemplateRegionApply, done in this order.
constexpr int kTemplateStepFormat = 1, kTemplateStepStyle = 2, kTemplateStepFont = 4;
// The currency format without decimal places that totals rows take.
constexpr uint32_t kTemplateCurrencyFormat = 32;

// The constant tables: per kind and region five style words (E0-E3, and a
// fifth that is always 0), and a font entry of size (2 bytes), pitch and
// family, attribute (1 bold, 2 italic) and text colour; the row bands of
// kinds 1 and 2 for the left column, the interior and the right column.
extern const uint16_t TemplateStyleTable[kTemplateKinds][kTemplateRegions][5];
extern const uint8_t TemplateFontTable[kTemplateKinds][kTemplateRegions][5];
extern const uint16_t TemplateBandTable[2][kTemplateBands][5];

// TemplateRegionsSplit: the regions of a range (corners in any order); a
// range over several sheets gives every region all its sheets.
void TemplateRegionsSplit(const RangeDesc* range, TemplateRegionSet* out);
// TemplateStyleFromEntry: a region's style record from its five words;
// leftColumn for the regions of the first column.
StyleRecord TemplateStyleFromEntry(const uint16_t* entry, bool leftColumn);
// TemplateFaceName: the face of a template font of the family byte, by the
// font technology chosen at start-up.
const char* TemplateFaceName(uint8_t family);
// TemplateRecordsBuild: with full set, count region records of the kind
// (style, font and format word each); otherwise count band styles only
// (kind 1's, else kind 2's).
void TemplateRecordsBuild(int kind, int full, int count, StyleRecord* styles, FontDescription* fonts,
                          uint32_t* formats);
// TemplateRegionApply: the steps (format, style, font) on the range, each
// while the ones before it answered 0; 0 or the first message.
int TemplateRegionApply(const RangeDesc* range, int steps, uint32_t format, const StyleRecord* style,
                        const FontDescription* font);
// The kind routines, one per kind through TemplateKindRoutines: the plain
// pass over the regions and what the kind adds to it; 0 or the first
// message.
using TemplateKindRoutine = int (*)(int kind, const RangeDesc* range, const TemplateRegionSet* regions,
                                    const uint32_t* formats, StyleRecord* styles, const FontDescription* fonts);
int TemplateKindPlain(int kind, const RangeDesc* range, const TemplateRegionSet* regions, const uint32_t* formats,
                      StyleRecord* styles, const FontDescription* fonts);
int TemplateKindBandRows(int kind, const RangeDesc* range, const TemplateRegionSet* regions,
                         const uint32_t* formats, StyleRecord* styles, const FontDescription* fonts);
int TemplateKindBandPairs(int kind, const RangeDesc* range, const TemplateRegionSet* regions,
                          const uint32_t* formats, StyleRecord* styles, const FontDescription* fonts);
int TemplateKindFramed(int kind, const RangeDesc* range, const TemplateRegionSet* regions, const uint32_t* formats,
                       StyleRecord* styles, const FontDescription* fonts);
int TemplateKindTotalsFramed(int kind, const RangeDesc* range, const TemplateRegionSet* regions,
                             const uint32_t* formats, StyleRecord* styles, const FontDescription* fonts);
int TemplateKindCurrency(int kind, const RangeDesc* range, const TemplateRegionSet* regions,
                         const uint32_t* formats, StyleRecord* styles, const FontDescription* fonts);
extern const TemplateKindRoutine TemplateKindRoutines[kTemplateKinds];
// TemplateFramePair: the frame colour and style of a framed kind; false
// for a kind without a frame.
bool TemplateFramePair(int kind, uint8_t* colour, uint8_t* style);

// RangeTemplateApplyOne: the kind on one range: its frames inside it go,
// the kind's routine runs, and when it succeeded the columns are fitted
// (in the second pane too) and the range redrawn. 0 or the first message.
int RangeTemplateApplyOne(const RangeDesc* range, int kind);
// RangeTemplateApply: on the range, else on each range of the selection
// (the first failure ends it), else on the cell pointer's cell.
int RangeTemplateApply(const RangeDesc* range, int kind);
// Macro command 3778: the kind, then an optional range; 9324 for a kind
// outside 0-13 before anything changes.
int RangeTemplateCommand();
