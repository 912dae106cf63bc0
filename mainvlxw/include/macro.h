// The macro language: the one macro reader of the program (run state,
// context frames, starting, pausing, ending and unwinding a run), the
// keyword table with its command-argument processor, and the input sources
// that feed macro text from elsewhere than worksheet cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "celltypes.h"
#include "macromode.h"
#include "rangedesc.h"

// ---- Input sources.

// A source of macro text: four routines that the installer supplies. The
// reader asks `text` (operation 0: the current piece, null when no text is
// left; 1: move to the next piece), calls `completion` when the source is
// finished (1) or abandoned (0), asks `location` for where it reads (may be
// null) and runs `continuation` once when the completion asked for it (an
// answer of 2 or 4). A non-zero continuation answer is an error number.
struct MacroInputSource {
  const char* (*text)(uint16_t operation);
  uint16_t (*completion)(uint16_t code);
  void (*location)(const char** out);
  uint16_t (*continuation)(uint16_t code);
};
static_assert(sizeof(MacroInputSource) == 4 * sizeof(void*), "four routines, nothing else");

constexpr uint16_t kSourceTextCurrent = 0, kSourceTextNext = 1;
constexpr uint16_t kSourceAbandoned = 0, kSourceFinished = 1;
constexpr uint16_t kCompletionTakenOver = 1, kCompletionContinue = 2, kCompletionContinueToo = 4;

// MacroSourceInstall (host service 695): the source becomes current and the
// reader starts on it; a running macro keeps its place in a return frame
// first. 0, or 9218 when that frame cannot be had (nothing installed).
int MacroSourceInstall(const MacroInputSource* source);
// MacroSourceDone: code 0 abandons the source (its completion is told 0 when
// no continuation is installed); another code finishes it, the completion's
// answer of 2 or 4 making the continuation pending. Answers the
// completion's answer (0 for an abandon or without one).
uint16_t MacroSourceDone(uint16_t code);
void MacroSourceClear();
// MacroRequestStart: starts a module's macro input request, a prompt
// request record (prompt.h) that the command engine serves; `completion`
// gets the answer as a 32-bit value when the user is done (the status when
// cancelled or failed, else the item, integer or key; 0 for answers the
// request's own routine receives). 0 started; -1 while a request is served
// or for a kind that does not end through its routine (13, 14, unknown);
// else the engine's message. The module's record is copied: it may go.
int MacroRequestStart(void* request, uint16_t (*completion)(uint32_t value));
const MacroInputSource* MacroSourceCurrent();
// MacroTextFetch: the current piece (cell text in cell mode, else the
// source's), which also becomes the reader's current text.
const char* MacroTextFetch();
void MacroLineNext();
// MacroCellText: a label's text without its prefix, or a formula's string
// result (*formulaResult set); null for any other cell. MacroCellNextText:
// the same for the cell one row down.
const char* MacroCellText(CellAddr cell, bool* formulaResult = nullptr);
const char* MacroCellNextText(CellAddr cell);

// ---- Run state.

constexpr uint16_t kEventMacroStart = 504, kEventMacroEnd = 505, kEventMacroKeyword = 296;
constexpr uint16_t kIdSubroutineCall = 4031;
constexpr CellAddr kMacroNoCell = 0xFFFFFFFFu;
constexpr int kMacroFrameDepthMax = 256;   // deeper nesting is a runaway macro: 9218

// Ending flags.
constexpr uint16_t kEndNormal = 4, kEndCancel = 8, kEndError = 16;
// Flags A (low byte of the flags word) and B (high byte).
constexpr uint8_t kFlagsABreakTest = 0x01, kFlagsAPaused = 0x08, kFlagsADisplayHooks = 0x10;
constexpr uint8_t kFlagsBBreakOff = 0x01, kFlagsBFrozen = 0x02, kFlagsBRecalcHeld = 0x04,
                  kFlagsBNoExecute = 0x08, kFlagsBCommandRan = 0x10, kFlagsBStopAfter = 0x40;
// Trap flags.
constexpr uint16_t kTrapStates = 0x380, kTrapAddin = 0x280, kTrapLoopBreak = 0x10, kTrapRecalc = 0x20,
                   kTrapHookRestored = 0x100, kTrapKeep = 0x04;

