// The spreadsheet side Q7WSS of the version manager's core: the add-in
// through which the spreadsheet program loads the version manager, and the
// ordinals through which the version manager's libraries reach the sheet.
//
// As an add-in (entries "AdnVersion", "AdnPreinit", "AdnInitialize",
// "AdnTerminate" by name) it loads the resource manager Q7WRMGR (RMINIT),
// the command processor Q7WCMD and the interface Q7WUIMGR (UI_INITIALIZE)
// when they are in the program directory and runs on without any of them;
// it answers the program's events 720 (the user's name), 721 (the user's
// alias is set) and 728 (the shared store's entries), and hands the object
// store the sheet's cells.
//
// The sheet itself -- cells, names, protection, undo, message boxes, macro
// recording -- is reached through the host the add-in interface gives it
// (SsHost, bound with "SsBindHost"). Without a host every operation answers
// as the sheet's absence: kSsNoSheet, nothing found, nothing done.
//
// Seal texts are handed to the host's sealing and nowhere else: they are
// never recorded as macro text, never passed to a message or status.
#pragma once
#include <vmcore/q7wemgr.h>
#include <vmcore/q7wobjs.h>
#include <win/wintypes.h>

#include <string>
#include <vector>

// Results of the spreadsheet side.
constexpr DWORD kSsNoSheet = 14597;   // the file is not open in a sheet the host reaches
constexpr DWORD kSsNoMemory = 93;
constexpr DWORD kSsWalkStopped = 124;
constexpr DWORD kSsUnreachable = 14;  // the version manager's command processor is not there
constexpr WORD kSsAddinVersion = 400;

// File states of SsFileState.
constexpr WORD kSsSealed = 1;
constexpr WORD kSsNotSealed = 3;
// Undo states: 2 = undo records are kept.
constexpr WORD kSsUndoKept = 2;
// Seal modes of SsSeal.
constexpr WORD kSsSeal = 1;
constexpr WORD kSsUnseal = 3;

// The program's events the add-in answers.
constexpr WORD kSsEventUserName = 720;
constexpr WORD kSsEventUserAlias = 721;
constexpr WORD kSsEventStoreEntries = 728;

// ALLMACROSHANDLER's commands.
constexpr WORD kSsMacroScenario = 2;
constexpr WORD kSsMacroVersion = 7;

