// Services of the display layer that the formatting module calls: the
// working sheet, the sheets' display records, the font cache and the
// display's part of a format journal rollback.
#pragma once

#include <cstdint>

// WorkSheetSelect (view.h): selects the working sheet; 0, or -1 for a sheet
// of no open file (no sheet is working then).
#include "view.h"
// SheetDisplayBytes: the sheet's display record as bytes and its size;
// null when the sheet has none.
uint8_t* SheetDisplayBytes(int sheet, uint16_t* size);
// DisplayJournalReplay: the display's rollback of format journal sub-kinds
// 7, 8, 11, 12, 14 and 15 (fields after the sub-kind byte).
int DisplayJournalReplay(uint8_t kind, const uint8_t* fields, uint16_t size);
// FontCacheReset: fonts are realised again after zoom, colour or mapping
// changes.
void FontCacheReset();
// DisplayRefreshRequest: asks for a repaint and marks the display changed.
void DisplayRefreshRequest();
// DisplayDefaultsGet: the module's current default attributes (32 bytes).
void DisplayDefaultsGet(uint8_t out[32]);
// PageSettingsReset: resets the current format set's page settings.
void PageSettingsReset(int printerSetup);
// FontFileTransfer: reads (kind 2) or writes (kind 16) the eight fonts of
// the current format set through the format file of that path; 0, -1 when
// the file cannot be opened, or a message.
int FontFileTransfer(const char* path, int kind);
// WorkSheetNumber: the working sheet.
int WorkSheetNumber();
// PaneMessageShow: shows a message for the pane and asks for its repaint.
void PaneMessageShow(uint16_t message);
struct DrawObject;
// DrawObjectInView: 1 when the object's cell range is within the current
// view.
int DrawObjectInView(const DrawObject* object);
// CellRefText: for a text that is a backslash and a cell address of the
// working sheet, that cell's contents as text (a label without its prefix, a
// number in its cell's format, an empty text for an empty cell or an error;
// a leading '|' skipped); any other text as it is. The answer stays valid
// until the next call.
const char* CellRefText(const char* text);
// CellTextRoom: the width a cell's text may use on the working sheet: the
// given width less the indent, extended over the following empty cells of
// the row, whose widths in characters count scale / 64 units each.
struct StyleRecord;
int16_t CellTextRoom(const StyleRecord* style, int column, int row, int16_t width, int16_t indent, int16_t scale);