// A record of the two run entries for add-ins: a completion routine and a
// continuation installed with the run, and where it starts.
struct MacroRunAtRecord {
  uint16_t (*completion)(uint16_t code);
  uint16_t (*continuation)(uint16_t code);
  const void* range;        // MacroRunAtCell: a range argument
  CellAddr address;         // MacroRunAtAddress: a packed cell address
};

void MacroRunBegin(CellAddr cell, uint16_t position);
int MacroRunAtCell(const MacroRunAtRecord* run);      // host service 696
int MacroRunAtAddress(const MacroRunAtRecord* run);   // host service 697
// MacroCallPrepare: 1 when a new run may start plainly, also after a return
// frame kept a running macro's place; 0 when that frame could not be had
// (9218 was raised).
int MacroCallPrepare();
int MacroStop(uint16_t flags);
int MacroSuspend();    // host service 1207
int MacroResume();     // host service 1208
// MacroServicesRegister: the reader's host services into the add-in host's
// table (hs_macro.h).
void MacroServicesRegister();
void MacroPause();
void MacroUnpause();
void MacroEnd(uint16_t flags);
void MacroEndNormal();
void MacroEndCancel();
void MacroEndError();
int MacroAbortIfActive();
int MacroCancelIfActive();
void MacroHalt(uint16_t flags, int keepWindow);
void MacroPositionSet(CellAddr cell, uint16_t position);
// MacroKeyFetch: the key the command engine gets next while a macro runs.
uint32_t MacroKeyFetch(uint32_t argument);
// MacroReaderKeyTake: the field's key reader: the macro reader while a
// macro runs with the key-read mode 0 and the flag clear, else the engine's
// intake.
uint32_t MacroReaderKeyTake(int flag);
// MacroPushBack: the reader takes a key back while it runs; false when the
// key is the intake's.
bool MacroPushBack(uint32_t key);
int MacroBreakCheck();
// The key-handler slot: a command that waits for the user (a key, Enter, a
// menu choice) installs its handler, which gets every key fetch (it takes
// the key itself; the argument is 0) until it puts the reader's own back
// (null). It answers the key the engine gets, 0 for none.
using MacroKeyHandler = uint32_t (*)(uint32_t key);
void MacroKeyHandlerSet(MacroKeyHandler handler);
MacroKeyHandler MacroKeyHandlerGet();
void MacroCommandFinished();
void MacroLocationText(char* buffer, int size);
void MacroFreezeSet(uint16_t bit);
void MacroFreezeClear(uint16_t bit, int argument);
int MacroAddrAdjust(CellAddr* cell);
// MacroRunCellsAdjust: after rows, columns or sheets were inserted or
// deleted (while the edit is in force), the reader's cell, its last cell
// and every frame's cells follow their cells. 0, or 1 when the edit removed
// a cell the run was to read or come back to: the run is ended.
int MacroRunCellsAdjust();
uint16_t MacroKeywordHelpTopic(const char* text);
void MacroModeSet(uint16_t word);
int MacroContinuationRun(uint16_t code);

// What the run state shows of itself (the tests and the neighbours read it).
struct MacroRunView {
  uint16_t running;
  uint8_t flagsA, flagsB;
  uint16_t trapFlags;
  CellAddr cell, lastCell;
  uint16_t position;
  uint16_t commandError;
  uint16_t keywordId;
  int frames;
  bool continuing;       // the key source is the continuation
};
MacroRunView MacroRunState();
// The running word, and the id of the command that runs, as the input-range
// run sets them when a call-table macro starts and when the run resumes.
void MacroRunningWordSet(uint16_t word);
void MacroKeywordIdSet(uint16_t id);
// Back to the state of a fresh start (frames freed, nothing installed).
void MacroRunStateReset();

// ---- Context frames.

enum MacroFrameKind : uint8_t {
  kFrameReturn = 0, kFrameCallArgs = 1, kFrameLoop = 2, kFrameSourceReturn = 3, kFrameForm = 4,
  kFrameSourceCallArgs = 5, kFrameCompletion = 6,
};
constexpr uint8_t kFrameHasCompletion = 2;

