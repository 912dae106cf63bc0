// Services of the neighbouring subsystems that the file layer calls. Where
// a subsystem does not give one yet, the least stand-in behind its own name
// lives in standin_<subsystem>.cpp of this folder; the real one replaces it
// without changing the callers here.
#pragma once

#include <cstdint>

#include "changemap.h"
#include "extfile.h"    // ExtFileRebindAll
#include "keyboard.h"   // KeyBreakPending

struct OpenFileRec;
struct PathObj;

// Command engine (standin_command.cpp): the cancel key. Tests may
// install their own answers.
void KeyBreakConsume();
void KeyBreakHooksSet(int (*pending)(), void (*consume)());
extern int (*g_keyBreakPendingHook)();  // set by KeyBreakHooksSet, for the tests

// Worksheet engine (standin_engine.cpp): a new file's style block.
int FileStylesInit(OpenFileRec* rec);

// Windows and display (standin_view.cpp).
void DrawObjectsDeselect();
// The indicator bit of a file that has a name.
void FileUntitledIndicatorClear(int16_t id);

// The save in progress (filename.cpp: a described save holds its handles).
int FileSaveInProgress();

// Formatting side files (standin_print.cpp).
int FormatSideFileOption();
int FormatFileBackup(PathObj* path);

// Application shell (standin_shell.cpp): the shutdown state bit.
int ShutdownInProgress();

// The release steps of other subsystems for a file (charts, sort orders,
// exchange, OLE server, cell attributes; standin_shell.cpp); 0 or a message.
int FileReleaseNeighbours(OpenFileRec* rec, int shuttingDown);
// DocAddinListsRelease: the add-in host gives up the document add-in lists
// of a file that closes (the records only they held are freed).
void DocAddinListsRelease(int16_t file);
