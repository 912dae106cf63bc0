// The command engine: the command tree image, its decoders, the step
// engine (scheduler task 4) with its kind handlers, key dispatch and collect
// mode; and the services of the command stack, prompts, edit field and
// macro layer that the engine calls.
#pragma once

#include <win/wintypes.h>

#include <cstddef>
#include <cstdint>

#include "celltypes.h"
#include "macro.h"

// ---- The command tree image.

constexpr uint16_t kCmdTreeMagic = 0x3333;
constexpr uint16_t kCmdTreeNodesEnd = 21762;    // nodes lie in [2, 21762)
constexpr uint16_t kCmdTreeShipped = 21768;     // the table as it ships
constexpr uint16_t kCmdTreeAllocated = 21774;   // with the run-time tail
constexpr uint16_t kCmdRequestNode = 21764;     // flags copied from a prompt request
constexpr uint16_t kCmdReturnNode = 21766;      // a sequence whose link is written at run time
constexpr uint16_t kCmdReturnLink = 21768;
constexpr uint16_t kCmdCollectFinish = 21772;   // the finish node of collect mode
constexpr int kCmdNamedNodes = 154;
constexpr int kCmdMaxArgs = 6;

// Node kinds (bits 0-5 of the flags word).
enum CmdNodeKind : uint8_t {
  kCmdSequence = 0, kCmdCommand = 1, kCmdAction = 2, kCmdKeyMap = 3, kCmdMenu = 4, kCmdTextPrompt = 5,
  kCmdRangePrompt = 6, kCmdNumberPrompt = 7, kCmdIntegerPrompt = 8, kCmdListPrompt = 9,
  kCmdRangeListPrompt = 10, kCmdFilePrompt = 11, kCmdKeyPrompt = 12, kCmdCollected = 13,
  kCmdMessageRequest = 14, kCmdRangeCallbackRequest = 15, kCmdRangeFlaggedRequest = 16, kCmdKinds = 17
};
constexpr uint16_t kCmdKindMask = 0x003F;

// Flag bits that select the header's optional fields.
constexpr uint16_t kNodeHasRoutine = 0x8000, kNodeHasLink = 0x4000, kNodeHasHelp = 0x2000,
                   kNodePromptText = 0x0800, kNodePromptFar = 0x0400, kNodePromptLine = 0x0200,
                   kNodePromptColumn = 0x0100, kNodePromptWidth = 0x0080;
constexpr uint16_t kNodeHasFail = 0x0800, kNodeHasAlt = 0x0200, kNodeHasEvent = 0x0100,
                   kNodeDiscardUndo = 0x0040;
// Callbacks and key entries.
constexpr uint8_t kSpecHasKey = 0x02, kSpecHasNode = 0x04, kSpecHasRoutine = 0x08;
constexpr uint16_t kKeyEntryDefault = 0xFFFF;    // ends the search: the default entry
constexpr uint16_t kKeyEntryPrintable = 0xFFFE;  // any printable character and key 6213

// The fixed payload bytes of the prompt kinds (before their callback).
int CmdPromptPayloadSize(uint8_t kind);  // -1 for the other kinds

// The named nodes: entries of the table of 154 offsets that the program's
// code refers to by role.
enum CmdNamedNode : uint8_t {
  kNodeReadyRoot = 0, kNodeReadyKeys = 1, kNodeSlashMenu = 2, kNodeErrorNode = 3, kNodeAcknowledge = 4,
  kNodePointKeys = 5, kNodeListKeys = 6, kNodeKeyPromptKeys = 7, kNodeStart = 8, kNodeReadyKey = 9,
  kNodeAddinMenu = 10, kNodeRecalc = 11, kNodeChartViewKeys = 12, kNodeNameListA = 13, kNodeNameListB = 14,
  kNodeReturnToReady = 15, kNodeCellEntry = 16, kNodeMenuKeys = 17, kNodeEditKeys = 18,
  kNodeRequestRange = 19,  // the range prompt whose argument name prompt requests use
  kNodeCollectStop = 20,   // two per collect type 0-3: 20-27
  kNodeCollectStart = 28,  // one per collect type: 28-31
  kNodeCellEntry2 = 32,    // with 16 and 33-36: the cell-entry and editing nodes
  kNodeEditLine1 = 33, kNodeEditLine2 = 34, kNodeEditLine3 = 35, kNodeEditLine4 = 36,
  kNodeGoToPrompt = 37,    // the go-to prompt of F5 in an empty cell entry
  kNodeMacroKeys = 38,     // the macro commands' key map ('X' in a menu while a macro runs)
  kNodeListPromptC = 39,   // with 13 and 14: the list nodes host service 335 asks about
  kNodeFileList = 40,      // the file list that Enter opens over a file prompt's pattern
};

