// The file open step: before a worksheet file is read, its name is
// completed, a file already open is refused (unless it is read again in its
// own place), its date, time and size are noted, its reservation tried, it
// is opened for reading under the whole-file lock and its header parsed.
// The reader then reads the records from CurrentFileHandle. Run in probe
// mode with a probe flag set, the same step tells the file dialogs whether
// a file asks for a password or whether its reservation can be had.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "filehandle.h"
#include "pathobj.h"

// Answers of the step besides 0 and messages.
constexpr int kOpenStepHeld = 2;            // password needed, or reservation held elsewhere
constexpr uint16_t kMsgFileAlreadyOpen = 9350;
constexpr uint16_t kMsgTooManySheets = 9499;

#pragma pack(push, 1)
// Saved at the start of the step and put back when it fails, so that a
// failed open leaves the previous state.
struct FileOpenState {
  uint16_t sheetCount;          // of the file being opened
  uint16_t headerFlag2;         // header flag bits 2 and 1
  uint16_t headerFlag1;
  uint16_t reserveObtained;     // by this step
  uint16_t diskDate[3];         // year - 1900, month, day
  uint16_t diskTime[3];
  uint32_t diskSize;
  FileHandleRec handle;         // CurrentFileHandle
  PathObj path;                 // CurrentFilePath
  PathObj sourcePath;
  uint16_t revisionCount;       // from the header
  uint16_t autoSaveActive;
  uint16_t passwordProbe;
  uint16_t reserveProbe;
};
#pragma pack(pop)
extern FileOpenState g_fileOpen;
// The reopen flag: the file being opened is the current file itself, read
// again in its place (the open-file list keeps its record).
extern uint16_t g_fileReopenFlag;
// FileOpenInProgress: 1 while a worksheet file is being opened (deferred
// exchange work may run then although the command engine is busy).
int FileOpenInProgress();
// FileOpenedWithParameter: 1 when the file was opened with an open
// parameter (it is not offered to other programs by name).
int FileOpenedWithParameter(int16_t file);

// FileOpenStep: mode 1 opens for reading (the current file may be read
// again in its place); mode 0 probes and reads that do not replace the
// current file. 0 (open and locked, header parsed), 2, 9350, 9499 or a
// message.
int FileOpenStep(int mode, const char* name);
// FileOpenByName: the current password state cleared, then the step in
// mode 1 (host service 955). FileProbeByName: the step in mode 0 (host
// services 959 and 960).
int FileOpenByName(const char* name);
int FileProbeByName(const char* name);
// FilePasswordProbe: 1 when the file (or its companion of the kind) asks
// for a password. FileReserveProbe: 1 when its reservation can be had or
// is not asked for.
int FilePasswordProbe(PathObj* path, int kind);
int FileReserveProbe(PathObj* path, int kind);
// FileCheckNameForOpen: the name completed into CurrentFilePath with the
// working directory and the default save extension; 9350 when another open
// file has that path and holds it (or reservations are not in use), else 2
// when such a file is on disk, 0 when not; a parse error as it is.
int FileCheckNameForOpen(const char* name);
// FileOpenDefault: the retrieve command's open step: the engine's pending
// name, or the default file (text 3384) with the list extensions (9238
// when none of them is there); a locked or protected file is the engine's
// to refuse while it prompts; a named file that is missing ends the
// command with 0. Else the answer of FileOpenByName, with the file's
// character set selected.
int FileOpenDefault();
// FileOpenCurrentClose: closes CurrentFileHandle (while reopening the
// reservation stays open); the message of the class (host service 163).
int FileOpenCurrentClose();

// ---------------------------------------------------------------- opening a file's sheets
// Where the opened file's sheets go.
constexpr int kPlaceBefore = 0, kPlaceAfter = 1, kPlaceRetrieve = 2;
constexpr uint16_t kSheetViewBytes = 567;
// Set by the older kinds' reader when the file asks for a message after
// the open; FileOpenPendingMessage answers 9545 once for it.
extern uint16_t g_fileOpenPendingFlag;
// Set once the open has made the new file's record (g_fileOpenNewId).
extern uint16_t g_fileOpenLoadedFlag;
extern int16_t g_fileOpenNewId;
// The copy of the caller's description during a described open (519
// bytes); the new record takes it over.
extern char* g_currentOpenDescription;

