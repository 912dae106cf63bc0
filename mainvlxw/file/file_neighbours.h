// Services of the neighbouring subsystems that the file layer calls. Where
// a subsystem is not built yet, the least stand-in behind its own name lives
// in neighbours_<subsystem>.cpp of this folder; the real one replaces it
// without changing the callers here.
#pragma once

#include <cstdint>

#include "changemap.h"

struct OpenFileRec;
struct PathObj;

// Command engine (neighbours_command.cpp): the cancel key. Tests may
// install their own answers.
int KeyBreakPending();
void KeyBreakConsume();
void KeyBreakHooksSet(int (*pending)(), void (*consume)());
extern int (*g_keyBreakPendingHook)();  // set by KeyBreakHooksSet, for the tests

// Worksheet engine (neighbours_engine.cpp).
int SheetBitsAnySet(int firstSheet, int lastSheet);
void SheetBitsClear(int firstSheet, int lastSheet);
void SheetsInsertedNotify(int firstSheet, int count);
void RecalcSettingsCurrent(uint16_t out[3]);
// Date serials: day 1 is 1 January 1900.
uint32_t DateSerialToday();
void DateSerialSplit(uint32_t serial, uint16_t* year, uint16_t* month, uint16_t* day);
uint32_t DateSerialOf(int year, int month, int day);
int FileStylesInit(OpenFileRec* rec);

// Windows and display (neighbours_view.cpp).
void DrawObjectsDeselect();
// The indicator bit of a file that has a name.
void FileUntitledIndicatorClear(int16_t id);

// The save in progress (filename.cpp: a described save holds its handles);
// the external-file table (neighbours_filelater.cpp).
int FileSaveInProgress();
void ExtFileRebindAll();

// Formatting side files (neighbours_format.cpp).
int FormatSideFileOption();
int FormatFileBackup(PathObj* path);

// Application shell (neighbours_shell.cpp): the shutdown state bit.
int ShutdownInProgress();

// The release steps of other subsystems for a file (charts, sort orders,
// exchange, OLE server, cell attributes); 0 or a message.
int FileReleaseNeighbours(OpenFileRec* rec, int shuttingDown);