// A routine of the tree: called with the collected values, first value
// first (none for the routines of callbacks). Answers the command
// result: 0, 1 (run again), 2 (continue at altNode), -1 (error tone, then
// failNode) or a message number.
struct CmdCall {
  uint16_t node;
  uint8_t count;
  uintptr_t values[kCmdMaxArgs];
};
using CmdRoutine = int (*)(const CmdCall& call);

// A tree image as built by the resource compiler: the bytes (the routine
// fields hold 4-byte indexes into `routines`), the named offsets.
struct CmdTreeImage {
  const uint8_t* bytes;
  size_t size;                 // at most kCmdTreeShipped
  const uint16_t* named;       // kCmdNamedNodes entries
  const CmdRoutine* routines;  // indexed by the routine fields
  uint32_t routineCount;
};
// The program's own tree (generated from resources/cmdtree by the build).
const CmdTreeImage* CmdTreeBuiltIn();

// Decoded forms.
struct CmdCallbackSpec {
  uint8_t flags;
  uint16_t key;       // key entries only
  uint32_t routine;   // index, valid when kSpecHasRoutine
  uint16_t node;
};
struct CmdNode {
  uint16_t offset;    // 0xFFFF: the cache holds nothing
  uint16_t flags;
  uint16_t help;
  uint32_t routine;
  uint16_t link;
  uint16_t promptText;
  uint8_t promptLine, promptColumn;
  uint16_t promptWidth;
  uint16_t failNode, altNode;
  uint16_t eventNumber;  // 0xFFFF: none
  uint8_t argCount;      // kinds 0 and 1; kCmdMaxArgs + 1 means too many
  uint16_t args[kCmdMaxArgs + 1];
  uint16_t itemCount;    // kind 4
  uint16_t items;        // kind 4: offset of the first item callback
  uint8_t payload[28];   // prompt kinds
  CmdCallbackSpec callback;  // prompt kinds
  uint16_t keyList;      // kinds 3 and 9: offset of the first key entry
  uint16_t end;          // offset past the node
};
inline uint8_t CmdKind(const CmdNode& n) { return static_cast<uint8_t>(n.flags & kCmdKindMask); }

// CmdNodeDecode: decodes `node` of the current image into `cache`; false
// (and the cache invalid) when the node is damaged or lies outside the
// image. `promptKind` non-zero asks for that kind (the node's own otherwise).
bool CmdNodeDecode(uint16_t node, uint8_t promptKind, CmdNode* cache);
// CmdCallbackSpecDecode: one callback at `at`; the offset past it, 0 when damaged.
uint16_t CmdCallbackSpecDecode(uint16_t at, CmdCallbackSpec* callback, bool keyEntry);
// CmdKeyListDecode: up to `room` entries from `at`; the count, -1 damaged.
int CmdKeyListDecode(uint16_t at, CmdCallbackSpec* entries, int room);
// CmdCallbackSpecRun: its node becomes current, then its routine is called.
int CmdCallbackSpecRun(const CmdCallbackSpec& callback);

// CmdTreeLoad: copies an image into the engine's table (zero tail) and takes
// its named nodes and routines. 0, or 9218 when the image is not one.
int CmdTreeLoad(const CmdTreeImage* image);
uint8_t* CmdTreeBytes();  // the engine's table, kCmdTreeAllocated bytes
uint16_t CmdNamed(int role);

// ---- The step engine.

