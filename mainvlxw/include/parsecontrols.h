// The data parse dialog's format line (class 58, an edit control) and its
// preview (class 59, a list box): the first rows of the input column shown
// under the format line in a fixed-pitch font, so that each character of
// the line stands over the columns it describes, and one horizontal scroll
// bar (class 60) that moves both. The format line finds its partners by
// their ids in the same dialog.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "celltypes.h"
#include "editline.h"
#include "gimlist.h"

struct DlgControl;

constexpr uint8_t kClassFormatLine = 58, kClassParsePreview = 59;
constexpr uint16_t kParsePreviewId = 111, kParseScrollBarId = 112, kParseInputId = 104;

// Messages of the two classes beyond the dialog manager's own.
enum ParseControlMessage : uint16_t {
  kParseScrollOffset = 2100, kParseScrollRange = 2102, kParseScrollPage = 2104, kParseRefresh = 2106, kParseFromInput = 2107,
};

constexpr int kParseRows = 4;
constexpr uint16_t kParseRowBytes = 513;
constexpr uint16_t kFormatLineLimit = 256;
constexpr uint16_t kFormatLineInitial = 513;
constexpr int32_t kParsePartnerMissing = -10;

// The format line's private data: the edit control's data, then its
// partners and the horizontal state it shares with them.
struct FormatLineData {
  EditData edit;
  DlgControl* preview;     // control 111, null until found
  DlgControl* scrollBar;   // control 112
  DlgControl* input;       // control 104
  uint16_t widest;         // longest row of the preview, label prefix not counted
  uint16_t range;          // largest horizontal offset
  uint16_t offset;         // first character the window shows
  uint16_t visible;        // characters that fit in the window, less one
};

// The preview's private data: the list's data, then the rows as filled
// (before any cut), the offset they were last shown from, the offset and
// the characters that fit.
struct ParsePreviewData {
  ListData list;
  char* rows[kParseRows];
  uint16_t shownOffset;
  uint16_t offset;
  uint16_t fit;
};

int32_t FormatLineClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                            LPARAM lParam);
int32_t ParsePreviewClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                              LPARAM lParam);

// ParseControlsFind: each partner not yet known looked up by its id; true
// when all three are known.
bool ParseControlsFind(DlgControl* control);
// ParseScrollSync: the format line, the preview and the scroll bar moved to
// `offset` (clamped to the range), after a new range when `range` is not -1.
void ParseScrollSync(DlgControl* control, HWND owner, int offset, int range);
// ParsePreviewRefresh: the preview (and a format line found in the input's
// first cell) filled again from the input field's text; 0 or an error.
int32_t ParsePreviewRefresh(DlgControl* control, HWND owner);
// ParsePreviewFill: the preview's rows from the input text; 0, -1 or -500
// (the message set).
int32_t ParsePreviewFill(uint16_t* widest, const char* input, HWND owner, DlgControl* preview,
                         DlgControl* formatLine);
// FormatLineFromInput: a format line guessed from the input column's first
// label becomes the field's text; 0 or -500 (the message set).
int32_t FormatLineFromInput(DlgControl* control, HWND owner);
// FormatLineCreateChecked: the guessed line for the cell, or for the cell
// below when the cell already holds a format line; 0 or a message.
int FormatLineCreateChecked(CellAddr cell, char* line);
int32_t FormatLineShow(DlgControl* control);
int32_t ParsePreviewShow(DlgControl* control, HWND owner);
// FixedCharWidth: the font's average character width on the display; 0
// when no information context can be had.
int FixedCharWidth(HGDIOBJ font);
