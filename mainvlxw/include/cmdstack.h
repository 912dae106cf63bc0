// The command stack (the active menus and prompts over the ready root),
// the argument area of hidden range names, the message-line slots and the
// engine's error state.
#pragma once

#include <cstdint>

#include "command.h"

struct NameItemData;

constexpr int kCmdStackLevels = 20;
constexpr uint16_t kSharedEditBufferSize = 514;

// One active level.
struct CmdStackEntry {
  uint16_t node;
  uint16_t flags;           // the node's flags word when pushed
  uint16_t promptText;
  uint16_t promptExtra;
  const char* promptString; // prompt requests: the far prompt string
  uint16_t promptColumn, promptLine, promptWidth;
  char* argText;            // owned, or the shared edit buffer
  char* extraBlock;         // owned (the password mask)
  uint8_t specialParent;    // bit 0: a cell-entry or editing level
  union {
    uint8_t real[10];       // kind 7
    uint16_t integer;       // kind 8
    uint32_t key;           // kind 12
    NameItemData* ref;      // kinds 6 and 10
    struct {
      uint16_t item;
      int (*keyRoutine)(uint32_t key);
    } menu;                 // kind 4
    struct {
      uint16_t flags;
      CollectRoutine routine;
    } collected;            // kind 13
  } value;
  uint16_t formatCode;      // kind 7: implied by the entry (126 a formula)
  uint16_t parserWord;
  int16_t fileId;
};

constexpr uint16_t kFormatCodeFormula = 126;

// The shared edit buffer of the control panel's edit line: never freed by
// a level that holds it.
char* SharedEditBuffer();

int CmdStackCount();
int CmdStackLevel();                       // the top entry's index, -1 when empty
CmdStackEntry* CmdStackAt(int level);      // null outside the stack
CmdStackEntry* CmdStackTop();
CmdStackEntry* CmdStackFind(uint16_t node);  // the latest entry of the node
int CmdStackLevelOfKind(uint8_t kind);     // -1 none
int CmdStackRangePrompts();
int CmdStackPop(uint16_t node);
bool CmdStackIsSpecial(int level);
// Replaces a level's argument text (the old one released as a pop would).
void CmdStackArgTextSet(CmdStackEntry* entry, char* text);

// The argument area.
constexpr uint16_t kArgMissing = 0xFFFF;
constexpr uint8_t kArgNameMark = 25;
char* CmdArgBuffer(uint16_t node);         // the node's argument name (5 bytes), or null
NameItemData* CmdArgRef(uint16_t node);
int CmdArgStore(const void* value, uint16_t node);      // 0, message or kArgMissing
int CmdArgStoreList(uint16_t node, void* const* values);  // -1, message or 0
int CmdArgRelease(uint16_t node);
// CmdArgStoreMember: member `index` (1-255) of the node's argument.
int CmdArgStoreMember(uint16_t node, int index, const void* value);
// CmdArgRefList: reference records of the ranges of the node's members 1,
// 2, ... up to the first missing one (records of their own, not the hidden
// names'), null-ended in `out` (room entries with the null);
// the count.
int CmdArgRefList(uint16_t node, void** out, int room);
// A reference list handed on as one result: 1,024 bytes of 4-byte
// references, so at most 255 of them and the null.
constexpr int kRefListEntries = 256;
// The current file for the argument names and its sheet (the cell pointer's).
void CmdArgContextSet(int16_t file, int sheet);

// Value records CmdArgStore takes: a range (tag 15 or 6) or a 32-bit value.
constexpr uint8_t kArgTagRange = 15, kArgTagRef = 6;
struct CmdArgValue {
  uint8_t tag;
  uint8_t flags;
  CellAddr start, end;   // ranges
  uint32_t number;       // other values
};

// Message slots.
constexpr int kMessageSlots = 4;
enum : uint8_t { kSlotEmpty = 0, kSlotId = 1, kSlotText = 2 };
enum : uint8_t { kHelpSourceNone = 0, kHelpSourceTopic = 1, kHelpSourceList = 2 };
struct MessageSlot {
  uint8_t kind;
  uint32_t id;        // kind 1
  char* text;         // kind 2
  uint8_t ownsText;
  uint8_t hasHelp;
  uint8_t helpSource;
  uint16_t helpTopic;
  char** helpList;    // source 2, owned
};
const MessageSlot* MessageSlotGet(int slot);
int MessageSlotShown();                    // the slot on the message line, -1 none
void MessageSlotSet(char* text, int slot, uint16_t id, int ownsText);
void MessageShow(uint16_t id);                    // host service 1071
void MessageSlotSetText(char* text, int ownsText);  // 1072
void MessageEnd(int level);                       // 314
void MessageSlotSetId(uint16_t id, int slot);     // 1073
void MessageSlotSetFar(char* text, int slot);     // 315
void MessageSlotClear(int slot);                  // 316
void MessageContextSetId(int16_t id);             // 313 (-2 none)
void MessageContextSetList(char** list, uint8_t byte);  // 1045 (the list becomes the context's)
int MessageExtraTextSet(const char* text);        // 328: -2
// The help context the current node announced; a cleared slot restores it.
uint16_t HelpContextCurrent();
void MessageSlotsReset();

// The error state.
int EngineReportResult(int code);
void EngineErrorAtLevel(uint16_t code, uint8_t kind);
void EngineErrorCurrent(uint16_t code);           // host service 1080
int EngineErrorAcknowledge(const CmdCall& call);  // the error node's routine
bool EngineErrorWaiting();
uint16_t EngineErrorReturnNode();
