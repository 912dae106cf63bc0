// The sheet's side of pointing ranges from dialogs: the base cell range
// texts are written relative to, the pointing state a dialog opens and
// closes, the first press of a pointing gesture, the pointing option, and
// the hidden names ("\x19" n "GuiPrimRng") that carry a dialog's collection
// of pointed ranges until its command runs. (RangeTextBaseSet and
// PointOptionGet are declared in view.h.)
#pragma once

#include <cstdint>

#include "celladdr.h"

struct RangeDesc;

// The base: the cell pointer when set (host service 657), 0xFFFFFFFF when
// none is held.
extern CellAddr RangeTextBase;
CellAddr RangeTextBaseGet();
void RangeTextBaseClear();
// RangeTextFormat: the text of a range relative to the base (the cell
// pointer when none is held), with sheet letters once the file set holds a
// second sheet and both corners when `relativeFlag` asks; the length.
int RangeTextFormat(char* buffer, int size, const RangeDesc* range, int relativeFlag);

// PointingBegin and PointingEnd nest: only the first begin makes the base
// the cell pointer (and the press origin) and keeps the pane; only the
// matching last end clears the base. PointingRestore (after a cancelled
// dialog) puts the pane and the cell pointer back.
void PointingBegin();
void PointingEnd();
int PointingNesting();
void PointingRestore();
// The dialog whose range field is being pointed at, and that field, while
// the edit line points for it (PointingDialogGet, in viewstate.h, answers
// the dialog).
struct DlgHeader;
struct DlgControl;
void PointingDialogSet(DlgHeader* dialog, DlgControl* field);
// PointingActive: 1 while a dialog's range field is pointed at.
// PointingFocusTo (host service 623): the dialog's focus to the field
// pointed for. PointingAccepts: the answer of 2094 (with the key) of the
// field pointed for, else of the focused control of the dialog on top.
// PointingCancelSend: 2138 to the frame's edit line.
int PointingActive();
int PointingFocusTo(DlgHeader* dialog);
int PointingAccepts(uint16_t key);
int PointingCancelSend();
// PointingBaseBroadcast: 2165 to every control of the dialog with the
// broadcast flag set (range texts are then written with their file);
// nothing while one runs.
int PointingBaseBroadcast(DlgHeader* dialog);
// DialogRangeAsk: 2077 to the dialog's controls with a reply record; the
// reply when a control handled it, else 0.
struct DialogRangeReply {
  uint16_t value;
  uint32_t reply;
};
int DialogRangeAsk(DlgHeader* dialog, uint16_t value);
// FileSealOfSheet: the seal word of the sheet's file.
uint16_t FileSealOfSheet(int sheet);
// PointedRangeFromText: a range text (read on the pointer's sheet) made the
// pointed range; 0, or 9313 when it is no range or nothing points.
int PointedRangeFromText(const char* text);
// PointedRangeShow: the view scrolled by the address's distance from the
// first cell outside the titles (mode 0) or the cell pointer (1).
void PointedRangeShow(CellAddr address, int mode);
// The broadcast of a base change to a dialog's controls runs.
bool PointingBroadcastRuns();
void PointingBroadcastMark(bool on);

// The press origin is kept by the first press of a pointing gesture and
// taken back once (0xFFFFFFFF when none).
void PressOriginKeep(CellAddr address);
CellAddr PressOriginTake();

// PointOptionSet: 0 or 1 sets the option word, 2 toggles it; its value.
int PointOptionSet(int value);

// RangeTextRead: a text (in the program's character set) read on `sheet`
// as a plain range; 0, or 9313 when it is none.
int RangeTextRead(const char* text, int sheet, RangeDesc* out);
// RangeTextIsPlainRange: 1 for an empty text or one that reads (on the
// pointer's sheet) as a plain range, else 0.
int RangeTextIsPlainRange(const char* text);
// WholeLinesMark: low byte 255 when the range spans every row, high byte
// 255 when it spans every column; with `apply` the corners are stored back
// in order.
uint16_t WholeLinesMark(RangeDesc* range, int apply);

// The collection. Prepare clears names left over (unless `keep`) and
// starts the counter at 0; Add defines the next name for a range; Clear
// removes names 1, 2, ... until one is missing (9218 when one cannot be
// removed); Record writes them to the Transcript as one selection and
// additions to it (-1 when not prepared).
int CollectionNamesPrepare(int keep);
int CollectionNameAdd(const RangeDesc* range);
int CollectionNamesClear();
int CollectionRecord();
// CollectionReselect: the collection's ranges selected again, the pointer
// at the last one's end corner; -1 when not prepared, -500 when a range
// cannot be reached (its message set), 9218 when one cannot be added.
int CollectionReselect();