uint16_t EngineStepTask();      // scheduler task 4
uint16_t EngineStepLoop();      // -> the exit word
int EngineReset();              // start-up: 0 or 9218
void EngineResetToReady();
int EngineResetToReadyRoutine(const CmdCall& call);
// The routines of the engine's own small nodes: the chart view key map's
// closing routine, and the confirmation before work is discarded (2, the
// confirmation path, while an open file holds unsaved changes and no dialog
// is pointing; else 0).
int ChartViewKeysClose(const CmdCall& call);
int DiscardWorkConfirm(const CmdCall& call);
void AddinReturnToReady();      // host service 365
bool ModeIsReady();             // host service 275
void EngineExitSet(uint16_t word);
uint16_t EngineExitWord();
uint16_t EngineCurrentNode();
void EngineNodeSet(uint16_t node);  // makes `node` current
void EngineRunningSet(bool running);
bool EngineRunning();
void EngineMessageSet(uint16_t message);  // a message for the next step task
uint8_t EngineBreakState();
int EngineLastResult();
// EnginePendingReset: a halted macro leaves no message pending for the
// engine's next step and none kept for the end of the break state.
void EnginePendingReset();
// The engine's macro-ended caption flag: while it is set, the end of the
// macro text shows caption 5 with message 10011; reading an element clears it.
int MacroEndedCaptionFlag();
void MacroEndedCaptionFlagSet(int on);

// Collect mode: runs the user's navigation from a start node until a stop
// node is reached; the command node there hands its values to `routine`.
struct CollectResult {
  uint16_t result;   // 1 when the user left with Esc
  uint8_t kind;      // the kind of the delivering node
  uint8_t count;
  uintptr_t values[kCmdMaxArgs];
};
using CollectRoutine = int (*)(const CollectResult& result);
int CollectModeStart(uint16_t type, CollectRoutine routine);  // 0, or -1 while a request is served
uint16_t CollectModeState();  // 0 idle, 4 delivering, 5 a request served

// ---- Services of the command stack, prompts, edit field and macro layer
// that the engine calls (their owners come later; least forms in
// standin_command.cpp).

int CmdStackPush(const CmdNode* cache);            // 0 pushed, 1 popped back to it
int CmdStackPopTo(int keep, uint16_t node);        // found
uintptr_t CmdStackValue(uint16_t node);            // 0: nothing collected
void CmdStackReset();
void CmdStackMarkCollected(uint16_t node, uint16_t savedFlags, CollectRoutine routine);
void EngineErrorFor(uint16_t code, uint16_t node);
void EngineError(uint16_t code, uint16_t node);
int MenuShow(const CmdNode* menu);                 // pushes and shows; 0 or a message
int PromptShow(const CmdNode* prompt);             // pushes and shows; 0 or a message
bool PromptKeyAdmits(const CmdNode* prompt, uint32_t key);
bool PromptIsPassword();                           // the current prompt hides what is typed
int HelpShow();
void HelpContextSet(uint16_t topic);
void EditLinePromptEnd();
uint16_t EditFieldFlags();
void EditFieldFlagsSet(uint16_t flags);
bool EditFieldListDefined();
uint32_t EditFieldKeyStep(void* field, int flag);  // the next key through the panel's edit field
// EditFieldCtrlLetterTake: a Ctrl+letter taken as the edit step takes it
// (the macro of the letter runs where a dialog is active); false for any
// other key. The engine's step takes them so where the field passes them on.
bool EditFieldCtrlLetterTake(uint32_t key);
int PointerMoveKey();
int MacroRunning();
void MacroRunningSet(int word);                    // the macro-running word
void RecordMacroKey(uint16_t key);
int MacroKeywordsLoad();                           // 0 or 9218
int CommandRunFromRequest(void* request);          // host service 700
// CommandServicesRegister: the keyboard layer's, message slots' and prompts'
// host services into the add-in host's table (hs_command.h).
void CommandServicesRegister();
void* DialogInputField();                          // the dialog input field, the source of the dialogs' keys
int EngineCancelRequested();                       // the engine asks for a cancel (the key becomes Escape)
int EngineDialogsOutOfSight();                     // the engine keeps dialogs out of sight
void RecordMacro(const char* format, int merge, ...);  // macro text in the Transcript
// CommandTemplateExpand: a command template into a new dialog-heap text
// (*text, its length and capacity; null when none was made); `argument` is
// a null-ended array of the DlgControl* the codes read, or null. Mode -3/-4
// write encoded keywords as their texts, -5 is a command step's. 1 a text
// was made, 0 none, or a negative error (MacroTemplateExpand, recorder.h).
int16_t CommandTemplateExpand(const char* macroTemplate, int16_t mode, const void* argument, char** text,
                              uint16_t* length, uint16_t* capacity);