// Ordinals.
constexpr WORD kSsOrdPutLabel = 41;        // (session, file, address: its first cell, text)
constexpr WORD kSsOrdCellProtection = 83;
constexpr WORD kSsOrdClearRange = 103;     // (session, file, address)
constexpr WORD kSsOrdDateValue = 130;      // (text, out date number) -> 0, 1 not a date
constexpr WORD kSsOrdMessageBox = 150;
constexpr WORD kSsOrdMessageBoxHelp = 151;
constexpr WORD kSsOrdMacroError = 152;
constexpr WORD kSsOrdFileOpen = 180;
constexpr WORD kSsOrdRangeName = 184;
constexpr WORD kSsOrdRangeNameCount = 185;
constexpr WORD kSsOrdFileState = 187;
constexpr WORD kSsOrdFileChanged = 190;
constexpr WORD kSsOrdSetCellProtection = 196;
constexpr WORD kSsOrdSetGlobalProtection = 197;
constexpr WORD kSsOrdSeal = 199;
constexpr WORD kSsOrdNoVersionData = 201;
constexpr WORD kSsOrdFileStatus = 202;
constexpr WORD kSsOrdOptionWord = 233;
constexpr WORD kSsOrdMacroKeywords = 234;
constexpr WORD kSsOrdDefaultName = 237;
constexpr WORD kSsOrdRecordMacro = 252;
constexpr WORD kSsOrdConfirm = 255;
constexpr WORD kSsOrdMacroRunning = 300;
constexpr WORD kSsOrdToCore = 331;
constexpr WORD kSsOrdToWindows = 332;
constexpr WORD kSsOrdAfterSelect = 370;
constexpr WORD kSsOrdCellWalk = 403;
constexpr WORD kSsOrdDefineName = 408;
constexpr WORD kSsOrdUndefineName = 409;
constexpr WORD kSsOrdNameDefined = 410;
constexpr WORD kSsOrdRangeAddress = 412;
constexpr WORD kSsOrdSelectRange = 413;    // (session, file, range)
constexpr WORD kSsOrdLookupRange = 419;    // (session, file, range, out address, out file name[158])
constexpr WORD kSsOrdGoToRange = 422;      // (session, file, range)
constexpr WORD kSsOrdCellWalkNamed = 414;
constexpr WORD kSsOrdUnprotectRange = 418;
constexpr WORD kSsOrdReadFormulaRange = 423;
constexpr WORD kSsOrdRepaint = 450;
constexpr WORD kSsOrdBeginBatch = 451;
constexpr WORD kSsOrdEndBatch = 452;
constexpr WORD kSsOrdDialogValue = 527;
constexpr WORD kSsOrdSheetProtected = 560;
constexpr WORD kSsOrdClearUndo = 570;
constexpr WORD kSsOrdCurrentFile = 572;    // (out file name[158]) -> 0, kSsNoSheet none
constexpr WORD kSsOrdUndoState = 577;
constexpr WORD kSsOrdCreateCancelled = 579;
constexpr WORD kSsOrdNameUpdates = 580;    // (0 holds the sheet's name notifications, 1 lets them go)
constexpr WORD kSsOrdPostUndo = 585;
// What the version manager's interface asks of the sheet, its windows and
// its dialogs. Where the sheet has no answer of its own the least one is
// given: texts pass unchanged, dates and addresses are formatted here.
constexpr WORD kSsOrdAnnounceWindow = 15;    // (window, program instance)
constexpr WORD kSsOrdCellType = 56;          // (session, file, cell address, out type; 2 a label)
constexpr WORD kSsOrdCellText = 63;          // (session, file, cell address, out text, size)
constexpr WORD kSsOrdRangeAtPointer = 176;   // (session, file, out name[176]) -> 0, kObjsNoRange none
constexpr WORD kSsOrdSetCurrentRange = 177;  // (session, file, range)
constexpr WORD kSsOrdDateText = 212;         // (date, out text[11])
constexpr WORD kSsOrdTimeText = 216;         // (date, out text[11])
constexpr WORD kSsOrdDialogBrush = 231;      // () -> the dialogs' background brush
constexpr WORD kSsOrdModeByte = 235;         // () -> the sheet's mode byte
constexpr WORD kSsOrdNotifySound = 238;      // () -> non-zero when new versions are to be heard
constexpr WORD kSsOrdBusyState = 239;        // () -> non-zero while the sheet may not run a command
constexpr WORD kSsOrdStatusText = 250;       // (text or null to clear)
constexpr WORD kSsOrdHitTest = 251;          // (window, message, wParam, lParam, default answer) -> answer
constexpr WORD kSsOrdWindowState = 256;
constexpr WORD kSsOrdRangesChanged = 271;    // () -> non-zero when a changed range must rebuild the scenario list      // () -> 0, or the states that keep the manager minimised
constexpr WORD kSsOrdThreeD = 301;           // () -> 0 when dialogs are drawn plain
constexpr WORD kSsOrdInputFilter = 310;      // (key, out text[16]) -> 0 drop, 1 pass, 2 the text replaces it
constexpr WORD kSsOrdRegisterUi = 320;       // (core, out registration word)
constexpr WORD kSsOrdDialogEnter = 321;      // ()
constexpr WORD kSsOrdCompareText = 344;      // (a, b, flag: 1 without regard to case) -> <0, 0, >0
constexpr WORD kSsOrdNormalise = 346;        // (text, mode 8 or 9)
constexpr WORD kSsOrdHostValue1 = 390;       // (which) -> value
constexpr WORD kSsOrdHostValue2 = 391;       // (which) -> value
constexpr WORD kSsOrdAddressText = 405;      // (session, file, address, property, out text[25])
constexpr WORD kSsOrdRangeText = 411;        // (session, file, range, property, out text[25])
constexpr WORD kSsOrdSelection = 421;        // (session, file, out address)
constexpr WORD kSsOrdCanCommand = 424;       // () -> 0 when the sheet can start a command
constexpr WORD kSsOrdClearSelection = 425;   // (session, file)
constexpr WORD kSsOrdSetModeByte = 460;      // (mode byte)
constexpr WORD kSsOrdCompareTop = 471;       // () -> <0, 0, >0: the value pushed first against the last
constexpr WORD kSsOrdDrop = 473;             // (count)
constexpr WORD kSsOrdPushDate = 490;         // (date)
constexpr WORD kSsOrdDialogRegister = 520;   // (core, out host handle, callback)
constexpr WORD kSsOrdDialogDefault = 522;    // (host handle, code, value 1, value 2) -> answer
constexpr WORD kSsOrdDialogUnregister = 524; // (host handle)
constexpr WORD kSsOrdDialogOpen = 526;       // (host handle, dialog id, out host instance)
constexpr WORD kSsOrdDeactivated = 540;      // ()
constexpr WORD kSsOrdHostQuery1 = 550;       // (which) -> value
constexpr WORD kSsOrdHostQuery2 = 551;       // (which) -> value
constexpr WORD kSsOrdSelectionText = 571;    // (session, file, out text[176])
constexpr WORD kSsOrdOtherFileCount = 573;   // (out count)
constexpr WORD kSsOrdOtherFile = 574;        // (i from 1, out name[157])
constexpr size_t kSsDateTextBytes = 11;
constexpr size_t kSsAddressTextBytes = 25;
constexpr size_t kSsFilterTextBytes = 16;
// A hosted dialog's callback: (code, value 1, value 2) -> answer.
using SsDialogCallbackFn = DWORD (*)(WORD code, DWORD value1, DWORD value2);