#pragma pack(push, 1)
// The counted loop's record; its saved source sits at the end.
struct MacroLoopRecord {
  CellAddr counter;
  long double current;   // 10-byte reals where the engine keeps them
  long double stop;
  long double step;
  uint16_t upward;       // 1 when the step is not negative
  CellAddr body;
  MacroInputSource saved;
};
#pragma pack(pop)

struct MacroContextFrame {
  MacroContextFrame* older;
  uint16_t size;
  uint8_t kind;
  uint8_t flags;
  CellAddr cell;
  uint16_t position;
  CellAddr lastCell;
  uint16_t trapKeyword;
  uint16_t trapBits;
  // Kind data.
  uint16_t argCount;           // kinds 1 and 5
  void* argBlock;              // kinds 1 and 5
  MacroLoopRecord loop;        // kind 2
  MacroInputSource saved;      // kinds 3, 4 and 5
  uint16_t (*completion)(uint16_t);     // kind 6
  uint16_t (*continuation)(uint16_t);   // kind 6
  // Kind 4, an input-range run: its flag byte, the input range, call table,
  // include and exclude lists, the return cell and the pending cell.
  uint8_t formFlags;
  RangeDesc formRanges[4];
  CellAddr formReturn;
  CellAddr formPending;
};
// The sizes the frames of each kind are counted with.
constexpr uint16_t kFrameSizes[7] = {22, 28, 78, 38, 90, 44, 30};

int MacroFramePush(uint8_t kind, uint16_t size, MacroContextFrame** out);
void MacroFramePop();
int MacroFramesUnwind(uint16_t flags);
int MacroFramesPopToSource();
int MacroReturn();
int MacroFrameActive();
const MacroContextFrame* MacroFrameTop();
int MacroFramePushReturn();
int MacroFramePushCall(uint16_t count);
int MacroFramePushLoop(const MacroLoopRecord* loop);
// MacroArgBlockBuild: the call's argument texts as one block (16-bit total
// size, one offset per text, the texts); null when it cannot be had.
void* MacroArgBlockBuild(uint16_t count);
const char* MacroArgBlockText(const void* block, uint16_t n);

// ---- Keywords and arguments.

constexpr int kKeywordCount = 441;
constexpr int kKeyNameCount = 79;
constexpr uint16_t kKeywordTextBase = 3585;
constexpr uint16_t kKeywordHelpKeys = 7831;
constexpr uint16_t kKeywordHelpNone = 7909;
constexpr int kMacroArgsMax = 31;
constexpr int kMacroArgBuffer = 1038;
constexpr int kMacroArgBlockMin = 1027;

#pragma pack(push, 1)
struct MacroKeywordRecord {
  uint16_t selector;
  uint8_t limits;     // high nibble minimum, low nibble maximum; 255 none
  uint16_t help;
  uint8_t where;
  uint8_t whereArg;   // 1-based; 0 names none
};
#pragma pack(pop)
static_assert(sizeof(MacroKeywordRecord) == 7, "the keyword record");

// Selector bits.
constexpr uint16_t kSelList = 0x100, kSelPauses = 0x200, kSelAddin = 0x400, kSelOnStack = 0x800;
// Argument type word bits.
constexpr uint16_t kArgAbsent = 0x0001, kArgErrNa = 0x0002, kArgNumber = 0x0004, kArgString = 0x0008,
                   kArgRange = 0x0010, kArgRangeElseString = 0x0020, kArgOnStack = 0x0040,
                   kArgShort = 0x0080, kArgLong = 0x0100, kArgLiteral = 0x0088, kArgKeyword = 0x0108,
                   kArgRelative = 0x0080, kArgRecordKinds = 0x1E00, kArgRecordOnly = 0x4000,
                   kArgForced = 0x8000;

extern const MacroKeywordRecord kMacroKeywords[kKeywordCount];
extern const uint16_t MacroKeyTable[kKeyNameCount];
// The type list of a list selector (null when the index has none) and its length.
const uint16_t* MacroTypeList(uint16_t selector, int* length);
uint16_t MacroSingleType(uint16_t selector);