// TranscriptRecordText: records a ready macro text when recording is on
// (null with flush: only brings the Transcript up to date); 0 or the
// recorder's state error.
int TranscriptRecordText(const char* text, int flush, int lineEnd);
// TranscriptPositionGet: brings the last recorded command's position up to
// date; answers `value` when recording is off.
int32_t TranscriptPositionGet(int32_t value);

// Services of other subsystems that tree routines call.
int ChartKey();                                    // the chart key (6173): 0 or a message
// ChartViewEnd (chartcurrent.h): the chart view ends.
int AddinKeyRoutine1();                            // keys 7286-7288
int AddinKeyRoutine2();
int AddinKeyRoutine3();
int WhatIfRun(uint16_t kind);                      // repeats the last what-if table
// KeyNameText: a key code's macro text (a character, or a named key in
// braces) whole into the buffer of `size` bytes; its length, 0 when it has
// none or it does not fit.
int KeyNameText(int size, char* buffer, uint32_t key);

// ---- The state words as the window and dialog layers read them, and the
// engine services they call by name.

// Bits of the run flags.
enum : uint16_t {
  kRunRecalcOwed = 0x0004,
  kRunHeld = 0x0040,
  kRunRunning = 0x0080,
  kRunSuspended = 0x0100,
  kRunDialogWait = 0x0200,
};
// Bits of the command flags.
enum : uint16_t {
  kCmdInteractive = 0x0008,
  kCmdDialogRecords = 0x0400,
  kCmdBusy = 0x4000,
};
constexpr CellAddr kNoAddress = 0xFFFFFFFFu;

// A saved command context, newest first through `next`. The record's
// bytes keep their offsets in `data` (its first four, the far link of the
// 16-bit record, are the native `next` here and stay unused).
struct SavedCommandContext {
  SavedCommandContext* next;   // the older record
  uint8_t data[80];
};
// Offsets inside a saved context.
constexpr int kCtxKind = 6;
constexpr int kCtxAddr8 = 8;
constexpr int kCtxAddr14 = 14;
constexpr int kCtxPending = 20;
constexpr int kCtxKind2AddrA = 22;
constexpr int kCtxKind2AddrB = 58;
constexpr int kCtxKind4Dialog[4] = {22, 32, 42, 52};
constexpr int kCtxKind4AddrA = 66;
constexpr int kCtxKind4AddrB = 70;

struct CommandStateWords {
  uint16_t ready;             // non-zero at the ready state between commands
  uint16_t commandFlags;      // kCmd*
  uint16_t runFlags;          // kRun*
  uint16_t runTarget;
  CellAddr current[2];        // the two current addresses of the running command
  CellAddr dialogStep[2];     // the two kept for the dialog step
  CellAddr further;           // used while the command flags have kCmdDialogRecords
  uint16_t recorderFlags;     // the macro recorder's and the Transcript's state word
  uint16_t savedMode;         // the mode indicator saved when the run began
  uint16_t transcriptFocus;   // bit 0x02 cleared when a run ends
  SavedCommandContext* contexts;   // newest first
  SavedCommandContext* cursor;
};

// The engine's state words (the one record the engine keeps).
CommandStateWords* CommandEngineState();