// FileOpenDriver: the body of every open: the events before and after (a
// hook's 1 is 0), the handles, the load, the title. FileOpenLoad: the
// record, the sheets and the read. 0 or a message.
int FileOpenDriver(int placement, uint16_t event);
int FileOpenLoad(int placement);
// FileOpenAddSheets: count sheets for the new file (9499 past 255); frees
// the view block. FileOpenRemoveSheets: the current file's sheets leave.
int FileOpenAddSheets(int count, int placement, void* viewBlock);
// FileSheetsInsertStores: after the file list gave file `id` count sheets
// from first, the engine's per-sheet tables and the attribute store make
// room for them (direction 1 after, -1 before, 0 a new file). 0 or a
// message.
int FileSheetsInsertStores(int first, int count, int16_t id, int direction);
int FileOpenRemoveSheets(int count, int placement);
// FileOpenRenameToDefault: a file read from another format's extension
// takes the save extension: 0 (the name stays), 9270 (renamed), 9271 (a
// file of the new name is on disk; renamed, not reserved), 9277 (an open
// file has the new name) or a message.
int FileOpenRenameToDefault();
// FileOpenPendingMessage: 9545 once when the reader asked for it, else 0.
int FileOpenPendingMessage();
// FileLoadedForgetStamp: after a load, the new record lets go of the
// current handle as its reservation and forgets its disk stamp (host
// service 170). 0.
int FileLoadedForgetStamp();
// FileSheetViewAlloc: the 567-byte view block in slot 27 (9218 when memory
// is short); FileSheetViewFree frees it (null: nothing).
int FileSheetViewAlloc(void** out);
void FileSheetViewFree(void* block);
// PathNamePart / PathWholeText: into the path's text at its name and
// extension, and at its drive.
char* PathNamePart(PathObj* path);
char* PathWholeText(PathObj* path);

// FileServicesRegister: the worksheet file services (open step, opening,
// saving and extracts, new files and closing, reservation, seal and erase)
// into the add-in host's table; called once at start-up.
void FileServicesRegister();

// ---------------------------------------------------------------- services of the file layer that
// the file commands call: 0 or a message number. Opening before and after
// the current file are in file/read/fileopenload.cpp, a new file from a
// template in file/read/filetemplate.cpp, the text imports in file/import/.

// The loaders of the open variants (before the current file, in its place,
// after it) and of described files.
int FileOpenBefore(const char* name, const char* password);
int FileRetrieve(const char* name, const char* password);
int FileOpenAfter(const char* name, const char* password);
// The described forms: description (its first bytes a path text) and the
// caller's argument.
int FileOpenDescribedBefore(const char* description, const char* argument);
int FileRetrieveDescribed(const char* description, const char* argument);
int FileOpenDescribedAfter(const char* description, const char* argument);
// FileNewFromTemplate: a new untitled file read from the template (the
// template directory and extension completing its name) in the placement
// asked for; it takes newName, or the first free numbered name with the
// save extension, which is made on disk at once. 9533 when a given new name
// exists, 9350 when an open file has it, 9510 when it cannot be made, 9351
// for a template that asks for a password; the template is never renamed.
int FileNewFromTemplate(const char* templateName, const char* newName, int placement);
// Text import at the cell pointer: numbers (host service 969), lines (968),
// and the import the options choose (a detected type goes back to automatic
// afterwards).
int FileImportNumbers(const char* name);
int FileImportLines(const char* name);
int TextImportRun(const char* name);

struct FileDialogRequest;
// The text import options of the session: how the next text file is read.
// Import types: 0 one line per cell, 1 numbers, 2 tab, 3 comma, 4
// semicolon, 5 space, 6 columns, 7 the user's separator, 9 automatic.
constexpr uint16_t kTextImportLines = 0, kTextImportNumbers = 1, kTextImportTab = 2, kTextImportComma = 3,
                   kTextImportSemicolon = 4, kTextImportSpace = 5, kTextImportColumns = 6, kTextImportUser = 7,
                   kTextImportAuto = 9;