// A worksheet file's property that holds its version data.
constexpr const char* kSsVersionProperty = "CR3 Property";
constexpr WORD kSsOrdReadProperty = 600;   // (file name, property, out bytes) -> 0, kSsNoSheet none
constexpr WORD kSsOrdWriteProperty = 601;  // (file name, property, bytes, size) -> 0 or an error

// A cell as a walk hands it to its callback.
struct SsCell {
  const char* file;
  WORD row;
  BYTE sheet;
  BYTE col;
};
using SsCellFn = WORD (*)(const SsCell* cell, void* state);  // 1 goes on

// What event 720 carries: the buffer for the user's name and its size.
struct SsUserNameEvent {
  char* buffer;
  WORD size;  // 129
};
// What event 721 carries: the alias and its length.
struct SsUserAliasEvent {
  const char* alias;
  WORD length;
};

// The shared store's entries, as the file dialogs call them.
using SsListAddFn = void (*)(void* context, const char* name);
using SsServersFn = DWORD (*)(SsListAddFn add, void* context, DWORD* error);
using SsDirectoriesFn = DWORD (*)(const char* server, const char* path, SsListAddFn add, void* context, DWORD* error);
using SsDatabasesFn = DWORD (*)(const char* server, const char* path, const char* pattern, SsListAddFn add,
                                void* context, DWORD* error);
using SsNameTestFn = DWORD (*)(const char* name, DWORD* error, WORD mode);
using SsDatabaseInfoFn = DWORD (*)(const char* server, const char* path, const char* name, char* text64, DWORD* extra);
using SsErrorTextFn = DWORD (*)(DWORD code, char* text);
// Answers of the name test.
constexpr DWORD kSsStoreExists = 0;
constexpr DWORD kSsStorePrepared = 6;
constexpr DWORD kSsStoreIsDirectory = 7;
constexpr DWORD kSsStoreFailed = 8;
constexpr size_t kSsStoreDirBytes = 128;
// What event 728 fills.
struct SsStoreBlock {
  WORD word;
  SsServersFn servers;
  SsDirectoriesFn directories;
  SsDatabasesFn databases;
  SsNameTestFn nameTest;
  SsDatabaseInfoFn databaseInfo;
  SsErrorTextFn errorText;
  char dataDirectory[kSsStoreDirBytes];
};
// The local data directory of the shared store (created on first use).
constexpr const char* kSsStoreDirectory = "W:\\MX4";

