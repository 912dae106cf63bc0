// Cell-pointer movement: the arrow and page keys, Home, END and FILE
// followed by a key, the sheet keys, going to a cell, a sheet or a file,
// the next pane, placing the pointer without scrolling, and the confinement
// band of the query find. (ViewScrollBy, SpanStartEndingAt,
// TitleBoundsRecompute and FileGoTo, host service 487, are declared with the
// window services in view.h; GoToKeepView with the panel's in panellines.h.)
//
// Every operation works on the current pane's sheet position. A move that
// the edges, the frozen titles or the band refuse changes nothing but the
// edge signal (and turns END off when it was pending); the caller sounds the
// error tone from it.
#pragma once

#include <cstdint>

#include "celltypes.h"

// The key-mode word of the display state.
constexpr uint16_t kKeyModeScrollLock = 0x0008, kKeyModeEnd = 0x0010, kKeyModeFile = 0x0020,
                   kKeyModeIndicators = 0x0100;
uint16_t KeyModeWord();
void KeyModeWordSet(uint16_t word);
// The Scroll Lock state copied into the key-mode word.
void ScrollLockModeSet(int on);

// The edge signal: set by a refused move, cleared by the caller.
uint8_t EdgeSignal();
void EdgeSignalSet();
void EdgeSignalClear();

constexpr int kLastColumn = 255, kLastRow = 8191;
constexpr uint16_t kMsgSheetPastLast = 9390;

// The events a hook may watch (the proposed values, which it may change).
constexpr uint16_t kEventBigColumnMove = 608, kEventPageMove = 616, kEventTargetVisible = 626,
                   kEventEndMove = 640, kEventPointerIntoView = 648;

// CellPointerMoveBy: the pointer by (columns, rows), the view following
// (host service 337 reaches the scroll-lock mover ViewScrollBy, 336 this).
// Answers 0.
int CellPointerMoveBy(int columns, int rows);
// (PageMove and BigColumnMove, by screens, are declared in view.h.)
// Home; the file's first cell (with END: the file's last cell); the END and
// FILE keys; the END move in a direction of CellFindBlockEdge.
int HomeMove();
int FileHomeMove();
int EndModeToggle();
int FileModeToggle();
int EndMove(int direction);

// GoToCell: kind 0 go to (scroll as little as needed), 1 top-left when the
// target is not shown, 2 always top-left. 0 or 9390.
constexpr int kGoToCell = 0, kGoToTopLeftIfHidden = 1, kGoToTopLeft = 2;
int GoToCell(uint16_t row, uint16_t columnSheet, int kind);
int CellPointerGoTo(CellAddr address);               // host service 865
int CellPointerSetAt(uint32_t rowAndColumnSheet);    // 863: row, column x 256 + sheet
int CellTopLeftSetAt(CellAddr address);              // 855

// Sheets, files and panes. SheetGoTo: 0 or 9390 past the last sheet in use.
int SheetGoTo(int sheet);     // host service 89
int SheetStepBy(int n);       // 114
int SheetStep(int n);
int FileStep(int direction);
int PaneNext();
int PaneSetCurrent(int pane); // 86
// The panes arranged to show a sheet, and one pane set to a sheet.
void SheetArrange(int sheet);
void PaneSheetSet(int pane, int sheet);
// The offset of the current sheet from its file's first sheet, kept for
// the file (FileGoTo goes back to it).
void FileSheetRemember();
int FileSheetOffset(int16_t fileId);

// Placement without scrolling (undo, add-ins, drawn objects, macros).
void CellPointerPlace(CellAddr address);   // host service 906
void CellTopLeftPlace(CellAddr address);
void TopLeftPlaceAt(CellAddr address);
void PointerPlaceEnd(int back);
// SheetPanePosition: a sheet's kept pointer from the main (0) or second
// table, going there when `go` is set.
CellAddr SheetPanePosition(int sheet, int table, int go);

// ColumnWidthCommon: the width every non-hidden column of the range shares
// (over all its sheets), or -1 when two differ.
int ColumnWidthCommon(CellAddr first, CellAddr last);
CellAddr TopLeftCellAddress();                        // host service 864
int DefaultColWidthGet();                             // 103
struct SheetViewPos;
SheetViewPos* SheetViewSelectEntry(int sheet);        // 188
int SheetColumnWidthSum(int sheet, int column, int n);
uint16_t EndModeGet();                                // 195
uint16_t KeyModeBit5Get();                            // 196: FILE pending
uint16_t LockKeyStateGet();                           // 194

// LeftColumnFor: the leftmost column from which the columns up to `column`
// fill `width` text columns (exact: the last one fits whole).
int LeftColumnFor(int column, int width, int exact);
// The title bounds from the current sheet's titles.
void TitleBoundsCompute();

// The confinement band of the query find: the pointer's column stays in
// [first, first + count - 1] while the band is on.
void FindConfineSet(CellAddr address, int count);
void FindConfineBegin();
void FindConfineEnd();
int FindConfined();
// FindConfineBand: the band's first column and column count.
void FindConfineBand(int* first, int* count);

// (PointerKeyMove, the ready state's movement keys, is in viewkeys.h.)
// The Enter-direction setting: 0 stay, 1 down, 2 right, 3 up, 4 left.
void EnterDirectionSet(int direction);