// Character sets: the file side's default, the DOS set; others are sets of
// the character-set library.
constexpr int16_t kCharSetDefault = -16, kCharSetDos = -15;
struct TextImportOptionsRec {
  uint16_t kept;             // once 1, never reset again in the session
  char* separator;           // 512 bytes, null until first use
  uint16_t importType;       // 9 at start
  int16_t charSet;           // -16 at start
  char previousEdit[14];     // the dialog's user separator edit
  uint32_t editSelection;
  uint16_t editGuard;
};
extern TextImportOptionsRec TextImportOptions;
// TextOptionsEnsure: the record made on first use; then kept = keep (once
// kept, nothing changes).
void TextOptionsEnsure(uint16_t keep);
uint16_t TextImportTypeGet(uint16_t keep);
// TextImportTypeAndSeparator: the type; *out the separator text of the
// type (the user's own for 7), null when it has none.
uint16_t TextImportTypeAndSeparator(const char** out);
// TextImportTypeSet: a type below 7, or 9, is stored and the separator
// cleared; any other stores 7 with `word` as the user's separator.
uint16_t TextImportTypeSet(const char* word, uint16_t type, uint16_t keep);
int16_t TextImportCharSetSet(int16_t set);
int16_t TextImportCharSetGet(uint16_t keep);
// TextImportCharSetTextId / TextImportCharSetCode: the macro keyword text of
// the current set, and the set of a keyword text (-16 for any other).
uint16_t TextImportCharSetTextId();
int16_t TextImportCharSetCode(const char* text);
// TextOptionsReset: automatic and the default set, unless kept.
// TextOptionsTypeAuto: automatic in any case.
void TextOptionsReset();
void TextOptionsTypeAuto();
// FileRequestTextOptions: a file dialog request for a text file (type 2)
// takes the type (keeping the options) and the set; 0.
int FileRequestTextOptions(FileDialogRequest* request);
// TextOptionsDlgProc: the procedure of "FileTextOptionsDlg".
BOOL TextOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// TextImportDetect: the type of a text file found by looking at its first
// lines (2, 3, 4 or 6; the options' type when the file cannot be opened),
// stored in the options; *separator (may be null) the separator text the
// options give for it.
uint16_t TextImportDetect(const char* name, const char** separator);
// The file option dialogs. Each answers 0, or 300 when the user cancelled,
// and leaves its choice in the record. Outside 1: no file dialog is open,
// the record is the caller's (at least its password and option words) and
// the dialog runs over the frame from the resource module; outside 0: over
// the running file dialog, on its request (record may then be null).
// FileReserveDialog: the reservation choice (0 the file is free, 1 take it
// or open anyway, 8 cancelled); check 1 first asks whether anyone holds
// the file. FilePasswordDialog: the password of a protected file into the
// record's password (at most 15 characters), the open password given 1;
// with check 1 a file that wants none is not asked for. Host service 1192.
// FileSetPasswordDialog: a new password typed twice alike (the save
// password given 1), or none. FileSaveOptionsDialog: what a save does with
// an existing file (save choice 1 or 0 by button, 2 when there is none, 8
// cancelled).
struct FileDialogRequest;
int FileReserveDialog(const char* name, int outside, int check, FileDialogRequest* record);
int FilePasswordDialog(const char* name, int outside, int check, FileDialogRequest* record);
int FileSetPasswordDialog(int outside, FileDialogRequest* record);
int FileSaveOptionsDialog(const char* name, int outside, FileDialogRequest* record);
// FileOptionsRecordClear: a caller's record of the option dialogs wiped,
// the password it held included.
void FileOptionsRecordClear(FileDialogRequest* record);
// QuestionDialog: a two-button question with help (F1 opens the help file
// at the topic) from the module's template, its title, message and the
// buttons' labels ("first|second") strings of the module. 1 when the first
// button was chosen, else 0. Host service 692.
int QuestionDialog(uint16_t templateId, uint16_t title, uint16_t message, uint16_t buttons, uint16_t helpTopic,
                   HWND owner, HINSTANCE module);