// The request of a version-manager macro command (command 0x0A1F, slot 2).
struct SsMacroRequest {
  ObjsSession* session;
  char file[158];
  char range[22];           // the range name, or the scenario name in scenario requests
  char version[33];
  char scenarioCreator[22];
  char versionCreator[76];
  char mergeSource[34];
  DWORD mergeDate;
  SsMacroRequest* versionRequest;
  char mergeUser[18];
  char comment[513];
  SHORT resultsRange[4];
  WORD retainStyles;  // 1 yes, 255 not given
  WORD sharing;       // 0 unprotected, 1 protected, 2 protected and hidden, 255 not given
  WORD show;          // 1 go to the range
  SHORT formulaRange[4];
  WORD reportOptions[3];
  WORD versionCount;
  const char (*versionNames)[33];
};
constexpr WORD kSsNotGiven = 255;

// What the sheet hands command 0x0A2A (slot 0) when it copies cells that
// hold versioned ranges into another file.
struct SsCopyRecord {
  const char* sourceFile;
  const char* destinationFile;
  ObjsAddress block;             // the copied cells in the source
  ObjsAddress sourceStart;       // their first cell
  const char* destinationRange;  // a range name, or null
  ObjsAddress destinationStart;  // where that first cell lands
  WORD ownName;                  // the destination gets a named range of its own
  WORD wholeBlock;               // every versioned range inside the block comes along
  WORD* counters;                // eight, by the reasons a version is left out
};

// The request block the add-in interface's version and scenario exports
// hand the driver's macro run: laid out as the driver's registration block,
// so that the command reaches ALLMACROSHANDLER as the run's user value.
struct SsAllMacrosBlock {
  WORD command;  // kSsMacroVersion or kSsMacroScenario
  WORD zero;
  void* addin;
};
// The arguments of the run on the value stack: a version's range, name,
// sharing, retain styles and comment (NA when none); a scenario's name,
// sharing and comment.
constexpr WORD kSsVersionArgs = 5;
constexpr WORD kSsScenarioArgs = 3;
// The arguments of a version (range, name, two values, comment) or a
// scenario (name, value, comment) as they are read off the value stack.
struct SsMacroArgs {
  std::string file;
  std::string range;
  std::string name;
  WORD value1 = kSsNotGiven;  // sharing
  WORD value2 = kSsNotGiven;  // retain styles (versions)
  bool hasComment = false;
  std::string comment;
};