// Engine services called by name.
void CommandPendingSet(void* command);                 // the pending-command entry
// CommandArgumentPending: non-zero while the running command already holds
// an argument it has not taken yet.
int CommandArgumentPending();
void CommandEntryComplete();                           // after CellEntryStore answered 0
void CommandCancel(uint16_t code);                     // ends the running command or macro
constexpr uint16_t kCancelStructure = 8;
void CommandContextComplete(SavedCommandContext* context);
// MacroRangeResolve: the text as a range of reference kind `kind`; 0 and
// the first cell, or the error.
int MacroRangeResolve(const char* text, uint16_t kind, CellAddr* first);
void MacroStateEnter();
int MacroStartAt(CellAddr first);
// RecordMacro (above): a macro text from the format (%m keyword, %i text,
// %d integer, %r range); merge 1 joins the previous command.
// RecordMacroCount: a keyword with a repeat count.
int RecordMacroCount(uint16_t keyword, int count, uint16_t flags);
// The recorder flags' bit set while the edit line holds an entry.
constexpr uint16_t kRecorderEntryOpen = 0x0002;
// The Transcript window's focus bit of the recorder.
void TranscriptFocusSet(int focused);
HWND TranscriptEditWindow();
// What UiService code 102 shows in the trace window: the reader's location
// text and its current line; the code's value is the position in the line.
struct TraceShowRequest {
  const char* location;
  const char* line;
};
constexpr uint16_t kUiTraceShow = 102, kUiTraceOpen = 103, kUiTraceEnd = 104;
// TraceWindowDestroy: destroys the trace window when it exists.
void TraceWindowDestroy();
// The macro trace window's procedure ("VLXWMacroTraceClass").
LRESULT MacroTraceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Services of the sheet and data commands that the message slots call.
// HelpTopicOfMessage: the message's help topic, 0 none.
uint16_t HelpTopicOfMessage(uint16_t message);
// MacroErrorRoute: non-zero when a running macro takes the error.
int MacroErrorRoute(uint16_t message, const char* text);
// MessageBoxMacroMode: non-zero when messages put into slots go to a macro.
int MessageBoxMacroMode();
// MacroCommandKey: the macro commands' key map's routines, one a letter
// (Q, R, C, G, M, N, L, I; with the range and text the letter collected)
// and the default for any other key.
int MacroCommandKeyQ(const CmdCall& call);
int MacroCommandKeyR(const CmdCall& call);
int MacroCommandKeyC(const CmdCall& call);
int MacroCommandKeyG(const CmdCall& call);
int MacroCommandKeyM(const CmdCall& call);
int MacroCommandKeyN(const CmdCall& call);
int MacroCommandKeyL(const CmdCall& call);
int MacroCommandKeyI(const CmdCall& call);
int MacroCommandKeyDefault(const CmdCall& call);
// The commands of the classic menus, with what their prompts collected.
int ClassicColumnsInsert(const CmdCall& call);
int ClassicRowsInsert(const CmdCall& call);
int ClassicColumnsDelete(const CmdCall& call);
int ClassicRowsDelete(const CmdCall& call);
int ClassicSheetsDelete(const CmdCall& call);
int ClassicSessionReset(const CmdCall& call);
int ClassicPageBreak(const CmdCall& call);
int ClassicRangeErase(const CmdCall& call);
int ClassicRangeNameCreate(const CmdCall& call);
int ClassicRangeNameDelete(const CmdCall& call);
int ClassicRangeNameReset(const CmdCall& call);
int ClassicRangeValue(const CmdCall& call);
int ClassicRangeTranspose(const CmdCall& call);
int ClassicCopy(const CmdCall& call);
int ClassicMove(const CmdCall& call);
int ClassicFileSave(const CmdCall& call);
int ClassicFileTableWorksheets(const CmdCall& call);
int ClassicFileTableTextFiles(const CmdCall& call);
int ClassicFileTableFormatFiles(const CmdCall& call);
int ClassicFileTableAllFiles(const CmdCall& call);
int ClassicFileTableOpenFiles(const CmdCall& call);
int ClassicFileTableLinkedFiles(const CmdCall& call);
int ClassicPrintMenu(const CmdCall& call);
int ClassicSortDataRange(const CmdCall& call);
int ClassicSortKeyAscending(const CmdCall& call);
int ClassicSortKeyDescending(const CmdCall& call);
int ClassicSortGo(const CmdCall& call);
int ClassicSortReset(const CmdCall& call);
int ClassicDataFill(const CmdCall& call);
int ClassicQueryInput(const CmdCall& call);
int ClassicQueryCriteria(const CmdCall& call);
int ClassicQueryOutput(const CmdCall& call);
int ClassicQueryExtract(const CmdCall& call);
int ClassicQueryUnique(const CmdCall& call);
int ClassicQueryDelete(const CmdCall& call);
int ClassicQueryReset(const CmdCall& call);
int ClassicQuit(const CmdCall& call);
int ClassicAddinAttach(const CmdCall& call);
int ClassicAddinLoad(const CmdCall& call);
int ClassicAddinInvoke(const CmdCall& call);
int ClassicAddinRemove(const CmdCall& call);
int ClassicAddinClear(const CmdCall& call);
int ClassicAddinDirectory(const CmdCall& call);
// PanelMenuChoice: -1 while the user is still choosing in the control
// panel's menu, -2 on Escape, else the number of the chosen item.
int PanelMenuChoice();

