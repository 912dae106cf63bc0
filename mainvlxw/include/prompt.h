// Menus, prompts and prompt requests: how the command engine collects a
// command's arguments, and how macro commands and add-ins ask the user for
// one through a request record.
#pragma once

#include <cstddef>

#include <cstdint>

#include "celltypes.h"
#include "command.h"

// Result kinds handed to a requester.
constexpr uint8_t kResultCancelled = 18;
constexpr int16_t kRequestEsc = -1, kRequestBreak = -2;
// Request flags.
constexpr uint16_t kRequestHelpTopic = 0x2000, kRequestHelpText = 0x1000;
constexpr uint16_t kDefaultRequestHelp = 7990;

struct PromptResult {
  int16_t status;    // 0 answered, -1 Esc, -2 Ctrl+Break, else a message
  uint8_t kind;      // the result kind (18 cancelled)
  uint16_t item;     // kind 4
  char* text;        // kinds 5, 9, 11: passes to the requester
  long double number;  // kind 7
  int16_t integer;   // kind 8
  uint32_t key;      // kind 12
  CellAddr start, end;  // kind 6
};

struct ChainList;

struct PromptRequestOwner {
  void (*complete)(const PromptResult& result);
  const char* prompt;   // null: no prompt line
};

struct PromptRequest {
  uint16_t flags;       // the kind in bits 0-5, help source in bits 12-13
  uint32_t help;        // a topic (flag 0x2000)
  const char* helpText; // flag 0x1000
  PromptRequestOwner* owner;
  uint8_t promptLine, promptColumn;
  uint16_t promptWidth;
  union {
    struct { uint16_t count; int16_t first; int (*keyRoutine)(uint32_t key); } menu;
    struct { uint16_t maxLength; const char* initText; uint8_t options, editFlags; int (*validate)(const char*); } text;
    // Kinds 6, 15 and 16. Kind 15 brings its own text routines: the
    // check of a typed text that is no range (0 takes it: result kind 15
    // with the text), the fill of the name list that F3 opens (0 or a
    // message), the text of one of its items (null: the item's own 16
    // bytes), and a spare routine the engine does not call.
    struct {
      CellAddr start, end;
      uint8_t rangeFlags;
      int (*nameCheck)(const char* text);
      int (*nameListFill)(ChainList* list);
      void (*nameItemText)(const void* item, char* buffer, uint16_t size);
      int (*spare)(const char* text);
    } range;
    struct { long double initial; } number;
    struct { int16_t minimum, maximum, initial; } integer;
    struct { const char* initName; uint8_t fileOptions; } file;
    struct { uint32_t initKey; int (*keyFilter)(uint32_t key); uint16_t keyOptions; } key;
    struct { uint16_t message; const char* text; } message;
    struct { uint16_t type; CollectRoutine routine; } collect;  // kind 13
  } data;
};

// Options of text prompts.
constexpr uint8_t kTextOptFirstKey = 0x01, kTextOptDefault = 0x02, kTextOptPassword = 0x04,
                  kTextOptOvertype = 0x08;
// Options of key prompts.
constexpr uint16_t kKeyOptAnyKey = 0x0001, kKeyOptAsTyped = 0x0002, kKeyOptHidden = 0x0004,
                   kKeyOptIns = 0x0008, kKeyOptHelp = 0x0010, kKeyOptChart = 0x0020, kKeyOptF3 = 0x0040;

int MenuRequestRun(PromptRequest* request);
int PromptArgDiscard();                 // host service 281
// PromptRecordEditText (1058) and PromptRecordKey (1059): the edit text and a
// key as macro text; nothing at a password prompt.
int PromptRecordEditText();
int PromptRecordKey(uint16_t key);
uint16_t HelpTopicCurrent();
// PromptRecordOpening (host service 280): the key that opened the prompt
// as macro text; 1 recorded, 0 not (a macro runs, a password, no key).
int PromptRecordOpening();
// ListCurrentItem (847): the list prompt's highlighted item, null none.
void* ListCurrentItem();
// ListStateBits (231): the list display's state bits while the list key
// map is current, else 0.
uint16_t ListStateBits();
// FilePromptOtherKind (360): the file prompt's answer becomes file kind
// 4096 and the named file's header is read; 0, the header reader's
// message, or -1 when no file prompt is current. FilePromptKind: the file
// kind of the last answer (1030, 4096, 4098; 0 none).
int FilePromptOtherKind();
uint16_t FilePromptKind();
// FileNamePromptHook: while a file prompt waits for its name, event 672 is
// raised with the name; the hooks' answer (0 or 1 go on), 0 when no file
// prompt is current.
int FileNamePromptHook(const char* name);
// The retrieve command's side of the engine, for FileOpenDefault:
// FilePromptPendingName: 1 and the name the engine holds for the command
// (cut to the size), 0 when it holds none. FilePromptRefused: the engine is
// told that the named file is locked or asks for a password; 1 when it was
// prompting with a pending name, which it then dropped. FilePromptReset:
// the command's prompt starts again (its file was not there).
int FilePromptPendingName(char* out, size_t size);
int FilePromptRefused();
void FilePromptReset();
// ListPromptOnNamedList (335): the current level is a list prompt on one
// of the three named list nodes.
bool ListPromptOnNamedList();
// MacroRunFromRange: 9323 for an argument that is not a plain cell range;
// else the macro starts at its first cell (mode indicator 0x81).
struct RangeDesc;
int MacroRunFromRange(const RangeDesc* range);
bool RequestActive();
// RequestPromptText: the prompt line of the request being served (null:
// none).
const char* RequestPromptText();
// PromptTookOverTake: the last prompt step made another node current
// itself (the engine leaves it so); cleared by the asking.
bool PromptTookOverTake();
// The range-name list (F3 in a field that points, or a range prompt that
// starts with it): NameListStart keeps the field as it is and answers the
// list node to go to (0 none); the list node's routines fill it with the
// current file's names (or a kind-15 request's), give an item's text, and
// take the chosen name back to the field.
uint16_t NameListStart();
int NameListFill(const CmdCall& call);
int NameListItemText(const CmdCall& call);
int NameListChosen(const CmdCall& call);
// The file list that Enter opens over a file prompt's pattern: its fill
// (the files the pattern finds), an item's text, and the chosen file taken
// back to the prompt as its name.
int FileListFill(const CmdCall& call);
int FileListItemText(const CmdCall& call);
int FileListChosen(const CmdCall& call);
// The routines of the prompts' key maps.
int PromptKeyRoutine(const CmdCall& call);
int PromptCancelRoutine(const CmdCall& call);
int MenuKeyRoutine(const CmdCall& call);
int MenuCancelRoutine(const CmdCall& call);
// MenuItemRefused: a menu item whose command the program does not have.
int MenuItemRefused(const CmdCall& call);
// The go-to prompt's callback (F5 in an empty cell entry).
int GoToPromptAccept(const CmdCall& call);
// The current prompt's integer, real and shown text (for the display).
int16_t PromptInteger();
long double PromptNumber();

// DisplayPromptRun: the prompt service behind the display layer's prompts
// (displayer.h): runs the request record and answers the engine's answer
// record, or null when no answer was had (taken as a cancel).
struct DisplayPromptRecord;
struct DisplayPromptAnswer;
const DisplayPromptAnswer* DisplayPromptRun(DisplayPromptRecord* request);