// MacroKeywordsLoad (command.h): the keyword texts, upper-cased, for
// MacroKeywordText; 0, or 9218 when a text is missing or memory is short.
// MacroKeywordIndex: the index of a keyword text (any case, upper-cased and
// looked up in the macro keyword table, kwtable.h), -1 none.
int MacroKeywordIndex(const char* text);
const char* MacroKeywordText(int index);

// One built argument: the type word and the value (a 10-byte real, a 16- or
// 32-bit integer, a text pointer, a RangeDesc, a reference record pointer
// or a word's position in its group).
#pragma pack(push, 1)
struct MacroArgEntry {
  uint16_t type;
  uint8_t value[10];
};
#pragma pack(pop)
static_assert(sizeof(MacroArgEntry) == 12, "one argument entry");

// The arguments of the running keyword.
struct MacroArgArea {
  MacroArgEntry entries[kMacroArgsMax];
  uint16_t offsets[kMacroArgsMax];   // of each text in the buffer
  int count;
  char* buffer;
  uint16_t size;
};
MacroArgArea* MacroArgs();
int MacroArgPresent(int n);
long double MacroArgNumber(int n);   // a number entry as a real (0 otherwise)
int32_t MacroArgInteger(int n);      // a 16- or 32-bit entry, a real truncated
const char* MacroArgString(int n);   // types 8 and 0x88 (null otherwise)
const char* MacroArgText(int n);     // the scanned text
bool MacroArgRange(int n, RangeDesc* out);
void* MacroArgRecord(int n);
int MacroArgTextGet(int n, char* buffer);   // host service 702
// MacroArgAsText: 1 and argument n (from 1) of the command a macro runs, as
// text (a word for 16-bit arguments) when it was given, else 0; with a null
// buffer only whether it was given.
int MacroArgAsText(int n, char* out);
int MacroTrapQuery(uint16_t* out);          // host service 701
int MacroSavedArgPresent(int n);
void MacroArgFromCellPointer(MacroArgEntry* entry);
int MacroPropertyIdOf(uint16_t commandId, uint16_t* out);

// The scanner and converter over a text and a position (the braced
// element's text after its name).
struct MacroScan {
  const char* text;
  uint16_t position;
  uint16_t length;
};
int MacroKeywordScan(MacroScan* scan, char* name, int size, char* terminator);
struct AddinEntryHead;
// MacroArgsParse: an add-in command (keyword index -1) takes its types from
// its registration record.
int MacroArgsParse(MacroScan* scan, int minimum, int maximum, int keywordIndex, MacroArgArea* area,
                   const AddinEntryHead* addin = nullptr);
int MacroArgConvert(MacroArgEntry* entry, const char* text);
int MacroArgEvaluate(uint16_t type, const char* text, bool test);
int MacroArgTextToRange(uint16_t type, const char* text, MacroArgEntry* entry);
void MacroArgsRelease(MacroArgArea* area);
// MacroArgParseText: the text as argument n of the area, of the wanted
// type (the area's entries before n stay as they are); 0 or the parser's
// message. MacroArgsRun: runs a keyword handler with the area standing as
// the running command's arguments, and answers its answer.
int MacroArgParseText(MacroArgArea* area, int n, uint16_t type, const char* text);
int MacroArgsRun(MacroArgArea* area, int (*handler)());
// MacroKeywordRun: index -1 is looked up by its scanned name among the
// add-in commands.
int MacroKeywordRun(MacroScan* scan, char terminator, int index, const char* name = nullptr);
int MacroKeyNameExecute(int index);
// Keys written in macro text. KeyCodeOfName: the key of a key-name index, 0
// for another index. MacroKeyNameParse: the name after a "{" up to its "}",
// and its key-name index (-1 when it names no key). MacroTextNextKey: the
// next key of the text at the scan's position ("~" is Enter, "{" starts a
// key name, any other character is its own key): 0, or 9292 for a braced
// name that is no key; the scan moves past it.
uint32_t KeyCodeOfName(int index);
int MacroKeyNameParse(MacroScan* scan, int* index);
int MacroTextNextKey(MacroScan* scan, uint32_t* key);