// The sheet as the add-in interface reaches it. Every entry may be null.
struct SsHost {
  // Undo.
  DWORD (*undoState)(WORD* state);
  DWORD (*postUndo)(const void* record, WORD size);
  DWORD (*clearUndo)();
  void (*fileStatus)(DWORD code);
  // Messages and macros.
  WORD (*macroRunning)();
  DWORD (*macroError)(const char* text, DWORD help);
  DWORD (*messageBox)(const char* text, DWORD help);
  WORD (*confirm)(const char* title, const char* text, const char* buttons, DWORD help, HWND owner);
  DWORD (*macroKeywords)(WORD count, WORD* table);
  DWORD (*optionWord)(WORD n, WORD value, char* text);
  DWORD (*recordMacro)(WORD keyword, const char* text, WORD flag);
  DWORD (*toCore)(const char* source, char* destination, WORD size);
  DWORD (*toWindows)(const char* source, char* destination, WORD size);
  // Files and names.
  DWORD (*fileState)(const char* file, WORD* state);
  DWORD (*fileOpen)(const char* file, WORD* open);
  DWORD (*fileChanged)(const char* file);
  DWORD (*noVersionData)(const char* file);
  DWORD (*rangeAddress)(const char* file, const char* range, ObjsAddress* out);
  DWORD (*defineName)(const char* file, const char* name, const ObjsAddress* where);
  DWORD (*undefineName)(const char* file, const char* name);
  DWORD (*rangeNames)(const char* file, std::vector<std::string>* out);
  DWORD (*readFormulaRange)(const char* file, const char* text, ObjsAddress* out);
  DWORD (*readProperty)(const char* file, const char* property, std::string* out);
  DWORD (*writeProperty)(const char* file, const char* property, const void* bytes, DWORD size);
  DWORD (*defaultName)(char* out, WORD size);
  // Protection and sealing.
  DWORD (*setCellProtection)(const char* file, WORD on);
  DWORD (*setGlobalProtection)(const char* file, WORD on);
  DWORD (*seal)(const char* file, const char* text, WORD mode);
  DWORD (*unprotectRange)(const char* file, const char* range);
  DWORD (*sheetProtected)(const char* file, WORD sheet, WORD* on);
  // Cells.
  DWORD (*cells)(const char* file, const ObjsAddress* where, std::vector<SsCell>* out);
  DWORD (*cellProtection)(const SsCell* cell, WORD* protection);
  DWORD (*readCells)(const char* file, const ObjsAddress* where, WORD formats, std::vector<ObjsCell>* out);
  DWORD (*writeCells)(const char* file, const ObjsAddress* where, const std::vector<ObjsCell>* cells);
  void (*beginBatch)();
  void (*endBatch)();
  void (*repaint)();
  DWORD (*dialogValue)(HWND dialog, WORD control, WORD message, DWORD value);
  // Events of the program, and the arguments of an add-in's macro run.
  DWORD (*registerEvent)(WORD event, DWORD (*handler)(WORD event, void* data));
  DWORD (*unregisterEvent)(WORD event);
  // When given, it answers the arguments in place of the value stack.
  DWORD (*macroArgs)(SsMacroArgs* out);
  // Named ranges as the sheet resolves them (a name may lead to another
  // file), selection, the current file, dates, writing results.
  DWORD (*lookupRange)(const char* file, const char* range, ObjsAddress* out, char* fileOut, WORD size);
  DWORD (*selectRange)(const char* file, const char* range);
  DWORD (*goToRange)(const char* file, const char* range);
  DWORD (*currentFile)(char* out, WORD size);
  void (*nameUpdates)(WORD on);
  DWORD (*dateValue)(const char* text, DWORD* out);
  DWORD (*putLabel)(const char* file, const ObjsAddress* cell, const char* text);
  DWORD (*clearRange)(const char* file, const ObjsAddress* where);
  // The version manager's interface: its windows, dialogs and lists.
  DWORD (*announceWindow)(HWND window, HINSTANCE instance);
  DWORD (*cellType)(const char* file, const ObjsAddress* cell, WORD* type);
  DWORD (*cellText)(const char* file, const ObjsAddress* cell, char* out, WORD size);
  DWORD (*rangeAtPointer)(const char* file, char* out, WORD size);
  DWORD (*setCurrentRange)(const char* file, const char* range);
  DWORD (*dateText)(DWORD date, WORD time, char* out, WORD size);
  HBRUSH (*dialogBrush)();
  WORD (*modeByte)();
  void (*setModeByte)(WORD mode);
  WORD (*notifySound)();
  WORD (*busyState)();
  void (*statusText)(const char* text);
  DWORD (*hitTest)(HWND window, WORD message, WORD wParam, LPARAM lParam, DWORD answer);
  WORD (*windowState)();
  WORD (*rangesChanged)();
  WORD (*threeD)();
  WORD (*inputFilter)(WORD key, char* text, WORD size);
  int (*compareText)(const char* a, const char* b, WORD flag);
  void (*normalise)(char* text, WORD mode);
  DWORD (*hostValue)(WORD ordinal, WORD which);
  DWORD (*selection)(const char* file, ObjsAddress* out);
  WORD (*canCommand)();
  DWORD (*clearSelection)(const char* file);
  DWORD (*dialogOpen)(DWORD host, WORD dialog, DWORD* instance, SsDialogCallbackFn callback);
  DWORD (*dialogDefault)(DWORD host, WORD code, DWORD value1, DWORD value2);
  void (*deactivated)();
  DWORD (*openFiles)(std::vector<std::string>* out);  // every open file
};
using SsBindHostFn = void (*)(const SsHost* host);

