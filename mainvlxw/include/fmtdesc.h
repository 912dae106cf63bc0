// What the display layer offers around the fonts and styles of a format set:
// the format description the control panel shows for the current cell, the
// list of the eight fonts, the named-style, line, colour and format copy
// commands of the classic format menus with the format-menu state, the
// requests the format layer sends, and the small format services (one
// cell's format onto another, a row format over a run of rows, the
// per-sheet format blocks of a run of sheets).
#pragma once

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "rangedesc.h"

// Messages of the commands.
constexpr uint16_t kMsgFormatNoSheet = 4356;       // no sheet, no format set, a failed change
constexpr uint16_t kMsgFormatPastEdge = 4404;      // a target past column 255, row 8191 or the last sheet
constexpr uint16_t kMsgFormatFileSealed = 4415;    // the range lies in a locked file
constexpr uint16_t kMsgFormatOtherFile = 9323;     // a range in another file
constexpr uint16_t kMsgFormatNoMemory = 9218;
constexpr int kFormatCancelled = -2;

// ---------------------------------------------------------------- description
// The description: at most 512 characters; each item after a separator ('{'
// before the first, a blank before the others); once the text passes 60
// characters the next item is "..." and nothing follows. A description that
// holds anything ends with "} ".
constexpr int kFormatDescriptionMax = 512;
constexpr int kFormatDescriptionCut = 60;
// FormatDescriptionText: the cell's description into out (size bytes, at
// most kFormatDescriptionMax + 1 are used); the length, 0 for a cell with
// nothing to describe.
int FormatDescriptionText(CellAddr cell, char* out, int size);
// FormatDescriptionWrite: the description written at the panel's output
// position (into the capture buffer while one is set).
void FormatDescriptionWrite(CellAddr cell);
// PageOfText: "n/last", with a starting page number other than 1
// "n/start-last" (index counts from 0 in the page grid of `pages` pages).
int PageOfText(int index, int pages, int start, char* out, int size);

// ---------------------------------------------------------------- services
// CellFormatCopy: nothing (0) when either address is -1; else the source
// cell's whole format onto the target through the attribute store.
int CellFormatCopy(CellAddr target, CellAddr source);
// RowsFormatApply: the row value (a row height word as RowHeightGet answers
// it) onto rows first .. first + count - 1 of the working sheet in chunks,
// the height of a row with an automatic height taken from the font of its
// first cell. 0, or 9218 when a chunk fails.
constexpr int kRowsFormatChunk = 64;
int RowsFormatApply(int firstRow, int count, uint16_t value, uint16_t flags);
constexpr uint16_t kRowsFormatFontHeight = 0x0001;
// SheetFormatDataCopy: the 32-byte format block of the source sheet onto
// each sheet of the run (journaled); 0, or 9218 for a sheet without a block.
int SheetFormatDataCopy(int firstSheet, int count, int sourceSheet);

// ---------------------------------------------------------------- font list
// FontListShow: the 8 lines of the font list ("n:  " and the slot's font)
// in the prompt area; 9218 when the area cannot be made.
int FontListShow();
// FontListLines: the eight lines as FontListShow writes them (out[i] holds
// 48 bytes); the count written, 0 without a format set.
constexpr int kFontListLineBytes = 48;
int FontListLines(char out[8][kFontListLineBytes]);

// ---------------------------------------------------------------- format menus
// The format-menu state: while on, the panel's redisplay hook writes the
// font list after a redisplay when it is pending and a format set exists.
void FormatMenuBegin();
void FormatMenuEnd();
int FormatMenuActive();
int FontListPending();
// FormatMenuEvent: event 18 keeps (or enters) the state while the font-list
// hook is installed and leaves it otherwise; any other event beeps.
int FormatMenuEvent(uint16_t event);
// FormatMenuItem: font k (0-7) for a prompted range through the formatting
// service, in the format-menu state, which a cancel leaves.
int FormatMenuItem(uint32_t k);
// FormatSubMenuRun: the sub-menu run with the state left while the panel
// shows a prompt, entered again after it.
struct PanelMenuItem;
int FormatSubMenuRun(const PanelMenuItem* menu);
// FontMenuRun: the eight font entries (texts 788, 790, ... 802).
int FontMenuRun();

// ---------------------------------------------------------------- commands
// NamedStyleDefineCommand: asks for the defining cell (3329), the name
// (3330, 7 characters) and the description (3331, 38 characters; one equal
// to text 3379 is offered empty), then defines style n; -2 when cancelled.
int NamedStyleDefineCommand(uint32_t n);
// NamedStyleApplyCommand: asks for a range whose cells take style n; style
// 0 runs the style menu instead; 9323 for a range of another file.
int NamedStyleApplyCommand(uint32_t n);
// RangeLinesCommand: asks for ranges (while the prompt continues) and gives
// them the lines of kind k: kind 0 first takes the shadow off the whole
// range and a kind with bit 2 puts it on (not while the display kind is 2),
// then the outer edges get the line style k & 3. 4415 (shown, -2) for a
// locked file.
int RangeLinesCommand(uint32_t kind);
// RangeLinesApply: the operations of one range of the command.
int RangeLinesApply(const RangeBounds& range, unsigned kind);
// FormatCopyMoveCommand: asks for the source (3622 copy, 3624 move) and the
// target (3623, 3625); 4404 when the target would pass the sheet's edges;
// else the formats are copied or moved.
int FormatCopyMoveCommand(uint32_t move);
// FormatCopyMove: the source block's formats copied (or moved) to the block
// of the same size at the target's first corner; 0 or the message.
int FormatCopyMove(const RangeBounds& source, const RangeBounds& target, int move);
// ColorsExchangeCommand: over a prompted range, each cell's 3-bit colour in
// bits 0-2 of its first attribute word and bits 8-10 of its second trade
// places, 0 and 7 turned over on the way.
int ColorsExchangeCommand(uint32_t);
// ColourFieldsExchange: the exchange on one pair of words.
void ColourFieldsExchange(uint16_t* first, uint16_t* second);
// FormatCommandRequest: the requests of the format layer: 1 a format-menu
// command by number, 2 a display refresh, 3-5 the three panel menus, 6 and
// 7 the format copy and move, 9 the format state refreshed, 13 a journal
// entry replayed, 16 the per-sheet format data copied. Unknown requests
// answer 0.
struct FormatRequestArgs {
  uint32_t value;       // 1: the command; 16: the first sheet
  uint16_t count;       // 16: the sheet count
  int16_t source;       // 16: the source sheet
  void* entry;          // 13
  uint16_t size;        // 13
};
int FormatCommandRequest(uint16_t request, const FormatRequestArgs* args);

// The prompts the commands ask through; a test may put its own in (null:
// the display layer's prompts). range answers 0 or -1 (cancelled); text
// answers null when cancelled.
struct FormatPromptSeams {
  int (*range)(uint16_t flags, const char* prompt, RangeBounds* bounds);
  char* (*text)(int maxLength, const char* prompt, char* buffer, int size);
};
void FormatPromptSeamsSet(const FormatPromptSeams* seams);