// What the menu states read of the macro recorder and the Transcript: the
// first window of the recorder's window list (0 when none), a state word of
// the Transcript record, the Transcript test, whether the Transcript has no
// selection, and the command engine's availability test (0 or an error).
HWND RecorderFirstWindow();
uint16_t TranscriptStateWord();
int TranscriptTest();
int TranscriptNoSelection();
int CommandAvailableTest();
// MacroRecordingSuppressed: non-zero while commands are not recorded as
// macro text.
int MacroRecordingSuppressed();

// ---- Services of the macro reader, recorder and Transcript that the sheet
// commands call (least forms in commands/standin_command.cpp until the
// macro layer is built).

// The macro reader's own services (input sources, run state, frames,
// keywords) are declared in macro.h.
// TranscriptRecordText: records a ready text (null: none), flushing the
// pending text when flush is set; 0 or the recorder's error.
int TranscriptRecordText(const char* text, int flush, int lineEnd);
void TranscriptShow(int how);          // 5 show and activate, 0 close
int TranscriptShown();                 // 1 open and active
void RecorderResume();
void RecorderPause();
void TranscriptLineEndMark();          // refreshes the last-command position, sets the line-end flag
// The run record of MacroCommandStartWith.
struct MacroRunRecord {
  void (*end)();
  uint16_t flags;
  int16_t command;
};
int MacroCommandStartWith(const MacroRunRecord* run);
int MacroLineRun(uint32_t reference);  // 0, 9323 when not a plain cell range
void MacroModeWindowOpen();
void MacroModeWindowClose();
void MacroGoTo(CellAddr cell, int offset);
void MacroReaderRestart();
void MacroFrameUnwind(uint16_t mode);
// ModeStackReturn: unwinds the stack of menu and mode frames down to the
// frame of the given entry; 0 when no such frame is open.
int ModeStackReturn(const void* entry);
uint16_t MacroKeywordCurrent();        // the running keyword, 0 when none
// FormulaTextEvalToText: the text (a buffer of `limit` bytes) replaced by
// its value: 1 and *length the new length; 0 for an empty text; -1 when it
// is not a value or does not compile, *length then the offset of the fault.
int FormulaTextEvalToText(char* text, int limit, int* length);
// KeywordHelpTopic: the help topic the help-context scanner gives for the
// first `count` bytes of `text` with the cursor at their end, `kind` taking
// the place of the mode indicator code (6 EDIT, 2 LABEL, 4 VALUE): an
// @function's topic after "@", a macro keyword's after "{" (7909 for no
// keyword), else the general topic of the mode.
uint16_t KeywordHelpTopic(const char* text, int count, int kind);
// The engine's reference-key routine (F3, F4 in an entry): what the key
// acts on in `text` at byte `at`. Kinds: 0 nothing, 1 an @function name,
// 2 a range name, 3 a macro keyword, 4 and 5 a reference to replace by
// `replacement` (at most `size` bytes); start and length in bytes.
struct ReferenceKeyAnswer {
  uint16_t kind;
  uint16_t start;
  uint16_t length;
};
int ReferenceKeyFind(uint16_t key, const char* text, uint16_t at, ReferenceKeyAnswer* answer, char* replacement,
                     int size);
uint16_t SavedContextKeyword();        // the keyword of the newest saved command context, 0 none
void EngineModalSet(uint16_t value);   // the modal-dialog state for the command engine
int GoToText(const char* text);        // the cell pointer to a range or name; 0 or a message
// MacroRunByKeyName: runs the macro named by a Ctrl+letter key ("\\A" ..
// "\\Z"); 0, or a message when there is no such macro.
int MacroRunByKeyName(char letter);