using SsUndoStateFn = DWORD (*)(ObjsSession* session, WORD* state);
using SsPostUndoFn = DWORD (*)(ObjsSession* session, const void* record, WORD size);
using SsClearUndoFn = DWORD (*)(ObjsSession* session);
using SsFileStatusFn = void (*)(DWORD code);
using SsMacroRunningFn = WORD (*)();
using SsMacroErrorFn = DWORD (*)(const char* text, DWORD help);
using SsMessageBoxFn = DWORD (*)(WORD, const char* text);
using SsMessageBoxHelpFn = DWORD (*)(WORD, const char* text, DWORD help);
using SsConfirmFn = WORD (*)(HINSTANCE resources, WORD dialog, WORD title, WORD text, WORD buttons, DWORD help,
                             HWND owner);
using SsConvertFn = DWORD (*)(const char* source, char* destination, WORD size);
using SsMacroKeywordsFn = DWORD (*)(WORD count, WORD* table);
using SsOptionWordFn = DWORD (*)(WORD n, WORD value, char* text);
using SsRecordMacroFn = DWORD (*)(WORD keyword, const char* text, WORD flag);
using SsFileStateFn = DWORD (*)(ObjsSession* session, const char* file, WORD* state);
using SsFileOpenFn = DWORD (*)(ObjsSession* session, const char* file, WORD* open);
using SsFileChangedFn = DWORD (*)(ObjsSession* session, const char* file);
using SsNoVersionDataFn = DWORD (*)(const char* file);
using SsRangeAddressFn = DWORD (*)(ObjsSession* session, const char* file, const char* range, ObjsAddress* out);
using SsDefineNameFn = DWORD (*)(ObjsSession* session, const char* file, const char* name, const ObjsAddress* where);
using SsUndefineNameFn = DWORD (*)(ObjsSession* session, const char* file, const char* name);
using SsNameDefinedFn = DWORD (*)(ObjsSession* session, const char* file, const char* name, WORD* defined);
using SsRangeNameCountFn = DWORD (*)(ObjsSession* session, const char* file, WORD* count);
using SsRangeNameFn = DWORD (*)(ObjsSession* session, const char* file, WORD i, char* name176);
using SsSetProtectionFn = DWORD (*)(ObjsSession* session, const char* file, WORD on);
using SsSealFn = DWORD (*)(ObjsSession* session, const char* file, const char* text, WORD mode);
using SsUnprotectRangeFn = DWORD (*)(ObjsSession* session, const char* file, const char* range);
using SsSheetProtectedFn = DWORD (*)(ObjsSession* session, const char* file, WORD sheet, WORD* on);
using SsCellWalkFn = DWORD (*)(ObjsSession* session, const char* file, const ObjsAddress* where, WORD, WORD, WORD,
                               SsCellFn callback, void* state);
using SsCellWalkNamedFn = DWORD (*)(ObjsSession* session, const char* file, const char* range, WORD, WORD, WORD,
                                    SsCellFn callback, void* state);
