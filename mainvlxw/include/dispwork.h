// The display layer's working-sheet services: mode codes, the status
// indicators, tones, the deferred message, and range-bounds operations.
// (WorkSheetSelect is in view.h, IndicatorFlagsChange in viewkeys.h.)
#pragma once

#include <cstdint>

#include "rangedesc.h"

// Mode codes: the command engine's modes 0-13 map to themselves; 16 while
// the edit line holds a pending entry, 17 in map view, -1 beyond 13.
constexpr int16_t kModeCodeEntry = 16, kModeCodeMapView = 17, kModeCodeNone = -1;
constexpr int kModeCodes = 14;
int16_t ModeCodeGet();
int16_t ModeIndicatorByCode(int16_t code);
int MapViewActive();

// Status-indicator bits.
constexpr uint16_t kIndCalcManual = 0x01, kIndCalcAuto = 0x02, kIndCircular = 0x04, kIndCalcPending = 0x08,
                   kIndMacro = 0x10, kIndStep = 0x20, kIndCalcRunning = 0x100;
constexpr uint16_t kIndTellNow = 0x8000;
// The texts the indicator item shows for the calculation bits.
constexpr uint16_t kIndTextCalc = 22, kIndTextPending = 24, kIndTextRunning = 25, kIndTextBoth = 26;
void IndicatorFlagsSet(uint16_t bits);
void IndicatorFlagsClear(uint16_t bits);
uint16_t IndicatorWordGet();          // host service 193
uint16_t IndicatorTextSelection();    // the first indicator text selection
uint16_t IndicatorChangedGet();       // non-zero while a change waits to be told
uint16_t IndicatorShownGet();         // the word as last told
uint16_t IndicatorForcedGet();        // bits re-announced even when unchanged
// IndicatorsCommit: tells the status bar what changed.
void IndicatorsCommit();

// Tones: nothing sounds while the switch is off.
void ToneSound(int kind);
void ToneSwitchOff();
void ToneSwitchSet(uint16_t on);
uint16_t ToneSwitchGet();             // host service 355
constexpr int kToneError = 2;

// The deferred message (request 0 none, 1 the kept text, else a message
// number), shown from the idle routine.
int RedisplayRequestSet(uint16_t request);
int RedisplayRequestText(const char* text, uint16_t request);
void DeferredMessageShow();
uint16_t RedisplayRequestGet();
void DeferredExtraTextFlag(int on);

// Range bounds: empty when a row is 0xFFFF.
int RangeBoundsIsEmpty(const RangeBounds* bounds);
int RangeBoundsInFile(const RangeBounds* bounds);
int RangeBoundsIntersect(const RangeBounds* a, const RangeBounds* b);
void RangeBoundsToDesc(RangeDesc* out, const RangeBounds* bounds);
int16_t ClampShort(int16_t value, int16_t low, int16_t high);
// PanesInvalidate: every pane of the current window selected by the mask
// (bit n pane n) that shows a sheet is repainted whole and its sheet marked
// changed; when the window shows a frame the rows of `rows` (null none) are
// marked changed on those sheets too. The window's pointer highlights are
// forgotten first.
void PanesInvalidate(uint16_t mask, const RangeBounds* rows);
// The display layer's copy of a run of one row: RowCellsFetchOnSheet reads
// the cell slots and attribute words of `count` columns from `firstColumn`
// (all empty for a row past the last, or no sheet); RowCellsFetch of the
// working sheet. RowCellSlot and CellDisplayFormat answer for column
// firstColumn + index: the slot, and the display format (the sheet default's
// for 0x7F; 118 carries bit 0x40).
void RowCellsFetchOnSheet(int sheet, int row, int firstColumn, int count);
void RowCellsFetch(int row, int firstColumn, int count);
uint32_t RowCellSlot(int index);  // a CellSlot
uint8_t CellDisplayFormat(int index);
// The packed attribute word of add-ins and the older side files (bits 0-3
// the font, bit 3 bold, 4 italic, 5-6 underline, 8-10 the text colour, 13 and
// 15 style flags, 16-18 the background colour, 19-20 the shading, 21 shadow,
// 23 a style flag, 24-31 the left, right, top and bottom lines two bits
// each); colours are codes of the first seven user colours, 7 the default.
// CellAttrPack: the word of a style record of the working sheet's format
// set. CellStyleFromPacked: the style change for the fields that `change`
// names, as a data record and a keep mask (new = old AND keep OR data); 0,
// or 9586 when a colour asks for a font the full table cannot take. While
// caching is on the last answer is kept (PackCacheReset drops it).
// CellFontIdGet: the word of a cell of the working sheet, 0 outside it
// (host service 422; CellStyleFromPacked is 439).
struct StyleRecord;
uint32_t CellAttrPack(const StyleRecord& style);
int CellStyleFromPacked(uint32_t value, uint32_t change, StyleRecord* data, StyleRecord* keep);
void PackCacheReset();
void PackCacheEnable(int on);
uint32_t CellFontIdGet(int column, int row);
// RowRangeRecord: the bounds of one whole row of the working sheet.
RangeBounds RowRangeRecord(uint16_t row);

// The display layer's host service that does nothing (361): 0.
int DisplayServiceNothing();

// WindowResized: a worksheet window's size routine after a resize; nothing
// before the display start-up; the device metrics read again when they
// changed, and a refresh while the window is split (or a pane zoomed).
void WindowResized(int metricsChanged);