using SsCellProtectionFn = DWORD (*)(const SsCell* cell, WORD* protection);
using SsBatchFn = void (*)();
using SsDefaultNameFn = DWORD (*)(char* out, WORD size);
using SsAfterSelectFn = void (*)(WORD, WORD);
using SsReadFormulaRangeFn = DWORD (*)(ObjsSession* session, const char* file, const char* text, ObjsAddress* out);
using SsDialogValueFn = DWORD (*)(HWND dialog, WORD control, WORD message, DWORD value, WORD);
using SsCreateCancelledFn = void (*)(ObjsSession* session, const char* file, const ObjsAddress* where);
using SsReadPropertyFn = DWORD (*)(const char* file, const char* property, std::string* out);
using SsWritePropertyFn = DWORD (*)(const char* file, const char* property, const void* bytes, DWORD size);
using SsLookupRangeFn = DWORD (*)(ObjsSession* session, const char* file, const char* range, ObjsAddress* out,
                                  char* fileOut);
using SsRangeActionFn = DWORD (*)(ObjsSession* session, const char* file, const char* range);
using SsCurrentFileFn = DWORD (*)(char* out);
using SsNameUpdatesFn = void (*)(WORD on);
using SsDateValueFn = DWORD (*)(const char* text, DWORD* out);
using SsPutLabelFn = DWORD (*)(ObjsSession* session, const char* file, const ObjsAddress* cell, const char* text);
using SsClearRangeFn = DWORD (*)(ObjsSession* session, const char* file, const ObjsAddress* where);
using SsAnnounceWindowFn = DWORD (*)(HWND window, HINSTANCE instance);
using SsCellTypeFn = DWORD (*)(ObjsSession* session, const char* file, const ObjsAddress* cell, WORD* type);
using SsCellTextFn = DWORD (*)(ObjsSession* session, const char* file, const ObjsAddress* cell, char* out, WORD size);
using SsRangeAtPointerFn = DWORD (*)(ObjsSession* session, const char* file, char* name176);
using SsDateTextFn = DWORD (*)(DWORD date, char* text11);
using SsDialogBrushFn = HBRUSH (*)();
using SsWordFn = WORD (*)();
using SsStatusTextFn = void (*)(const char* text);
using SsHitTestFn = DWORD (*)(HWND window, WORD message, WORD wParam, LPARAM lParam, DWORD answer);
using SsInputFilterFn = WORD (*)(WORD key, char* text16);
using SsRegisterUiFn = DWORD (*)(WORD core, WORD* registration);
using SsVoidFn = void (*)();
using SsCompareTextFn = SHORT (*)(const char* a, const char* b, WORD flag);
using SsNormaliseFn = void (*)(char* text, WORD mode);
using SsHostValueFn = DWORD (*)(WORD which);
using SsAddressTextFn = DWORD (*)(ObjsSession* session, const char* file, const ObjsAddress* where, WORD property,
                                  char* text25);
using SsRangeTextFn = DWORD (*)(ObjsSession* session, const char* file, const char* range, WORD property,
                                char* text25);
using SsSelectionFn = DWORD (*)(ObjsSession* session, const char* file, ObjsAddress* out);
using SsFileActionFn = DWORD (*)(ObjsSession* session, const char* file);
using SsSetModeByteFn = void (*)(WORD mode);
using SsCompareTopFn = SHORT (*)();
using SsDropFn = void (*)(WORD count);
using SsPushDateFn = void (*)(DWORD date);
using SsDialogRegisterFn = DWORD (*)(WORD core, DWORD* host, SsDialogCallbackFn callback);
using SsDialogDefaultFn = DWORD (*)(DWORD host, WORD code, DWORD value1, DWORD value2);
using SsDialogUnregisterFn = void (*)(DWORD host);
using SsDialogOpenFn = DWORD (*)(DWORD host, WORD dialog, DWORD* instance);
using SsSelectionTextFn = DWORD (*)(ObjsSession* session, const char* file, char* text176);
using SsFileCountFn = DWORD (*)(WORD* count);
using SsFileNameFn = DWORD (*)(WORD i, char* name157);
constexpr size_t kSsFileNameBytes = 158;
struct XciContext;
// Run as a macro command routine of the add-in interface: the context, the
// command (the request block's first word) and the argument count.
using SsAllMacrosHandlerFn = DWORD (*)(XciContext* context, DWORD command, WORD count);
using SsAddinEntryFn = DWORD (*)(void* context);

